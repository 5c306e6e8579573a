/*
 * Drives one export run: works out the selected pages, passes each page's placed views through the
 * filter's page steps in order, reports progress and honours termination between pages. On any
 * exception the run's partial files are discarded before rethrowing; after a finished run the
 * written files may go to the viewer hook.
 */
#include "reportpack/exports/exportrun.h"

#include "reportpack/exports/exportfilter.h"
#include "reportpack/exports/pagelist.h"
#include "reportpack/render/pageviews.h"


ExportRunResult exportPages(TfrxCustomExportFilter& filter, int pageCount,
                            const std::function<const TfrxReportPage&(int index)>& pageAt,
                            const ExportRunControl& control)
{
    // A negative count is read as 0 pages. SetExportedPages must precede Start(), which sizes the
    // run from it; it also forgets the last run's files.
    const QList<int> pages = parsePageList(filter.PageNumbers, std::max(0, pageCount));
    filter.SetExportedPages(pages);
    if (pages.isEmpty())
        throw ExportError("Nothing to export: the report has no pages");
    if (!filter.Start())
        throw ExportError("The export cannot start: no file name is given");

    PageViewOptions options = PageViewOption::PrintableOnly;
    options.setFlag(PageViewOption::SkipPageHeadersFooters, filter.SuppressPageHeadersFooters);
    ExportRunResult result = ExportRunResult::Exported;
    int exported = 0;
    try {
        for (const int index : pages) {
            // Checked before each page, so a stopped run still reaches Finish() with the pages
            // done so far.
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
    } catch (...) {
        // Pages already written are part of a set that is not whole.
        filter.DiscardWrittenFiles();
        throw;
    }

    // Only a run that did not throw gets here; a slave export leaves its file to the command that
    // asked for it.
    if (filter.OpenAfterExport && !filter.SlaveExport && control.openFile) {
        for (const QString& file : filter.WrittenFiles())
            control.openFile(file);
    }
    return result;
}
