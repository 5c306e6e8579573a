#pragma once

#include "platform/larkspurerror.h"

#include <QString>

#include <functional>

class TfrxCustomExportFilter;
class TfrxReportPage;

// An export that cannot run: no page to export, or a filter that refuses to
// start ("Nothing to export: the report has no pages").
class ExportError : public LarkspurError
{
public:
    using LarkspurError::LarkspurError;
};

// Hooks of an export run; each may be left empty.
struct ExportRunControl {
    // After each exported page when the filter's ShowProgress is set: pages
    // done and pages to do in all. The GUI serves its event loop here.
    std::function<void(int exported, int total)> progress;
    // Asked before each page; true stops the run after the pages done so far.
    std::function<bool()> terminated;
    // Hands each written file to the desktop's viewer when the filter's
    // OpenAfterExport is set (and SlaveExport not); the layer that owns the
    // desktop provides it.
    std::function<void(const QString& fileName)> openFile;
};

enum class ExportRunResult {
    Exported,   // every selected page went out
    Terminated, // stopped by the terminated hook; the pages before it went out
};

// Runs filter over the pages of a prepared report: pageAt gives page i of
// pageCount (0-based); only the pages of the filter's PageNumbers are asked
// for, in order (the caller turns CurPage into PageNumbers, as only it knows
// the page shown). Views come from placedViews(): printable ones only, page
// header and footer bands left out when SuppressPageHeadersFooters is set.
// A terminated run still finishes, so the file holds the pages done. When
// OpenAfterExport is set (and SlaveExport not), the written files go to the
// openFile hook afterwards.
//
// Throws ExportError when no page is selected or the filter refuses to start
// (nothing is written then), PageListError for a PageNumbers text that
// cannot be read, and what the filter or pageAt throw; the filter's files
// are then left as they were.
ExportRunResult exportPages(TfrxCustomExportFilter& filter, int pageCount,
                            const std::function<const TfrxReportPage&(int index)>& pageAt,
                            const ExportRunControl& control = {});
