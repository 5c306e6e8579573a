/*
 * Exports the two-page sales sheet through the XLSX, BIFF, Excel XML, ODS, CSV and DBF filters. A
 * Python reader script prints cells, merges, number formats, links, breaks and styles as JSON, or
 * LibreOffice converts the file to CSV. commonCells and commonMerges hold the values every
 * workbook format must give back, and expectCommonCells checks them. Each format's test then adds
 * what only that format carries. One test compares zipped parts byte for byte with stored
 * reference files, which LARKSPUR_UPDATE_REFERENCES rewrites instead. The last test runs the built
 * program from the command line. SetUp skips each test when Python or any of its reader modules is
 * missing.
 */
#include "../sheetreport.h"

#include "reportpack/exports/biffexport.h"
#include "reportpack/exports/csvexport.h"
#include "reportpack/exports/dbfexport.h"
#include "reportpack/exports/exportrun.h"
#include "reportpack/exports/odsexport.h"
#include "reportpack/exports/xlsxexport.h"
#include "reportpack/exports/xmlexport.h"

#include "outsideprogram.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>
#include <memory>

namespace {

const QString python = QStringLiteral("/usr/bin/python3");

QString readerScript()
{
    return QStringLiteral(LARKSPUR_TEST_DATA "/reportpack/exports/external/readsheet.py");
}

// Why the Python readers cannot run here, or an empty string.
QString readersMissing()
{
    // The file is checked first so the message can name python itself, not a failed import.
    if (!QFile::exists(python))
        return QStringLiteral("/usr/bin/python3 is not installed");
    // All four modules are imported in one run. The first one that fails ends the run, and its
    // error text is appended to the reason.
    const ProgramResult check = runProgram(python, {QStringLiteral("-c"), QStringLiteral("import openpyxl, xlrd, odf, dbfread")});
    if (check.exitCode != 0)
        return QStringLiteral("the Python readers are missing (Debian packages python3-openpyxl python3-xlrd python3-odf "
                              "python3-dbfread): ") + check.errors;
    return QString();
}

// What the reader of format found in file.
QJsonObject readBack(const QString& format, const QString& file)
{
    // A non-zero exit is only recorded as a failure. Output that does not parse gives an empty
    // object, so cell lookups come back as "(none)".
    const ProgramResult result = runProgram(python, {readerScript(), format, file});
    EXPECT_EQ(result.exitCode, 0) << result.errors.toStdString();
    return QJsonDocument::fromJson(result.output.toUtf8()).object();
}

// The reader gives each cell as [type letter, value], and this returns "type:value". Numbers go
// through QString::number, so 1234.5 reads "n:1234.5" and 12.0 reads "n:12". An absent cell gives
// "(none)".
QString cellText(const QJsonObject& sheet, const char* where)
{
    const QJsonArray cell = sheet[QStringLiteral("cells")].toObject()[QLatin1String(where)].toArray();
    if (cell.isEmpty())
        return QStringLiteral("(none)");
    const QJsonValue value = cell.at(1);
    return cell.at(0).toString() + QLatin1Char(':') + (value.isDouble() ? QString::number(value.toDouble()) : value.toString());
}

// Unlike the document tests' version, numbers and booleans become text here: 14 becomes "14", and
// true becomes "true".
QStringList strings(const QJsonValue& value)
{
    QStringList list;
    for (const QJsonValue& item : value.toArray())
        list << (item.isDouble() ? QString::number(item.toDouble())
                 : item.isBool() ? QString::fromLatin1(item.toBool() ? "true" : "false")
                                 : item.toString());
    return list;
}

// The cells every workbook format must give back, two pages on one sheet.
struct CellCase {
    // The cell address in A1 form.
    const char* where;
    // The text cellText should return, in "type:value" form or "(none)".
    const char* value;
};

// Rows 1 to 6 come from page 1, and page 2 starts at A7. A5 is the empty row, and A13 checks that
// nothing is written after page 2's six rows.
const CellCase commonCells[] = {
    {"A1", "s:Продажи, страница 1"}, {"A2", "s:Товар"}, {"D2", "s:Дата"},
    {"A3", "s:Яблоки"}, {"B3", "n:12"}, {"C3", "n:1234.5"},
    {"B4", "n:7"}, {"C4", "n:-5.25"},
    {"A5", "(none)"}, {"B1", "(none)"},
    {"A6", "s:строка 1\n\nстрока 3"}, {"C6", "s:Сайт & ссылка"},
    {"A7", "s:Продажи, страница 2"}, {"C9", "n:1234.5"}, {"A13", "(none)"},
};

// Page 2's merges repeat page 1's six rows lower, so A1:D1 becomes A7:D7. The list is in plain
// string order, which the reader's list must match.
const QStringList commonMerges = {"A12:B12", "A1:D1", "A6:B6", "A7:D7", "C12:D12", "C6:D6"};

class SheetExportTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (const QString missing = readersMissing(); !missing.isEmpty())
            GTEST_SKIP() << missing.toStdString();
        ASSERT_TRUE(folder.isValid());
        pages = sheetreport::twoPages();
    }

    // The same as the document tests' exportTo, except that sheet filters are not given a report.
    QString exportTo(TfrxSheetExport& filter, const QString& name)
    {
        filter.FileName = folder.filePath(name);
        filter.ShowProgress = false;
        EXPECT_EQ(exportPages(filter, int(pages.size()), sheetreport::pageGetter(pages)), ExportRunResult::Exported);
        EXPECT_EQ(filter.WrittenFiles(), QStringList{filter.FileName});
        return filter.FileName;
    }

    void expectCommonCells(const QJsonObject& sheet, const char* format)
    {
        for (const CellCase& cell : commonCells)
            EXPECT_EQ(cellText(sheet, cell.where).toStdString(), cell.value) << format << " " << cell.where;
        EXPECT_EQ(strings(sheet[QStringLiteral("merges")]), commonMerges) << format;
    }

    QTemporaryDir folder;
    sheetreport::PageList pages;
};

} // namespace

