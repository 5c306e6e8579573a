/*
 * Exports the two-page sample report through each spreadsheet filter, with one set of options per
 * case, and compares the written file byte for byte with its reference. Before comparing,
 * normalised blanks the DBF header bytes that change from run to run. Each case builds its own
 * filter through a factory lambda, so options set for one case never carry into the next. A second
 * test runs the BIFF filter as SlaveExport with no FileName and checks that it names its output
 * after the report file and places it in the system temporary folder.
 */
#include "referencefile.h"
#include "sheetreport.h"

#include "reportfile/report.h"
#include "reportpack/exports/biffexport.h"
#include "reportpack/exports/csvexport.h"
#include "reportpack/exports/dbfexport.h"
#include "reportpack/exports/exportrun.h"
#include "reportpack/exports/xmlexport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>
#include <memory>

// Each format feature is written for a small report and compared byte for
// byte with a reference file in data/sheets/, after the fields that vary
// (the date in a DBF header) are made plain. LARKSPUR_UPDATE_REFERENCES=1
// writes the references anew from the current output.

namespace {

// reference is both the file name under data/sheets and the output name in the temporary folder;
// content chooses the full pages or only the value rows; make returns a freshly configured filter.
struct ReferenceCase {
    const char* reference;
    sheetreport::Content content;
    std::function<std::unique_ptr<TfrxSheetExport>()> make;
};

// Zeroes bytes 1 to 3 only for .dbf files longer than four bytes, so a reference written on one
// day still matches on another. Other formats pass through unchanged.
QByteArray normalised(const QString& reference, QByteArray bytes)
{
    // The day the table was written.
    if (reference.endsWith(QLatin1String(".dbf")) && bytes.size() > 4)
        bytes[1] = bytes[2] = bytes[3] = 0;
    return bytes;
}

// The cases ending in 01 use each filter's defaults. The others change options or, for dbf02, the
// report content.
const ReferenceCase cases[] = {
    {"csv01.csv", sheetreport::Content::Everything, [] { return std::make_unique<TfrxCSVExport>(); }},
    {"csv02.csv", sheetreport::Content::Everything,
     [] {
         auto filter = std::make_unique<TfrxCSVExport>();
         filter->Separator = QStringLiteral(",");
         filter->ForcedQuotes = true;
         filter->UTF8 = false;
         return filter;
     }},
    {"xml01.xls", sheetreport::Content::Everything, [] { return std::make_unique<TfrxXMLExport>(); }},
    {"xml02.xls", sheetreport::Content::Everything,
     [] {
         auto filter = std::make_unique<TfrxXMLExport>();
         filter->PagesPerSheet = 1;
         filter->ExportPageBreaks = false;
         return filter;
     }},
    {"dbf01.dbf", sheetreport::Content::Everything, [] { return std::make_unique<TfrxDBFExport>(); }},
    {"dbf02.dbf", sheetreport::Content::ValuesOnly, [] { return std::make_unique<TfrxDBFExport>(); }},
    {"biff01.xls", sheetreport::Content::Everything, [] { return std::make_unique<TfrxBIFFExport>(); }},
    {"biff02.xls", sheetreport::Content::Everything,
     [] {
         auto filter = std::make_unique<TfrxBIFFExport>();
         filter->PageBreaks = true;
         filter->GridLines = false;
         filter->DeleteEmptyRows = true;
         filter->Properties.Title = QStringLiteral("Отчёт");
         filter->Properties.Company = QStringLiteral("ООО «Ромашка»");
         return filter;
     }},
    {"biff03.xls", sheetreport::Content::Everything,
     [] {
         auto filter = std::make_unique<TfrxBIFFExport>();
         filter->SingleSheet = false;
         filter->ChunkSize = 0;
         return filter;
     }},
};

} // namespace

TEST(SheetReferenceTest, EachFormatFeatureMatchesItsReferenceFile)
{
    for (const ReferenceCase& row : cases) {
        // A new temporary folder on each pass, so every output is removed when the pass ends.
        QTemporaryDir folder;
        const QString reference = QStringLiteral(LARKSPUR_TEST_DATA "/reportpack/exports/data/sheets/") + QLatin1String(row.reference);
        const sheetreport::PageList pages = sheetreport::twoPages(row.content);
        std::unique_ptr<TfrxSheetExport> filter = row.make();
        // No progress display and no opening of the result, so the loop runs without a user.
        filter->ShowProgress = false;
        filter->OpenAfterExport = false;
        filter->FileName = folder.filePath(QLatin1String(row.reference));
        exportPages(*filter, int(pages.size()), sheetreport::pageGetter(pages));
        QFile written(filter->FileName);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << row.reference;
        // The extension of the reference path, not that of the written file, decides whether the
        // DBF bytes are cleared.
        expectMatchesReference(reference, normalised(reference, written.readAll()));
    }
}

TEST(SheetReferenceTest, BiffForAnotherCommandWritesIntoTheTemporaryFolder)
{
    TfrxReport report;
    // The folder in this path does not need to exist; only the file's base name should reach the
    // output name.
    report.SetFileName(QStringLiteral("/nowhere/Продажи за квартал.fr3"));
    const sheetreport::PageList pages = sheetreport::twoPages();
    TfrxBIFFExport filter;
    // No FileName is set here, so the filter has to choose a path itself, and WrittenFiles reports
    // it.
    filter.SlaveExport = true;
    filter.ShowProgress = false;
    filter.Report = &report;
    exportPages(filter, int(pages.size()), sheetreport::pageGetter(pages));
    ASSERT_EQ(filter.WrittenFiles().size(), 1);
    const QString written = filter.WrittenFiles().constFirst();
    // Both sides are made absolute, so a temp path given with a trailing or relative form still
    // compares equal.
    EXPECT_EQ(QFileInfo(written).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    EXPECT_TRUE(QFileInfo(written).fileName().startsWith(QStringLiteral("Продажи за квартал")));
    EXPECT_TRUE(written.endsWith(QStringLiteral(".xls")));
    // The file lies outside any QTemporaryDir, so the test removes it itself.
    QFile::remove(written);
}
