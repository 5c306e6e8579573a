/*
 * Builds every export filter the session offers, each a fresh instance owned by the returned
 * vector. The order of the push_back calls is the filter table's order, so a filter's position is
 * its export type in batch export: inserting or moving a line renumbers every later type, and
 * callers indexing by type would then pick the wrong filter.
 */
#include "reportpack/exports/exportfilters.h"

#include "reportpack/exports/biffexport.h"
#include "reportpack/exports/csvexport.h"
#include "reportpack/exports/dbfexport.h"
#include "reportpack/exports/htmlexport.h"
#include "reportpack/exports/imageexport.h"
#include "reportpack/exports/odsexport.h"
#include "reportpack/exports/odtexport.h"
#include "reportpack/exports/pdfexport.h"
#include "reportpack/exports/rtfexport.h"
#include "reportpack/exports/simpletextexport.h"
#include "reportpack/exports/txtexport.h"
#include "reportpack/exports/xmlexport.h"
#include "reportpack/exports/xlsxexport.h"

std::vector<std::unique_ptr<TfrxCustomExportFilter>> createExportFilters()
{
    std::vector<std::unique_ptr<TfrxCustomExportFilter>> filters;
    filters.push_back(std::make_unique<TfrxBIFFExport>());
    filters.push_back(std::make_unique<TfrxXMLExport>());
    filters.push_back(std::make_unique<TfrxRTFExport>());
    filters.push_back(std::make_unique<TfrxPDFExport>());
    filters.push_back(std::make_unique<TfrxODSExport>());
    filters.push_back(std::make_unique<TfrxODTExport>());
    filters.push_back(std::make_unique<TfrxHTMLExport>());
    filters.push_back(std::make_unique<TfrxCSVExport>());
    filters.push_back(std::make_unique<TfrxDBFExport>());
    // Positions 9 to 12 are the four image formats, each its own class.
    filters.push_back(std::make_unique<TfrxBMPExport>());
    filters.push_back(std::make_unique<TfrxJPEGExport>());
    filters.push_back(std::make_unique<TfrxTIFFExport>());
    filters.push_back(std::make_unique<TfrxGIFExport>());
    filters.push_back(std::make_unique<TfrxSimpleTextExport>());
    filters.push_back(std::make_unique<TfrxTXTExport>());
    // Appended last at position 15, so each type before it keeps its number.
    filters.push_back(std::make_unique<TfrxXLSXExport>());
    return filters;
}