TEST_F(SheetExportTest, XlsxKeepsValuesTypesMergesFormatsAndLooks)
{
    TfrxXLSXExport filter;
    const QJsonObject sheet = readBack(QStringLiteral("xlsx"), exportTo(filter, QStringLiteral("report.xlsx")));
    expectCommonCells(sheet, "xlsx");
    // Dates come back as date-times at midnight.
    EXPECT_EQ(cellText(sheet, "D3").toStdString(), "d:2024-12-31T00:00:00");
    EXPECT_EQ(cellText(sheet, "D4").toStdString(), "d:2025-02-01T00:00:00");
    const QJsonObject formats = sheet[QStringLiteral("formats")].toObject();
    EXPECT_EQ(formats[QStringLiteral("C3")].toString().toStdString(), "#,##0.00");
    // The backslashes escape the dots in the date format.
    EXPECT_EQ(formats[QStringLiteral("D3")].toString().toStdString(), "dd\\.mm\\.yyyy");
    EXPECT_EQ(formats[QStringLiteral("B3")].toString().toStdString(), "General");
    // The library escapes the blank itself, once.
    EXPECT_EQ(sheet[QStringLiteral("links")].toObject()[QStringLiteral("C6")].toString().toStdString(),
              "https://example.org/a%20b?x=1&y=2");
    // A row break after row 6, the last row of page 1.
    EXPECT_EQ(strings(sheet[QStringLiteral("breaks")]), QStringList{"6"});
    EXPECT_EQ(strings(sheet[QStringLiteral("titleFont")]), (QStringList{"Arial", "14", "true"}));
    EXPECT_EQ(sheet[QStringLiteral("titleFill")].toString().toStdString(), "FFFFCC");
    EXPECT_EQ(sheet[QStringLiteral("cellBorder")].toString().toStdString(), "thin");
    // 160 and 80 pixels: the first column twice as wide as the second.
    const QStringList widths = strings(sheet[QStringLiteral("widths")]);
    ASSERT_EQ(widths.size(), 4);
    // Widths are in the reader's own units, so only their ratio is checked. XLSX gets a tolerance
    // of 0.15, while BIFF below gets 0.05.
    EXPECT_NEAR(widths[0].toDouble() / widths[1].toDouble(), 2.0, 0.15);
}

