#include "reportpack/exports/exportfilters.h"

#include "reportpack/exports/biffexport.h"
#include "reportpack/exports/csvexport.h"
#include "reportpack/exports/dbfexport.h"
#include "reportpack/exports/imageexport.h"
#include "reportpack/exports/odsexport.h"
#include "reportpack/exports/pdfexport.h"
#include "reportpack/exports/unavailableexport.h"
#include "reportpack/exports/xmlexport.h"
#include "reportpack/exports/xlsxexport.h"

namespace {

std::unique_ptr<TfrxCustomExportFilter> unavailable(const char* className, const char* description, const char* defaultExt)
{
    return std::make_unique<TfrxUnavailableExport>(QString::fromLatin1(className), QString::fromUtf8(description),
                                                   QString::fromLatin1(defaultExt));
}

} // namespace

std::vector<std::unique_ptr<TfrxCustomExportFilter>> createExportFilters()
{
    std::vector<std::unique_ptr<TfrxCustomExportFilter>> filters;
    filters.push_back(std::make_unique<TfrxBIFFExport>());
    filters.push_back(std::make_unique<TfrxXMLExport>());
    filters.push_back(unavailable("TfrxRTFExport", "Файл RTF", ".rtf"));
    filters.push_back(std::make_unique<TfrxPDFExport>());
    filters.push_back(std::make_unique<TfrxODSExport>());
    filters.push_back(unavailable("TfrxODTExport", "Текст OpenDocument", ".odt"));
    filters.push_back(unavailable("TfrxHTMLExport", "Файл HTML", ".html"));
    filters.push_back(std::make_unique<TfrxCSVExport>());
    filters.push_back(std::make_unique<TfrxDBFExport>());
    filters.push_back(std::make_unique<TfrxBMPExport>());
    filters.push_back(std::make_unique<TfrxJPEGExport>());
    filters.push_back(std::make_unique<TfrxTIFFExport>());
    filters.push_back(std::make_unique<TfrxGIFExport>());
    filters.push_back(unavailable("TfrxSimpleTextExport", "Простой текст", ".txt"));
    filters.push_back(unavailable("TfrxTXTExport", "Текст для матричного принтера", ".prn"));
    filters.push_back(std::make_unique<TfrxXLSXExport>());
    return filters;
}
