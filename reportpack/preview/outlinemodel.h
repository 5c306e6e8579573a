#pragma once

#include <QAbstractItemModel>

class TfrxPreviewPages;
class TfrxXMLItem;

// The outline of a prepared report as a tree for a standard view: each entry
// shows its text and carries the page (from 0) and the top (report units)
// it points at. The model reads the `outline` element of the pages'
// document and must be reset when the pages are loaded anew.
class PreviewOutlineModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    enum Role { PageRole = Qt::UserRole + 1, TopRole };

    explicit PreviewOutlineModel(QObject* parent = nullptr);

    // Shows the outline of pages (not owned; none for an empty tree).
    void setPreviewPages(TfrxPreviewPages* pages);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    const TfrxXMLItem* itemOf(const QModelIndex& index) const;

    const TfrxXMLItem* m_root = nullptr;
};