TEST_F(SheetExportTest, XlsxPicturesFloatWhereTheyLie)
{
    TfrxXLSXExport filter;
    const QString file = exportTo(filter, QStringLiteral("pictures.xlsx"));
    // One image a page, anchored at C6 and C12 with the picture's offset
    // (in EMU, 9525 a pixel) and size.
    const ProgramResult anchors = runProgram(python, {QStringLiteral("-c"), QStringLiteral(
        "import re, sys, zipfile\n"
        "book = zipfile.ZipFile(sys.argv[1])\n"
        "print(any(n.startswith('xl/media/') for n in book.namelist()))\n"
        "drawing = book.read('xl/drawings/drawing1.xml').decode()\n"
        "for anchor in re.findall(r'<xdr:from>(.*?)</xdr:from>', drawing):\n"
        "    print(','.join(re.findall(r'>(\\d+)<', anchor)))\n"
        "print(','.join(re.findall(r'<a:ext cx=\"(\\d+)\" cy=\"(\\d+)\"', drawing)[0]))\n"), file});
    ASSERT_EQ(anchors.exitCode, 0) << anchors.errors.toStdString();
    EXPECT_EQ(anchors.output.trimmed().split(QLatin1Char('\n')),
              (QStringList{"True", "2,95250,5,47625", "2,95250,11,47625", "381000,285750"}));
}

// 40000 characters are more than the 32767 a spreadsheet cell can hold, and the cell must keep
// exactly the first 32767.
TEST_F(SheetExportTest, XlsxKeepsWhatACellHoldsOfAVeryLongText)
{
    pages.clear();
    pages.push_back(sheetreport::tablePage(1, sheetreport::Content::ValuesOnly));
    // The long text is added to the first object on the page, its band, below the table's rows.
    TfrxComponent* band = pages.front()->Objects().front().get();
    sheetreport::addText(*band, QRectF(0, 100, 400, 20), QString(40000, QLatin1Char('x')));
    TfrxXLSXExport filter;
    const QJsonObject sheet = readBack(QStringLiteral("xlsx"), exportTo(filter, QStringLiteral("long.xlsx")));
    EXPECT_EQ(cellText(sheet, "A4"), QStringLiteral("s:") + QString(32767, QLatin1Char('x')));
}

TEST_F(SheetExportTest, XlsxWithoutPageBreaksAndWithASheetPerPage)
{
    TfrxXLSXExport filter;
    // With page breaks off and one page per sheet, page 2 moves to its own sheet. A7 on the first
    // sheet is then empty, and only page 1's three merges stay there.
    filter.ExportPageBreaks = false;
    filter.PagesPerSheet = 1;
    const QJsonObject sheet = readBack(QStringLiteral("xlsx"), exportTo(filter, QStringLiteral("pages.xlsx")));
    EXPECT_EQ(strings(sheet[QStringLiteral("sheets")]), (QStringList{"Лист1", "Лист2"}));
    EXPECT_TRUE(strings(sheet[QStringLiteral("breaks")]).isEmpty());
    EXPECT_EQ(cellText(sheet, "A7").toStdString(), "(none)");
    EXPECT_EQ(strings(sheet[QStringLiteral("merges")]), (QStringList{"A1:D1", "A6:B6", "C6:D6"}));
}

TEST_F(SheetExportTest, BiffKeepsValuesTypesMergesFormatsAndLooks)
{
    TfrxBIFFExport filter;
    filter.PageBreaks = true;
    filter.GridLines = false;
    const QJsonObject sheet = readBack(QStringLiteral("xls"), exportTo(filter, QStringLiteral("report.xls")));
    expectCommonCells(sheet, "xls");
    EXPECT_EQ(cellText(sheet, "D3").toStdString(), "d:2024-12-31T00:00:00");
    EXPECT_EQ(sheet[QStringLiteral("formats")].toObject()[QStringLiteral("C3")].toString().toStdString(), "#,##0.00");
    EXPECT_EQ(strings(sheet[QStringLiteral("breaks")]), QStringList{"6"});
    EXPECT_EQ(strings(sheet[QStringLiteral("titleFont")]), (QStringList{"Arial", "14", "true"}));
    // GridLines false turns off the sheet's grid display, which the reader reports as grid.
    EXPECT_FALSE(sheet[QStringLiteral("grid")].toBool());
    const QStringList widths = strings(sheet[QStringLiteral("widths")]);
    ASSERT_EQ(widths.size(), 4);
    EXPECT_NEAR(widths[0].toDouble() / widths[1].toDouble(), 2.0, 0.05);
}

