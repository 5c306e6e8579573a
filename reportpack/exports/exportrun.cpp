#include "reportpack/exports/exportrun.h"

#include "reportpack/exports/exportfilter.h"
#include "reportpack/exports/pagelist.h"
#include "reportpack/render/pageviews.h"

#include <QDesktopServices>
#include <QUrl>

ExportRunResult exportPages(TfrxCustomExportFilter& filter, int pageCount,
                            const std::function<const TfrxReportPage&(int index)>& pageAt,
                            const ExportRunControl& control)
{
    const QList<int> pages = parsePageList(filter.PageNumbers, std::max(0, pageCount));
    filter.SetExportedPageCount(int(pages.size()));
    if (!filter.Start())
        return ExportRunResult::NotStarted;

    PageViewOptions options = PageViewOption::PrintableOnly;
    options.setFlag(PageViewOption::SkipPageHeadersFooters, filter.SuppressPageHeadersFooters);
    ExportRunResult result = ExportRunResult::Exported;
    int exported = 0;
    for (const int index : pages) {
        if (control.terminated && control.terminated()) {
            result = ExportRunResult::Terminated;
            break;
        }
        const TfrxReportPage& page = pageAt(index);
        filter.StartPage(page, index);
        for (const PlacedView& view : placedViews(page, options))
            filter.ExportObject(view);
        filter.FinishPage(page, index);
        ++exported;
        if (filter.ShowProgress && control.progress)
            control.progress(exported, int(pages.size()));
    }
    filter.Finish();

    if (filter.OpenAfterExport && !filter.SlaveExport)
        QDesktopServices::openUrl(QUrl::fromLocalFile(filter.TargetFileName()));
    return result;
}
