#include "reportpack/render/pageviews.h"

#include "reportfile/bands.h"
#include "reportfile/reportpage.h"

namespace {

bool isPageHeaderOrFooter(const TfrxBand& band)
{
    return dynamic_cast<const TfrxPageHeader*>(&band) || dynamic_cast<const TfrxPageFooter*>(&band);
}

void appendView(QList<PlacedView>& views, const TfrxView& view, const TfrxBand* band, QPointF origin,
                PageViewOptions options)
{
    if (!view.Visible || (options.testFlag(PageViewOption::PrintableOnly) && !view.Printable))
        return;
    views.append({&view, band, QRectF(origin.x() + view.Left, origin.y() + view.Top, view.Width, view.Height)});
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