TEST_F(SheetExportTest, BiffLaysPagesOnSheetsAsTheDialogChose)
{
    // Each page has 6 rows.
    const struct {
        const char* choice;
        bool singleSheet;
        int chunkSize;
        int pagesPerSheet;
        const char* sheets;
        const char* firstCellOfSecondSheet; // A1 of the second sheet, or "(none)"
    } layouts[] = {
        {"one sheet, no page breaks", true, 65535, 0, "Лист1", ""},
        {"a sheet per page", false, 0, 0, "Лист1,Лист2", "s:Продажи, страница 2"},
        {"whole pages within 8 rows", true, 8, -1, "Лист1,Лист2", "s:Продажи, страница 2"},
        {"cut after exactly 8 rows", true, 8, 0, "Лист1,Лист2", "s:Яблоки"},
        {"one page per sheet of 65535 rows", false, 65535, 1, "Лист1,Лист2", "s:Продажи, страница 2"},
    };
    // With 6-row pages and a chunk of 8, a PagesPerSheet of -1 keeps pages whole, so page 2 starts
    // sheet 2. With 0 the cut falls after row 8, so sheet 2 starts at row 9, which is page 2's
    // "Яблоки".
    for (const auto& layout : layouts) {
        TfrxBIFFExport filter;
        filter.SingleSheet = layout.singleSheet;
        filter.ChunkSize = layout.chunkSize;
        filter.PagesPerSheet = layout.pagesPerSheet;
        const QString file = exportTo(filter, QString::fromUtf8(layout.choice) + QStringLiteral(".xls"));
        const QJsonObject book = readBack(QStringLiteral("xls"), file);
        EXPECT_EQ(strings(book[QStringLiteral("sheets")]).join(QLatin1Char(',')).toStdString(), layout.sheets) << layout.choice;
        // An empty string means there is only one sheet, so the second sheet is not checked.
        if (*layout.firstCellOfSecondSheet) {
            // xlrd prints the bare text, so "s:" is added in front to match the table's form.
            const ProgramResult second = runProgram(python, {QStringLiteral("-c"),
                QStringLiteral("import sys, xlrd; s = xlrd.open_workbook(sys.argv[1]).sheet_by_index(1); "
                               "print(s.cell_value(0, 0))"), file});
            EXPECT_EQ(QStringLiteral("s:") + second.output.trimmed(), QString::fromUtf8(layout.firstCellOfSecondSheet))
                << layout.choice;
        }
    }
}

TEST_F(SheetExportTest, ExcelXmlKeepsValuesTypesMergesAndBreaks)
{
    TfrxXMLExport filter;
    const QJsonObject sheet = readBack(QStringLiteral("xml"), exportTo(filter, QStringLiteral("report.xls")));
    expectCommonCells(sheet, "xml");
    EXPECT_EQ(cellText(sheet, "D3").toStdString(), "d:2024-12-31T00:00:00");
    EXPECT_EQ(sheet[QStringLiteral("formats")].toObject()[QStringLiteral("C3")].toString().toStdString(), "#,##0.00");
    // Unlike XLSX, Excel XML keeps the blank in the address as it is.
    EXPECT_EQ(sheet[QStringLiteral("links")].toObject()[QStringLiteral("C6")].toString().toStdString(),
              "https://example.org/a b?x=1&y=2");
    EXPECT_EQ(strings(sheet[QStringLiteral("breaks")]), QStringList{"6"});
}

TEST_F(SheetExportTest, OdsKeepsValuesTypesMergesAndEmptyLines)
{
    TfrxODSExport filter;
    const QString file = exportTo(filter, QStringLiteral("report.ods"));
    const QJsonObject sheet = readBack(QStringLiteral("ods"), file);
    expectCommonCells(sheet, "ods");
    EXPECT_EQ(cellText(sheet, "D3").toStdString(), "d:2024-12-31T00:00:00");
    EXPECT_EQ(sheet[QStringLiteral("links")].toObject()[QStringLiteral("C6")].toString().toStdString(),
              "https://example.org/a b?x=1&y=2");
    // The mimetype entry comes first and is stored, so that the type can be
    // read at a fixed place.
    QFile archive(file);
    ASSERT_TRUE(archive.open(QIODevice::ReadOnly));
    // In the first local ZIP header the compression method is at byte 8 and the file name starts
    // at byte 30.
    const QByteArray head = archive.read(100);
    EXPECT_EQ(head.mid(30, 8), QByteArray("mimetype"));
    EXPECT_EQ(head.at(8), 0); // compression method 0: stored
    EXPECT_TRUE(head.contains("application/vnd.oasis.opendocument.spreadsheet"));
}

