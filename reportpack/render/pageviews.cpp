/*
 * Lists the views of a prepared page together with their rectangles on the paper, turning the
 * page's millimetre geometry into report units. placedViews walks the page's objects once. It
 * offsets each band from the printable area's top left corner and each view on a band from that
 * band's corner. Every view then passes through appendView, which applies the visibility filters
 * and widens auto-width texts to their measured width. The paper and printable-area helpers share
 * the one millimetre-to-unit factor.
 */
#include "reportpack/render/pageviews.h"

#include "reportpack/render/qttextmeasurer.h"

#include "reportfile/bands.h"
#include "reportfile/memoview.h"
#include "reportfile/reportpage.h"

namespace {

bool isPageHeaderOrFooter(const TfrxBand& band)
{
    return dynamic_cast<const TfrxPageHeader*>(&band) || dynamic_cast<const TfrxPageFooter*>(&band);
}

void appendView(QList<PlacedView>& views, const TfrxView& view, const TfrxBand* band, QPointF origin,
                PageViewOptions options)
{
    // A view that is not visible is always dropped; a non-printable one is dropped only when
    // PrintableOnly is set.
    if (!view.Visible || (options.testFlag(PageViewOption::PrintableOnly) && !view.Printable))
        return;
    // View coordinates are relative to origin: the band's corner for a view on a band, or the
    // printable area's corner for a view lying directly on the page.
    QRectF bounds(origin.x() + view.Left, origin.y() + view.Top, view.Width, view.Height);
    // Prepared pages do not store the width of a text that grows to its
    // text: it is measured where the page is drawn, and the text grows
    // away from the side it is aligned to.
    if (const auto* memo = dynamic_cast<const TfrxCustomMemoView*>(&view); memo && memo->AutoWidth) {
        const qreal width = QtTextMeasurer().textWidth(memo->Text(), *memo);
        // A right-aligned text keeps its right edge. Left 10, Width 100 and a measured 60 give
        // left 50 after setLeft, and setWidth keeps that left, so the text spans 50 to 110. A
        // centred text keeps its centre at 60, spanning 30 to 90. Any other alignment keeps the
        // left edge.
        if (memo->HAlign == TfrxCustomMemoView::haRight)
            bounds.setLeft(bounds.right() - width);
        else if (memo->HAlign == TfrxCustomMemoView::haCenter)
            bounds.setLeft(bounds.center().x() - width / 2);
        bounds.setWidth(width);
    }
    views.append({&view, band, bounds});
}

} // namespace

QSizeF paperSizeMillimetres(const TfrxReportPage& page)
{
    return {page.PaperWidth, page.PaperHeight};
}

QSizeF paperSize(const TfrxReportPage& page)
{
    return paperSizeMillimetres(page) * reportUnitsPerMillimetre;
}

QRectF printableArea(const TfrxReportPage& page)
{
    const QSizeF paper = paperSize(page);
    // The rectangle is built from two corners and is not normalised, so margins wider than the
    // paper give a negative size. An A4 page of 210 by 297 mm with 10 mm margins gives about 37.8,
    // 37.8 to 755.9, 1084.7.
    return QRectF(QPointF(page.LeftMargin, page.TopMargin) * reportUnitsPerMillimetre,
                  QPointF(paper.width() - page.RightMargin * reportUnitsPerMillimetre,
                          paper.height() - page.BottomMargin * reportUnitsPerMillimetre));
}

QList<PlacedView> placedViews(const TfrxReportPage& page, PageViewOptions options)
{
    QList<PlacedView> views;
    const QPointF area = printableArea(page).topLeft();
    for (const auto& object : page.Objects()) {
        if (const auto* band = dynamic_cast<const TfrxBand*>(object.get())) {
            // A hidden or skipped band drops all of its views along with it.
            if (!band->Visible || (options.testFlag(PageViewOption::SkipPageHeadersFooters) && isPageHeaderOrFooter(*band)))
                continue;
            const QPointF origin = area + QPointF(band->Left, band->Top);
            for (const auto& child : band->Objects()) {
                if (const auto* view = dynamic_cast<const TfrxView*>(child.get()))
                    appendView(views, *view, band, origin, options);
            }
        } else if (const auto* view = dynamic_cast<const TfrxView*>(object.get())) {
            appendView(views, *view, nullptr, area, options);
        }
    }
    return views;
}
