/*
 * Serves the pages of a prepared report to a list view as rows labelled with their page number. A
 * page's picture is rendered only when the view asks for its decoration, and it is then kept in
 * the image cache. Setting new pages resets the model and empties the cache, so no picture of an
 * earlier report is shown.
 */
#include "reportpack/preview/thumbnailmodel.h"

#include "reportfile/previewpages.h"
#include "reportpack/render/pagerenderer.h"

#include <QPainter>
#include <QPixmap>
#include <QSize>

PreviewThumbnailModel::PreviewThumbnailModel(QObject* parent) : QAbstractListModel(parent) {}

void PreviewThumbnailModel::setPreviewPages(TfrxPreviewPages* pages)
{
    beginResetModel();
    m_pages = pages;
    m_images.clear();
    endResetModel();
}

int PreviewThumbnailModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_pages ? 0 : m_pages->Count();
}

QVariant PreviewThumbnailModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !m_pages)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return QString::number(index.row() + 1);
    case Qt::DecorationRole: {
        QImage image = m_images.find(index.row());
        if (image.isNull()) {
            try {
                const TfrxReportPage* page = m_pages->Page(index.row());
                const QSize size = m_pages->PageSize(index.row());
                // A zero page width would divide by zero below, so such a page gets no picture.
                if (!page || size.width() <= 0)
                    return {};
                // The scale is 96 times the thumbnail width over the page width; a page 800 wide
                // gives 96 * 120 / 800 = 14.4.
                image = renderPageImage(*page, 96.0 * kThumbnailWidth / size.width());
                // White paper on a white list needs its edge drawn.
                QPainter edge(&image);
                edge.setPen(Qt::gray);
                edge.drawRect(image.rect().adjusted(0, 0, -1, -1));
            } catch (const std::exception&) {
                return {};
            }
            // Only pictures that rendered are cached, so a page that failed is tried again the
            // next time it is asked for.
            m_images.insert(index.row(), image);
        }
        return QPixmap::fromImage(image);
    }
    default:
        return {};
    }
}
