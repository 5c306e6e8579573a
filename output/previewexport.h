#pragma once

#include "reportpack/exports/exportrun.h"

#include <functional>

class TfrxCustomExportFilter;
class TfrxPreviewPages;
class TfrxReport;

// Where an export of prepared pages is started from.
struct PreviewExportContext
{
    // The page shown in the preview (from 0); -1 when there is no preview.
    int shownPage = -1;
    // Progress and stop requests of the run.
    ExportRunControl control;
    // Asks the user where the file goes when the filter shows its dialog,
    // before the filter's own options; false cancels the export. The GUI
    // sets the filter's FileName (and ExistingTarget once the user agreed to
    // replace a file). None: the filter's FileName as it stands.
    std::function<bool(TfrxCustomExportFilter& filter)> askTarget;
};

// How an export of prepared pages ended.
enum class PreviewExportResult {
    Exported,  // every selected page went out
    Cancelled, // a dialog was cancelled: nothing written, no message
    Stopped,   // the user stopped the run: the partial files are removed
    Failed,    // an error: in the report's errors, shown by its error handling
};

// A report of this many pages or more is a long export.
constexpr int kLongExportPages = 999;

// The export run of a report's prepared pages (the pack's
// TfrxPreviewPages.Export): proposes the file name from the report's name,
// asks the target and the filter's dialog when it is to be shown, exports
// the chosen pages and logs what it did. A very long export to a
// spreadsheet leaves out page headers and footers (XLSX) or page breaks
// (XML) for this run; the filter's own settings come back afterwards. An
// error of the filter ends the run as Failed, goes into the report's errors
// and is shown by the report's error handling. A run stopped through the
// context's terminated hook removes what it wrote: half a report is no
// export. The filter's FileName is empty again afterwards, so each export
// proposes the name anew.
PreviewExportResult RunPreviewExport(TfrxReport& report, TfrxPreviewPages& pages, TfrxCustomExportFilter& filter,
    const PreviewExportContext& context = {});
// RunPreviewExport; true when it Exported.
bool ExportPreviewPages(TfrxReport& report, TfrxPreviewPages& pages, TfrxCustomExportFilter& filter,
    const PreviewExportContext& context = {});
