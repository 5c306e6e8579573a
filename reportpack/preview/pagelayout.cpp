/*
 * Computes every page rectangle once, row by row, and records each row's top and bottom in two
 * ascending vectors that the lookups binary-search. Pages fill rows left to right, so index = row
 * × columns + column. A page narrower than its column is centred in it.
 */
#include "reportpack/preview/pagelayout.h"

#include <algorithm>

PreviewPageLayout::PreviewPageLayout(const std::vector<QSizeF>& pageSizes, double zoom, int columns)
    : m_columns(std::clamp(columns, 1, 2))
{
    const int count = int(pageSizes.size());
    // Example: 5 pages in 2 columns give (5 + 1) / 2 = 3 rows, the last holding one page.
    const int rows = (count + m_columns - 1) / m_columns;
    // Columns are as wide as the widest page of the report, so pairs line up.
    double columnWidth = 0;
    for (const QSizeF& size : pageSizes)
        columnWidth = std::max(columnWidth, size.width() * zoom);
    m_rects.reserve(size_t(count));
    m_rowTops.reserve(size_t(rows));
    m_rowBottoms.reserve(size_t(rows));
    double top = kGap;
    for (int row = 0; row < rows; ++row) {
        double height = 0;
        for (int column = 0; column < m_columns; ++column) {
            const int index = row * m_columns + column;
            if (index >= count)
                break;
            const QSizeF size = pageSizes[size_t(index)] * zoom;
            const double columnLeft = kGap + column * (columnWidth + kGap);
            m_rects.emplace_back(columnLeft + (columnWidth - size.width()) / 2, top, size.width(), size.height());
            height = std::max(height, size.height());
        }
        m_rowTops.push_back(top);
        m_rowBottoms.push_back(top + height);
        top += height + kGap;
    }
    // top already includes the gap below the last row; with no pages the height is 0, but the
    // width still counts the gaps.
    m_area = QSizeF(kGap + m_columns * (columnWidth + kGap), rows > 0 ? top : 0);
}

QRectF PreviewPageLayout::pageRect(int index) const
{
    return index >= 0 && index < count() ? m_rects[size_t(index)] : QRectF();
}

int PreviewPageLayout::pageAtY(double y) const
{
    if (m_rects.empty())
        return -1;
    // The first row whose bottom (with the gap below it) reaches y.
    const auto row = std::lower_bound(m_rowBottoms.begin(), m_rowBottoms.end(), y - kGap);
    // Example: with row bottoms 510 and 1030, y = 515 searches 505 and gives row 0, while y = 525
    // searches 515 and gives row 1. A y past the last row stays on that row.
    const int rowIndex = row == m_rowBottoms.end() ? int(m_rowBottoms.size()) - 1 : int(row - m_rowBottoms.begin());
    return std::min(rowIndex * m_columns, count() - 1);
}

int PreviewPageLayout::pageAt(const QPointF& point) const
{
    const int first = pageAtY(point.y());
    for (int index = first; index >= 0 && index < count() && index < first + m_columns; ++index) {
        if (m_rects[size_t(index)].contains(point))
            return index;
    }
    return -1;
}

QList<int> PreviewPageLayout::pagesIn(const QRectF& visible) const
{
    QList<int> pages;
    if (m_rects.empty())
        return pages;
    const auto firstRow = std::lower_bound(m_rowBottoms.begin(), m_rowBottoms.end(), visible.top());
    const auto lastRow = std::upper_bound(m_rowTops.begin(), m_rowTops.end(), visible.bottom());
    // Rows run from the first whose bottom reaches the visible top to before the first whose top
    // lies below the visible bottom. Each page in them is still tested, because a centred narrow
    // page can miss the rectangle.
    for (auto row = firstRow - m_rowBottoms.begin(); row < lastRow - m_rowTops.begin(); ++row) {
        for (int column = 0; column < m_columns; ++column) {
            const int index = int(row) * m_columns + column;
            if (index < count() && m_rects[size_t(index)].intersects(visible))
                pages.append(index);
        }
    }
    return pages;
}
