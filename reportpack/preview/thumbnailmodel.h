#pragma once

#include "reportpack/preview/pageimagecache.h"

#include <QAbstractListModel>

class TfrxPreviewPages;

// The pages of a prepared report as small pictures for a list view: one row
// per page, its number as text and its picture rendered when the view first
// asks for it (only the rows on screen are asked), kept in a bounded cache.
class PreviewThumbnailModel : public QAbstractListModel
{
    Q_OBJECT
public:
    // The width of a thumbnail in screen pixels.
    static constexpr int kThumbnailWidth = 120;

    explicit PreviewThumbnailModel(QObject* parent = nullptr);

    void setPreviewPages(TfrxPreviewPages* pages);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    TfrxPreviewPages* m_pages = nullptr;
    // Rendered on demand from data(), which is const; a cache only.
    mutable PageImageCache m_images{8ll * 1024 * 1024};
};
