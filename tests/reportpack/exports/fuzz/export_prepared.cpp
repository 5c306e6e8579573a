// Fuzzes the exports of prepared reports: bytes loaded as a prepared report
// and exported to PDF, image pages and the document and text formats in a
// private folder. Damaged pages
// may only end in an exception; every file written is whole or absent.
#include "reportfile/previewpages.h"
#include "reportfile/report.h"
#include "reportpack/exports/exportrun.h"
#include "reportpack/exports/htmlexport.h"
#include "reportpack/exports/imageexport.h"
#include "reportpack/exports/odtexport.h"
#include "reportpack/exports/pdfexport.h"
#include "reportpack/exports/rtfexport.h"
#include "reportpack/exports/simpletextexport.h"
#include "reportpack/exports/txtexport.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdint>
#include <exception>
#include <memory>

namespace {

// Pages exported per input: enough for any seed, bounded for inputs that
// repeat small pages.
constexpr int kMaxPages = 8;

void exportWith(TfrxCustomExportFilter& filter, TfrxReport& report, const QString& fileName)
{
    TfrxPreviewPages& pages = report.PreviewPages();
    filter.FileName = fileName;
    filter.ExistingTarget = ExistingFile::Replace;
    filter.Report = &report;
    filter.PageNumbers = QStringLiteral("1-%1").arg(kMaxPages);
    try {
        exportPages(filter, pages.Count(), [&pages](int index) -> const TfrxReportPage& {
            const TfrxReportPage* page = pages.Page(index);
            if (!page)
                throw ExportError("no page");
            return *page;
        });
    } catch (const std::exception&) {
        // Refused pages and sizes end the run; what it wrote is discarded.
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Painted text needs fonts, which need a GUI application.
    static std::unique_ptr<QGuiApplication> application = std::make_unique<QGuiApplication>(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    TfrxReport report;
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    try {
        report.PreviewPages().LoadFromStream(std::move(buffer), false);
    } catch (const std::exception&) {
        return 0;
    }
    static QTemporaryDir folder;
    TfrxPDFExport pdf;
    exportWith(pdf, report, folder.filePath(QStringLiteral("r.pdf")));
    TfrxBMPExport bmp;
    bmp.Resolution = 24;
    exportWith(bmp, report, folder.filePath(QStringLiteral("r.bmp")));
    TfrxTIFFExport tiff;
    tiff.Resolution = 24;
    exportWith(tiff, report, folder.filePath(QStringLiteral("r.tif")));
    TfrxRTFExport rtf;
    exportWith(rtf, report, folder.filePath(QStringLiteral("r.rtf")));
    TfrxODTExport odt;
    exportWith(odt, report, folder.filePath(QStringLiteral("r.odt")));
    TfrxHTMLExport html;
    exportWith(html, report, folder.filePath(QStringLiteral("r.html")));
    TfrxSimpleTextExport text;
    exportWith(text, report, folder.filePath(QStringLiteral("r.txt")));
    TfrxTXTExport dotMatrix;
    exportWith(dotMatrix, report, folder.filePath(QStringLiteral("r.prn")));
    return 0;
}
