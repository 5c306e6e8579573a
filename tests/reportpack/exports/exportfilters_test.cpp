/*
 * Checks the set of export filters and the behaviour of a format that is not available.
 * createExportFilters must return one filter per sessionTable row in the same order, each with the
 * listed class name, default extension and availability, a non-empty description and the settings
 * of a new filter. A TfrxUnavailableExport passed to exportPages must throw
 * ExportNotAvailableError naming its format, before fetching any page or creating its output file.
 */
#include "reportpack/exports/exportfilters.h"

#include "reportpack/exports/exportfilter.h"
#include "reportpack/exports/exportrun.h"
#include "reportpack/exports/unavailableexport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

namespace {

struct TableRow {
    const char* className;
    const char* defaultExt;
    // False would mark a row whose filter is a TfrxUnavailableExport; every listed row has true.
    bool available;
};

// Rows are compared by position, so their order must match the order createExportFilters returns.
const TableRow sessionTable[] = {
    {"TfrxBIFFExport", ".xls", true},   {"TfrxXMLExport", ".xls", true},
    {"TfrxRTFExport", ".rtf", true},    {"TfrxPDFExport", ".pdf", true},
    {"TfrxODSExport", ".ods", true},    {"TfrxODTExport", ".odt", true},
    {"TfrxHTMLExport", ".html", true},  {"TfrxCSVExport", ".csv", true},
    {"TfrxDBFExport", ".dbf", true},    {"TfrxBMPExport", ".bmp", true},
    {"TfrxJPEGExport", ".jpg", true},    {"TfrxTIFFExport", ".tif", true},
    {"TfrxGIFExport", ".gif", true},     {"TfrxSimpleTextExport", ".txt", true},
    {"TfrxTXTExport", ".prn", true},    {"TfrxXLSXExport", ".xlsx", true},
};

} // namespace

TEST(ExportFiltersTest, SessionTableInOrder)
{
    const auto filters = createExportFilters();
    ASSERT_EQ(filters.size(), std::size(sessionTable));
    for (std::size_t position = 0; position < filters.size(); ++position) {
        const TfrxCustomExportFilter& filter = *filters[position];
        const TableRow& row = sessionTable[position];
        EXPECT_EQ(filter.ClassName().toStdString(), row.className) << position;
        EXPECT_EQ(filter.DefaultExt.toStdString(), row.defaultExt) << position;
        EXPECT_FALSE(filter.GetDescription().isEmpty()) << position;
        // A filter counts as available exactly when it is not a TfrxUnavailableExport.
        EXPECT_EQ(dynamic_cast<const TfrxUnavailableExport*>(&filter) == nullptr, row.available) << position;
        // The settings of a new filter.
        EXPECT_TRUE(filter.ShowDialog);
        EXPECT_TRUE(filter.ShowProgress);
        // The Excel 97 export opens its file afterwards unless told otherwise.
        EXPECT_EQ(filter.OpenAfterExport, filter.ClassName() == QLatin1String("TfrxBIFFExport")) << position;
        EXPECT_TRUE(filter.FileName.isEmpty());
        EXPECT_TRUE(filter.PageNumbers.isEmpty());
    }
}

TEST(ExportFiltersTest, AFormatNotWrittenRefusesToRunAndNamesTheFormat)
{
    QTemporaryDir folder;
    TfrxUnavailableExport filter(QStringLiteral("TfrxFutureExport"), QStringLiteral("Будущий формат"), QStringLiteral(".fut"));
    filter.FileName = folder.filePath(QStringLiteral("r.fut"));
    try {
        // The page getter throws logic_error, which this try does not catch. A run that fetched a
        // page would fail the test, so the refusal must come first.
        exportPages(filter, 1, [](int) -> const TfrxReportPage& { throw std::logic_error("no page"); });
        ADD_FAILURE() << "the run went on";
    } catch (const ExportNotAvailableError& error) {
        EXPECT_EQ(QString::fromStdString(error.what()),
                  QStringLiteral("Экспорт в формат «Будущий формат» в этой сборке пока недоступен"));
    }
    // The folder stays empty, so the refusal happens before the output file is created.
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
}
