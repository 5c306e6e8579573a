#pragma once

#include <functional>

class TfrxCustomExportFilter;
class TfrxReportPage;

// Hooks of an export run; each may be left empty.
struct ExportRunControl {
    // After each exported page when the filter's ShowProgress is set: pages
    // done and pages to do in all. The GUI serves its event loop here.
    std::function<void(int exported, int total)> progress;
    // Asked before each page; true stops the run after the pages done so far.
    std::function<bool()> terminated;
};

enum class ExportRunResult {
    Exported,   // every selected page went out
    Terminated, // stopped by the terminated hook; the pages before it went out
    NotStarted, // the filter's Start() refused; nothing was written
};

// Runs filter over the pages of a prepared report: pageAt gives page i of
// pageCount (0-based); only the pages of the filter's PageNumbers are asked
// for, in order (the caller turns CurPage into PageNumbers, as only it knows
// the page shown). Views come from placedViews(): printable ones only, page
// header and footer bands left out when SuppressPageHeadersFooters is set.
// A terminated run still finishes, so the file holds the pages done. When
// OpenAfterExport is set (and SlaveExport not), the file is opened in the
// desktop's viewer afterwards.
//
// Throws PageListError for a PageNumbers text that cannot be read, and what
// the filter or pageAt throw; the filter's files are then left as they were.
ExportRunResult exportPages(TfrxCustomExportFilter& filter, int pageCount,
                            const std::function<const TfrxReportPage&(int index)>& pageAt,
                            const ExportRunControl& control = {});
