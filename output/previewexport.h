#pragma once

#include "reportpack/exports/exportrun.h"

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
};

// A report of this many pages or more is a long export.
constexpr int kLongExportPages = 999;

// The export run of a report's prepared pages (the pack's
// TfrxPreviewPages.Export): proposes the file name from the report's name,
// asks the filter's dialog when it is to be shown, exports the chosen pages
// and logs what it did. A very long export to a spreadsheet leaves out page
// headers and footers (XLSX) or page breaks (XML), and the filter keeps that
// setting. An error of the filter ends the run with false, goes into the
// report's errors and is shown by the report's error handling. A run stopped
// through the context's terminated hook still counts as done. The filter's
// FileName is empty again afterwards, so each export proposes the name anew.
bool ExportPreviewPages(TfrxReport& report, TfrxPreviewPages& pages, TfrxCustomExportFilter& filter,
    const PreviewExportContext& context = {});