TEST_F(SheetExportTest, CsvGivesALinePerRowWithTheShownTexts)
{
    TfrxCSVExport filter;
    const QString file = exportTo(filter, QStringLiteral("report.csv"));
    const QJsonArray rows = readBack(QStringLiteral("csv"), file)[QStringLiteral("rows")].toArray();
    ASSERT_EQ(rows.size(), 10); // the empty row of each page is left out
    EXPECT_EQ(strings(rows[0]), (QStringList{"Продажи, страница 1", "", "", ""}));
    // CSV keeps the texts as the report shows them: a no-break space in the amount, a comma before
    // the decimals, and the date in day.month.year order.
    EXPECT_EQ(strings(rows[2]), (QStringList{"Яблоки", "12", "1\u00A0234,50", "31.12.2024"}));
    EXPECT_EQ(strings(rows[4]), (QStringList{"строка 1\n\nстрока 3", "", "Сайт & ссылка", ""}));
    QFile bytes(file);
    ASSERT_TRUE(bytes.open(QIODevice::ReadOnly));
    EXPECT_TRUE(bytes.readAll().startsWith("\xEF\xBB\xBF\xD0\x9F")); // the mark, then "П"
}

TEST_F(SheetExportTest, DbfHasAFieldPerColumnAndARecordPerRow)
{
    TfrxDBFExport filter;
    const QJsonObject table = readBack(QStringLiteral("dbf"), exportTo(filter, QStringLiteral("report.dbf")));
    const QJsonArray fields = table[QStringLiteral("fields")].toArray();
    ASSERT_EQ(fields.size(), 4);
    // The first column is type C with width 19, the length of "Продажи, страница 1", its longest
    // text.
    EXPECT_EQ(strings(fields[0]), (QStringList{"FIELD1", "C", "19", "0"}));
    const QJsonArray records = table[QStringLiteral("records")].toArray();
    ASSERT_EQ(records.size(), 10);
    EXPECT_EQ(strings(records[2]), (QStringList{"Яблоки", "12", "1\u00A0234,50", "31.12.2024"}));
}

TEST_F(SheetExportTest, DbfTypesColumnsWhoseValuesShareOneType)
{
    // Only the rows of values: texts, numbers, numbers, dates.
    pages = sheetreport::twoPages(sheetreport::Content::ValuesOnly);
    TfrxDBFExport filter;
    const QJsonObject table = readBack(QStringLiteral("dbf"), exportTo(filter, QStringLiteral("typed.dbf")));
    const QJsonArray fields = table[QStringLiteral("fields")].toArray();
    ASSERT_EQ(fields.size(), 4);
    // Widths follow the longest value. "12" gives N 2,0, "1234.50" gives N 7 with 2 decimals, and
    // dates take the fixed D 8.
    EXPECT_EQ(strings(fields[1]), (QStringList{"FIELD2", "N", "2", "0"}));
    EXPECT_EQ(strings(fields[2]), (QStringList{"FIELD3", "N", "7", "2"}));
    EXPECT_EQ(strings(fields[3]), (QStringList{"FIELD4", "D", "8", "0"}));
    const QJsonArray records = table[QStringLiteral("records")].toArray();
    // Two rows of values per page, four records in all.
    ASSERT_EQ(records.size(), 4);
    EXPECT_EQ(strings(records[1]), (QStringList{"Груши", "7", "-5.25", "2025-02-01"}));
}

