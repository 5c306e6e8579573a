#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>

#include <vector>

// Where the pages of a prepared report lie in the preview's scrolled area:
// one column (or two side by side) of pages with a gap around each, in
// logical screen pixels. Sizes come in report units (pixels at 96 per inch)
// and are scaled by the zoom. Lookups are logarithmic, so a report of tens of
// thousands of pages lays out at once and scrolls without delay.
class PreviewPageLayout
{
public:
    // The space around and between pages, in screen pixels.
    static constexpr double kGap = 10;

    PreviewPageLayout() = default;
    // pageSizes in report units; zoom 1 shows a page at 96 dots per inch;
    // columns is 1 or 2 (pairs of pages side by side).
    PreviewPageLayout(const std::vector<QSizeF>& pageSizes, double zoom, int columns = 1);

    int count() const { return int(m_rects.size()); }
    // The rectangle of page index in the area; an empty one outside the range.
    QRectF pageRect(int index) const;
    // The whole area the pages take, gaps included.
    QSizeF areaSize() const { return m_area; }
    // The page whose row lies at y (the nearest one in a gap); -1 without pages.
    int pageAtY(double y) const;
    // The page under point, or -1 when the point is in a gap.
    int pageAt(const QPointF& point) const;
    // The pages whose rectangles meet the visible rectangle, in order.
    QList<int> pagesIn(const QRectF& visible) const;

private:
    std::vector<QRectF> m_rects;
    // Top of each row and its height; a row holds one page, or a pair.
    std::vector<double> m_rowTops;
    std::vector<double> m_rowBottoms;
    int m_columns = 1;
    QSizeF m_area;
};
