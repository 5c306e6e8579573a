// Workbooks in the formats our reader does not read (xls, ods) open
// through LibreOffice; and the texts our number formats show agree with
// LibreOffice's for the same cells.
#include "platform/workbook.h"
#include "platform/workbookconversion.h"
#include "platform/workbookwriter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

namespace {

// Both tests read with these symbols, so shown texts use a comma to group thousands and a point
// before decimals, as in "1,234.50".
const NumberFormatSymbols kEnglish = NumberFormatSymbols::english();

// Runs LibreOffice on file into folder with target ("xls", "csv:..."); false when it fails.
bool libreOfficeConvert(const QString& file, const QString& target, const QString& folder)
{
    // Each run gets its own empty profile folder, passed as a file URL through
    // -env:UserInstallation, so runs share no LibreOffice user settings; the folder is removed
    // when this function returns.
    QTemporaryDir profile;
    QProcess process;
    process.start(libreOfficeProgram(), {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile.path()).toString(),
                                         QStringLiteral("--headless"), QStringLiteral("--convert-to"), target,
                                         QStringLiteral("--outdir"), folder, file});
    // A run that is still going after 180 seconds, or that exits with a nonzero code, counts as a
    // failure. LibreOffice names its output after the input with the target's extension in folder,
    // which is how callers find book.xls or formats.csv.
    return process.waitForFinished(180000) && process.exitCode() == 0;
}

// One cell of the cross check: the value written and the format code it is written with.
struct CrossCase {
    double value;
    const char* code;
};

// Numbers and dates whose shown text LibreOffice computes the same way.
const CrossCase kCrossCases[] = {
    {1234.567, "0.00"}, {1234567, "#,##0"}, {1234.5, "#,##0.00"}, {0.1234, "0.00%"}, {12345.678, "0.00E+00"},
    {-5, "0;(0)"}, {45000, "yyyy-mm-dd"}, {45000, "d mmm yyyy"}, {45000, "dddd, mmmm d"}, {45000.75, "hh:mm:ss"},
    {45000.5, "h:mm AM/PM"}, {1.5, "[h]:mm"}, {45000, "dd.mm.yy"}, {7, "000"}, {0.5, "#.00"}, {1234567, "#,##0,"},
};

} // namespace

TEST(WorkbookConversionTest, XlsAndOdsWorkbooksOpenThroughLibreOffice)
{
    if (libreOfficeProgram().isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed (Debian package libreoffice-calc-nogui)";
    QTemporaryDir folder;
    const QString xlsx = folder.filePath(QStringLiteral("book.xlsx"));
    {
        // The scope ends the writer before any conversion starts, so whatever it does when
        // destroyed is done before LibreOffice reads book.xlsx.
        XlsxWriter writer(xlsx);
        lxw_worksheet* first = writer.addSheet("Первый");
        lxw_worksheet* second = writer.addSheet("Second");
        // The writer counts rows and columns from 0 and the reader from 1. A1, written at (0, 0),
        // is read back as cell(1, 1), and (1, 1) is read back as cell(2, 2).
        worksheet_write_string(first, 0, 0, "Привет", nullptr);
        lxw_format* money = writer.addFormat();
        format_set_num_format(money, "#,##0.00");
        worksheet_write_number(first, 1, 1, 1234.5, money);
        // Zero-based rows 3 to 4 and columns 0 to 2 become rows 4 to 5 and columns 1 to 3.
        // mergeArea is asked from the last cell (5, 3) and must give the whole range.
        worksheet_merge_range(first, 3, 0, 4, 2, "merged", nullptr);
        worksheet_write_number(second, 2, 2, 7, nullptr);
    }
    for (const char* format : {"xls", "ods"}) {
        SCOPED_TRACE(format);
        // Both formats are converted from the same xlsx into the same folder, so book.xls and
        // book.ods sit side by side.
        ASSERT_TRUE(libreOfficeConvert(xlsx, QString::fromLatin1(format), folder.path()));
        const auto workbook = openWorkbook(folder.filePath(QStringLiteral("book.") + QLatin1String(format)), kEnglish);
        ASSERT_EQ(workbook->sheetCount(), 2);
        const WorkbookSheet& sheet = workbook->sheet(0);
        EXPECT_EQ(sheet.name(), QStringLiteral("Первый"));
        EXPECT_EQ(sheet.cell(1, 1).text, QStringLiteral("Привет"));
        // The stored 1234.5 must come back as the text of its "#,##0.00" format, not as the raw
        // number.
        EXPECT_EQ(sheet.cell(2, 2).text, QStringLiteral("1,234.50"));
        EXPECT_EQ(sheet.mergeArea(5, 3), (WorkbookRange{4, 1, 5, 3}));
        EXPECT_EQ(workbook->sheet(1).cell(3, 3).text, QStringLiteral("7"));
    }
}

TEST(WorkbookConversionTest, ShownTextsAgreeWithLibreOffice)
{
    if (libreOfficeProgram().isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed (Debian package libreoffice-calc-nogui)";
    QTemporaryDir folder;
    const QString xlsx = folder.filePath(QStringLiteral("formats.xlsx"));
    {
        XlsxWriter writer(xlsx);
        lxw_worksheet* sheet = writer.addSheet("Formats");
        lxw_row_t row = 0;
        // Row i, counted from 0, holds kCrossCases[i] with a new format object, and reads back as
        // cell(i + 1, 1).
        for (const CrossCase& c : kCrossCases) {
            lxw_format* format = writer.addFormat();
            format_set_num_format(format, c.code);
            worksheet_write_number(sheet, row++, 0, c.value, format);
        }
        // A wide column A leaves room for the longest shown texts, such as full weekday and month
        // names.
        worksheet_set_column(sheet, 0, 0, 40, nullptr);
    }
    ASSERT_TRUE(libreOfficeConvert(xlsx, QStringLiteral("csv:Text - txt - csv (StarCalc):59,34,76,1"), folder.path()));
    QFile csv(folder.filePath(QStringLiteral("formats.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // Empty lines are dropped, so a trailing newline adds no row and the count must equal the
    // number of cases.
    const QStringList lines = QString::fromUtf8(csv.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const auto workbook = openWorkbook(xlsx, kEnglish);
    ASSERT_EQ(lines.size(), int(std::size(kCrossCases)));
    for (int i = 0; i < lines.size(); ++i) {
        QString theirs = lines[i].trimmed();
        // A field that LibreOffice wrote in quotes loses its first and last character before it is
        // compared.
        if (theirs.startsWith(QLatin1Char('"')))
            theirs = theirs.mid(1, theirs.size() - 2);
        EXPECT_EQ(workbook->sheet(0).cell(i + 1, 1).text, theirs) << kCrossCases[i].code;
    }
}