namespace {

// Each conversion uses the same CSV export options, the same ones the CSV import filter uses
// further down.
bool convertToCsv(const QStringList& files, const QString& outputFolder, const QString& infilter = QString())
{
    return convertWithLibreOffice(files, QStringLiteral("csv:Text - txt - csv (StarCalc):59,34,76,1"), outputFolder, infilter);
}

QString fileText(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

TEST_F(SheetExportTest, LibreOfficeOpensEveryFormatWithItsTextsAndNumbers)
{
    if (const QString missing = libreOfficeMissing(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    TfrxXLSXExport xlsx;
    TfrxXMLExport xml;
    TfrxODSExport ods;
    TfrxCSVExport csv;
    TfrxDBFExport dbf;
    TfrxBIFFExport biff;
    const QStringList workbooks = {exportTo(xlsx, QStringLiteral("book-xlsx.xlsx")), exportTo(xml, QStringLiteral("book-xml.xls")),
                                   exportTo(ods, QStringLiteral("book-ods.ods")), exportTo(biff, QStringLiteral("book-biff.xls"))};
    const QString converted = folder.filePath(QStringLiteral("converted"));
    ASSERT_TRUE(QDir().mkpath(converted));
    // The workbooks need no import filter, because LibreOffice detects their type.
    ASSERT_TRUE(convertToCsv(workbooks, converted));
    // A CSV file is read as the user's program would be told to: ";", UTF-8.
    ASSERT_TRUE(convertToCsv({exportTo(csv, QStringLiteral("book-csv.csv"))}, converted,
                             QStringLiteral("Text - txt - csv (StarCalc):59,34,76,1")));
    // The dBase filter asks for the code page; 34 is windows-1251.
    ASSERT_TRUE(convertToCsv({exportTo(dbf, QStringLiteral("book-dbf.dbf"))}, converted, QStringLiteral("dBase:34")));
    // Texts come quoted, numbers bare: LibreOffice saw numbers as numbers
    // in the workbooks and showed them through their formats.
    const struct {
        const char* name;
        const char* row;
    } expected[] = {
        {"book-xlsx", "\"Яблоки\";12;1,234.50;31.12.2024"},
        {"book-xml", "\"Яблоки\";12;1,234.50;31.12.2024"},
        {"book-ods", "\"Яблоки\";12;1,234.50;31.12.2024"},
        {"book-biff", "\"Яблоки\";12;1,234.50;31.12.2024"},
        {"book-csv", "\"Яблоки\";12;\"1\u00A0234,50\";\"31.12.2024\""},
        {"book-dbf", "\"Яблоки\";\"12\";\"1\u00A0234,50\";\"31.12.2024\""},
    };
    // The workbooks give numbers bare and show dates through their format. CSV and DBF carry what
    // the report shows as text, so the amount and the date stay quoted, and so does "12" in DBF's
    // character field.
    for (const auto& file : expected) {
        const QString text = fileText(QDir(converted).filePath(QLatin1String(file.name) + QStringLiteral(".csv")));
        EXPECT_TRUE(text.contains(QString::fromUtf8(file.row))) << file.name << "\n" << text.toStdString();
        if (QByteArray(file.name) != "book-dbf") {
            EXPECT_TRUE(text.contains(QStringLiteral("\"Продажи, страница 2\""))) << file.name;
        }
    }
}

TEST_F(SheetExportTest, BiffDocumentPropertiesKeepEveryScript)
{
    if (const QString missing = libreOfficeMissing(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    TfrxBIFFExport filter;
    filter.Properties.Title = QStringLiteral("Отчёт о продажах");
    filter.Properties.Author = QStringLiteral("Иван Петров");
    // The subject mixes Cyrillic, CJK and a middle dot, so more than one script has to pass
    // through the properties.
    filter.Properties.Subject = QStringLiteral("Квартал · 東京");
    filter.Properties.Keywords = QStringLiteral("продажи");
    filter.Properties.Category = QStringLiteral("Финансы");
    filter.Properties.Comment = QStringLiteral("Комментарий");
    filter.Properties.Company = QStringLiteral("ООО «Ромашка»");
    const QString file = exportTo(filter, QStringLiteral("properties.xls"));
    // LibreOffice reads the properties of the workbook and writes them into
    // an XLSX file, whose properties openpyxl reads.
    ASSERT_TRUE(convertWithLibreOffice({file}, QStringLiteral("xlsx"), folder.filePath(QStringLiteral("lo"))));
    // LibreOffice names its output after the input, properties.xls, which gives properties.xlsx in
    // lo.
    const QJsonObject properties = readBack(QStringLiteral("properties"), folder.filePath(QStringLiteral("lo/properties.xlsx")));
    EXPECT_EQ(properties[QStringLiteral("title")].toString(), filter.Properties.Title);
    EXPECT_EQ(properties[QStringLiteral("creator")].toString(), filter.Properties.Author);
    EXPECT_EQ(properties[QStringLiteral("subject")].toString(), filter.Properties.Subject);
    EXPECT_EQ(properties[QStringLiteral("keywords")].toString(), filter.Properties.Keywords);
    // The Comment property is read back as description. Category and Company are set but not
    // compared.
    EXPECT_EQ(properties[QStringLiteral("description")].toString(), filter.Properties.Comment);
}

TEST_F(SheetExportTest, BiffPasswordEncryptsTheWorkbook)
{
    const ProgramResult check = runProgram(python, {QStringLiteral("-c"), QStringLiteral("import msoffcrypto")});
    if (check.exitCode != 0)
        GTEST_SKIP() << "msoffcrypto is not installed (Debian package python3-msoffcrypto-tool)";
    TfrxBIFFExport filter;
    // The password contains non-ASCII letters and a blank.
    filter.Password = QStringLiteral("пароль 1");
    const QString file = exportTo(filter, QStringLiteral("protected.xls"));
    // xlrd cannot read it as it is; with the password it reads every cell.
    EXPECT_NE(runProgram(python, {readerScript(), QStringLiteral("xls"), file}).exitCode, 0);
    const QString decrypt = QStringLiteral(
        "import io, sys, msoffcrypto, xlrd\n"
        "office = msoffcrypto.OfficeFile(open(sys.argv[1], 'rb'))\n"
        "office.load_key(password=sys.argv[2])\n"
        "plain = io.BytesIO()\n"
        "office.decrypt(plain)\n"
        "sheet = xlrd.open_workbook(file_contents=plain.getvalue()).sheet_by_index(0)\n"
        "print(office.is_encrypted(), sheet.cell_value(0, 0), sheet.cell_value(2, 2), sep='|')\n");
    const ProgramResult opened = runProgram(python, {QStringLiteral("-c"), decrypt, file, filter.Password});
    EXPECT_EQ(opened.output.trimmed(), QStringLiteral("True|Продажи, страница 1|1234.5")) << opened.errors.toStdString();
    // A wrong password must make the decrypting script exit with a non-zero code.
    const ProgramResult wrong = runProgram(python, {QStringLiteral("-c"), decrypt, file, QStringLiteral("другой")});
    EXPECT_NE(wrong.exitCode, 0);
}

TEST_F(SheetExportTest, ZippedFormatsMatchTheirReferenceParts)
{
    // The parts that hold the sheet, taken out of the archive by Python's
    // zipfile; the other parts are the library's own or carry dates.
    const struct {
        const char* reference;
        // Builds a new filter for each row, so settings from one export cannot carry over into the
        // next.
        std::function<std::unique_ptr<TfrxSheetExport>()> make;
        const char* file;
        const char* part;
    } cases[] = {
        {"xlsx01-sheet1.xml", [] { return std::make_unique<TfrxXLSXExport>(); }, "book.xlsx", "xl/worksheets/sheet1.xml"},
        {"xlsx01-styles.xml", [] { return std::make_unique<TfrxXLSXExport>(); }, "book.xlsx", "xl/styles.xml"},
        {"ods01-content.xml", [] { return std::make_unique<TfrxODSExport>(); }, "book.ods", "content.xml"},
    };
    // When this is set, each part overwrites its reference file and is not compared.
    const bool update = qEnvironmentVariableIsSet("LARKSPUR_UPDATE_REFERENCES");
    for (const auto& row : cases) {
        std::unique_ptr<TfrxSheetExport> filter = row.make();
        // The reference name goes in front of the file name, so the two XLSX rows write separate
        // files.
        const QString file = exportTo(*filter, QLatin1String(row.reference) + QLatin1String(row.file));
        QProcess unzip;
        // Writes the raw bytes to standard output so the comparison is byte for byte, because
        // runProgram would decode the output as text.
        unzip.start(python, {QStringLiteral("-c"),
                             QStringLiteral("import sys, zipfile; sys.stdout.buffer.write(zipfile.ZipFile(sys.argv[1]).read(sys.argv[2]))"),
                             file, QLatin1String(row.part)});
        ASSERT_TRUE(unzip.waitForFinished(60000));
        const QByteArray actual = unzip.readAllStandardOutput();
        ASSERT_FALSE(actual.isEmpty()) << row.reference;
        const QString reference = QStringLiteral(LARKSPUR_TEST_DATA "/reportpack/exports/data/sheets/") + QLatin1String(row.reference);
        QFile expected(reference);
        if (update) {
            ASSERT_TRUE(expected.open(QIODevice::WriteOnly));
            expected.write(actual);
            continue;
        }
        ASSERT_TRUE(expected.open(QIODevice::ReadOnly)) << row.reference;
        // Any change in attribute order, spacing or style numbering fails this check until the
        // references are updated.
        EXPECT_TRUE(actual == expected.readAll()) << row.reference << " differs from its reference";
    }
}

TEST_F(SheetExportTest, OdsPicturesFloatInTheirCells)
{
    if (const QString missing = libreOfficeMissing(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    TfrxODSExport filter;
    const QString file = exportTo(filter, QStringLiteral("pictures.ods"));
    // The same image on both pages is stored once; each page's frame sits in
    // its C6 cell (the fifth part of the row: A6 merged, B6 covered, C6).
    const ProgramResult parts = runProgram(python, {QStringLiteral("-c"), QStringLiteral(
        "import re, sys, zipfile\n"
        "book = zipfile.ZipFile(sys.argv[1])\n"
        "print(sorted(n for n in book.namelist() if n.startswith('Pictures/')))\n"
        "print('Pictures/image1.png' in book.read('META-INF/manifest.xml').decode())\n"
        "content = book.read('content.xml').decode()\n"
        "print(len(re.findall(r'<table:table-cell[^>]*office:value-type=\"string\"><draw:frame', content)))\n"
        "print(re.search(r'svg:x=\"([^\"]+)\" svg:y=\"([^\"]+)\"', content).groups())\n"), file});
    // 0.1042in is 10 pixels at 96 per inch, and 0.0521in is 5, the same offsets the XLSX anchors
    // carry.
    ASSERT_EQ(parts.exitCode, 0) << parts.errors.toStdString();
    EXPECT_EQ(parts.output.trimmed().split(QLatin1Char('\n')),
              (QStringList{"['Pictures/image1.png']", "True", "2", "('0.1042in', '0.0521in')"}));
    // LibreOffice reads the pictures: its own XLSX of the file has them.
    ASSERT_TRUE(convertWithLibreOffice({file}, QStringLiteral("xlsx"), folder.filePath(QStringLiteral("lo"))));
    const ProgramResult media = runProgram(python, {QStringLiteral("-c"),
        QStringLiteral("import sys, zipfile; print(sum(n.startswith('xl/media/') for n in zipfile.ZipFile(sys.argv[1]).namelist()) > 0)"),
        folder.filePath(QStringLiteral("lo/pictures.xlsx"))});
    EXPECT_EQ(media.output.trimmed(), QStringLiteral("True"));
}

TEST_F(SheetExportTest, TheInvoiceFromTheCommandLineOpensInLibreOfficeInEveryFormat)
{
    if (const QString missing = libreOfficeMissing(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    const QString program = QStringLiteral(LARKSPUR_BINARY_DIR "/larkspur");
    if (!QFile::exists(program))
        GTEST_SKIP() << "the program is not built";
    const struct {
        const char* type;
        const char* file;
        const char* infilter;
    } formats[] = {
        {"0", "invoice.xls", ""},
        {"1", "invoice(1).xls", ""},
        {"4", "invoice.ods", ""},
        {"7", "invoice.csv", "Text - txt - csv (StarCalc):59,34,76,1"},
        {"8", "invoice.dbf", "dBase:34"},
        {"15", "invoice.xlsx", ""},
    };
    const QString output = folder.filePath(QStringLiteral("out"));
    for (const auto& format : formats) {
        // Runs FREXPORTREPORT with the example report, the output folder and an export type
        // number, one run for each row. The file names are the ones each row lists.
        const ProgramResult run = runProgram(program, {QStringLiteral("FREXPORTREPORT"),
                                                       QStringLiteral(LARKSPUR_SOURCE_DIR "/examples/invoice.fr3"), output,
                                                       QLatin1String(format.type)});
        ASSERT_EQ(run.exitCode, 0) << format.type << run.errors.toStdString();
        // One folder each, as LibreOffice names its files after the input.
        const QString converted = folder.filePath(QStringLiteral("csv-") + QLatin1String(format.type));
        ASSERT_TRUE(convertToCsv({QDir(output).filePath(QString::fromUtf8(format.file))}, converted,
                                 QString::fromUtf8(format.infilter)))
            << format.type;
        const QStringList files = QDir(converted).entryList(QDir::Files);
        // Exactly one converted file is expected in each folder, and it is read whatever name
        // LibreOffice gave it.
        ASSERT_EQ(files.size(), 1) << format.type;
        const QString text = fileText(QDir(converted).filePath(files.constFirst()));
        EXPECT_TRUE(text.contains(QStringLiteral("Позиции счёта 00000000000000000000"))) << format.type << text.toStdString();
        // The workbooks hold the prices as numbers in their format, the codes
        // as texts; CSV holds what the report shows, which LibreOffice reads
        // in its own locale.
        const QString row = QByteArray(format.type) == "7"
                                ? QStringLiteral("0;0;\"0,00\";;\"0,00\"")
                                : QStringLiteral("\"00000000000000000000\";\"00000000000000000000\";0.00;;0.00");
        EXPECT_TRUE(text.contains(row)) << format.type << text.toStdString();
    }
}
