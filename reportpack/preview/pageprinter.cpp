/*
 * Prints prepared pages in a given order. printOrder expands a page selection into one entry per
 * printed sheet. printPreparedPages sets the printer's layout from each page's paper and draws
 * each page scaled from 96-dpi report units to the printer's resolution, reporting progress after
 * each. A missing page, a failed page break or a cancelled progress aborts the job and returns
 * false.
 */
#include "reportpack/preview/pageprinter.h"

#include "reportfile/previewpages.h"
#include "reportfile/reportpage.h"
#include "reportpack/render/pagerenderer.h"
#include "reportpack/render/pageviews.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

namespace {

QPageLayout pageLayoutOf(const TfrxReportPage& page)
{
    const QSizeF paper = paperSizeMillimetres(page);
    // Example: 297 × 210 mm paper is landscape and goes to QPageSize as 210 × 297 with Landscape
    // orientation.
    const bool landscape = paper.width() > paper.height();
    // The page size is given upright; the orientation turns it.
    const QSizeF upright = landscape ? paper.transposed() : paper;
    return QPageLayout(QPageSize(upright, QPageSize::Millimeter), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
        QMarginsF());
}

} // namespace

QList<int> printOrder(const QList<int>& selection, int copies, bool collate)
{
    QList<int> order;
    // Example: pages [1, 2] with 2 copies give [1, 2, 1, 2] collated and [1, 1, 2, 2] otherwise; a
    // count below 1 prints once.
    copies = std::max(copies, 1);
    if (collate) {
        for (int copy = 0; copy < copies; ++copy)
            order += selection;
    } else {
        for (int page : selection)
            for (int copy = 0; copy < copies; ++copy)
                order.append(page);
    }
    return order;
}

bool printPreparedPages(TfrxPreviewPages& pages, QPrinter& printer, const QList<int>& order,
    const std::function<bool(int printed, int total)>& progress)
{
    if (order.isEmpty())
        return false;
    // Each page brings its own paper; the first one is set before the job starts.
    const TfrxReportPage* first = pages.Page(order.first());
    if (!first)
        return false;
    // Full-page mode puts the painter's origin at the paper corner, matching the zero margins of
    // each layout.
    printer.setFullPage(true);
    printer.setPageLayout(pageLayoutOf(*first));
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const PageRendering rendering{PageViewOption::PrintableOnly, {}};
    for (int i = 0; i < order.size(); ++i) {
        const TfrxReportPage* page = nullptr;
        try {
            page = pages.Page(order[i]);
        } catch (const std::exception&) {
            page = nullptr;
        }
        if (!page) {
            printer.abort();
            return false;
        }
        // The layout changes before newPage so the next sheet takes this page's paper.
        if (i > 0) {
            printer.setPageLayout(pageLayoutOf(*page));
            if (!printer.newPage()) {
                printer.abort();
                return false;
            }
        }
        painter.save();
        const double scale = printer.resolution() / 96.0;
        painter.scale(scale, scale);
        drawPage(painter, *page, rendering);
        painter.restore();
        if (progress && !progress(i + 1, int(order.size()))) {
            printer.abort();
            return false;
        }
    }
    return painter.end();
}
