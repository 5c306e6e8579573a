// Our xlsx reader on workbooks the tests write: sheets and their
// visibility, cell texts and formats, merged areas, borders, fills and
// colours, sizes of rows and columns, page breaks and page setup; and
// damaged files, which give a clear error.
#include "platform/workbook.h"
#include "workbookwriter.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

const NumberFormatSymbols kEnglish = NumberFormatSymbols::english();

// Three sheets, the second hidden: the first holds the cases below.
QString writeSampleWorkbook(const QTemporaryDir& folder)
{
    const QString path = folder.filePath(QStringLiteral("sample.xlsx"));
    // The writer saves the file when close() is called below. Its result is checked, so a failed
    // write shows up here and not as odd results from the reader.
    XlsxWriter writer(path);
    lxw_worksheet* data = writer.addSheet("Данные");
    lxw_worksheet* hidden = writer.addSheet("Скрытый");
    lxw_worksheet* third = writer.addSheet("Third");
    // The reader is expected to report sheet(1) as not visible.
    worksheet_hide(hidden);

    lxw_format* title = writer.addFormat();
    format_set_bold(title);
    format_set_italic(title);
    format_set_font_name(title, "Arial");
    format_set_font_size(title, 14);
    // libxlsxwriter counts rows and columns from zero and the reader counts from one, so A1,
    // written at (0, 0), is read back as cell(1, 1).
    worksheet_write_string(data, 0, 0, "Заголовок", title);

    lxw_format* framed = writer.addFormat();
    format_set_border(framed, LXW_BORDER_THIN);
    format_set_align(framed, LXW_ALIGN_CENTER);
    format_set_align(framed, LXW_ALIGN_VERTICAL_CENTER);
    // Rows 1 to 2 and columns 1 to 3, counted from zero, make B2:D3, which is read back as
    // WorkbookRange{2, 2, 3, 4}.
    worksheet_merge_range(data, 1, 1, 2, 3, "Merged", framed);

    lxw_format* money = writer.addFormat();
    format_set_num_format(money, "#,##0.00");
    format_set_align(money, LXW_ALIGN_RIGHT);
    worksheet_write_number(data, 3, 0, 1234.5, money);

    lxw_format* date = writer.addFormat();
    format_set_num_format(date, "dd.mm.yyyy");
    // The serial 45000 gets a day.month.year format, and the reader is expected to turn it into a
    // date text.
    worksheet_write_number(data, 3, 1, 45000, date);

    lxw_format* red = writer.addFormat();
    format_set_pattern(red, LXW_PATTERN_SOLID);
    format_set_bg_color(red, 0xFF0000);
    format_set_text_wrap(red);
    // A solid red fill, wrapped text and a 45-degree rotation all go on one blank cell, which is
    // read back as cell(5, 3).
    format_set_rotation(red, 45);
    worksheet_write_blank(data, 4, 2, red);

    lxw_format* lower = writer.addFormat();
    format_set_bottom(lower, LXW_BORDER_DOUBLE);
    // Zero-based row 5 holds a text, a blank B6 with a double bottom border, and a boolean in C6
    // that reads as TRUE.
    worksheet_write_string(data, 5, 0, "above", nullptr);
    worksheet_write_blank(data, 5, 1, lower);
    worksheet_write_boolean(data, 5, 2, 1, nullptr);

    // Column B is 20 characters wide; every other column keeps the default width.
    worksheet_set_column(data, 1, 1, 20, nullptr);
    // The first field of lxw_row_col_options hides the column or row it is passed with.
    lxw_row_col_options hide = {1, 0, 0};
    worksheet_set_column_opt(data, 5, 5, 8.43, nullptr, &hide);
    worksheet_set_row(data, 4, 30, nullptr);
    worksheet_set_row_opt(data, 6, 15, nullptr, &hide);
    // The text at E20 makes row 20 and column 5 the far corner of the used range.
    worksheet_write_string(data, 19, 4, "end", nullptr);
    // The page-break list ends at a zero entry, so only the break at 10 is written.
    lxw_row_t breaks[] = {10, 0};
    worksheet_set_h_pagebreaks(data, breaks);
    worksheet_set_landscape(data);

    lxw_rich_string_tuple bold = {title, const_cast<char*>("Rich ")};
    lxw_rich_string_tuple plain = {nullptr, const_cast<char*>("text")};
    // The run list ends in nullptr, and the reader joins the runs into the one text "Rich text".
    lxw_rich_string_tuple* rich[] = {&bold, &plain, nullptr};
    worksheet_write_rich_string(data, 7, 0, rich, nullptr);

    worksheet_write_string(hidden, 0, 0, "x", nullptr);
    // The single number at C5 makes that one cell the whole used range of the third sheet.
    worksheet_write_number(third, 4, 2, 7, nullptr);
    EXPECT_TRUE(writer.close());
    return path;
}

} // namespace

TEST(XlsxWorkbookTest, ListsEverySheetWithItsVisibility)
{
    QTemporaryDir folder;
    const auto workbook = openWorkbook(writeSampleWorkbook(folder), kEnglish);
    ASSERT_EQ(workbook->sheetCount(), 3);
    EXPECT_EQ(workbook->sheet(0).name(), QStringLiteral("Данные"));
    EXPECT_TRUE(workbook->sheet(0).isVisible());
    EXPECT_FALSE(workbook->sheet(1).isVisible());
    EXPECT_EQ(workbook->sheet(2).name(), QStringLiteral("Third"));
}

TEST(XlsxWorkbookTest, UsedRangeCoversValuesFormatsAndMergesAndMayBeOneCell)
{
    QTemporaryDir folder;
    const auto workbook = openWorkbook(writeSampleWorkbook(folder), kEnglish);
    // The range runs from A1 to E20, the cell that holds the last value.
    EXPECT_EQ(workbook->sheet(0).usedRange(), (WorkbookRange{1, 1, 20, 5}));
    EXPECT_EQ(workbook->sheet(2).usedRange(), (WorkbookRange{5, 3, 5, 3}));
}

TEST(XlsxWorkbookTest, CellsGiveTextsFontsAlignmentAndFormats)
{
    QTemporaryDir folder;
    const auto workbook = openWorkbook(writeSampleWorkbook(folder), kEnglish);
    const WorkbookSheet& sheet = workbook->sheet(0);
    const WorkbookCell title = sheet.cell(1, 1);
    EXPECT_EQ(title.text, QStringLiteral("Заголовок"));
    EXPECT_EQ(title.kind, WorkbookValueKind::Text);
    EXPECT_EQ(title.fontName, QStringLiteral("Arial"));
    EXPECT_EQ(title.fontSize, 14);
    EXPECT_TRUE(title.bold);
    EXPECT_TRUE(title.italic);
    // No alignment was set for the title, so the reader gives the general horizontal and bottom
    // vertical defaults.
    EXPECT_EQ(title.horizontalAlignment, xl::General);
    EXPECT_EQ(title.verticalAlignment, xl::Bottom);

    const WorkbookCell money = sheet.cell(4, 1);
    EXPECT_EQ(money.text, QStringLiteral("1,234.50"));
    EXPECT_EQ(money.number, 1234.5);
    EXPECT_EQ(money.horizontalAlignment, xl::Right);
    EXPECT_EQ(sheet.cell(4, 2).text, QStringLiteral("15.03.2023"));
    EXPECT_EQ(sheet.cell(6, 3).text, QStringLiteral("TRUE"));
    EXPECT_EQ(sheet.cell(8, 1).text, QStringLiteral("Rich text"));
    // C5 has formats but no value, so its text is empty and its kind is Empty.
    EXPECT_EQ(sheet.cell(5, 3).text, QString());
    EXPECT_EQ(sheet.cell(5, 3).kind, WorkbookValueKind::Empty);
    // A cell far outside the written area still gets the workbook's default font.
    EXPECT_EQ(sheet.cell(100, 100).fontName, QStringLiteral("Calibri"));
}

TEST(XlsxWorkbookTest, MergedAreasBordersAndFills)
{
    QTemporaryDir folder;
    const auto workbook = openWorkbook(writeSampleWorkbook(folder), kEnglish);
    const WorkbookSheet& sheet = workbook->sheet(0);
    const WorkbookRange merged{2, 2, 3, 4};
    EXPECT_TRUE(sheet.isMerged(3, 3));
    EXPECT_FALSE(sheet.isMerged(1, 1));
    // Any cell inside the merge, here D3, gives the whole area, while an unmerged cell gives a
    // one-cell area.
    EXPECT_EQ(sheet.mergeArea(3, 4), merged);
    EXPECT_EQ(sheet.mergeArea(1, 1), (WorkbookRange{1, 1, 1, 1}));
    // The thin border set on the merge is expected on all four outer edges of the area.
    for (WorkbookEdge edge : {EdgeLeft, EdgeTop, EdgeRight, EdgeBottom}) {
        EXPECT_EQ(sheet.areaEdge(merged, edge).lineStyle, xl::Continuous) << edge;
        EXPECT_EQ(sheet.areaEdge(merged, edge).weight, xl::Thin) << edge;
    }
    const WorkbookCell centred = sheet.cell(2, 2);
    EXPECT_EQ(centred.horizontalAlignment, xl::Center);
    EXPECT_EQ(centred.verticalAlignment, xl::Center);

    const WorkbookCell red = sheet.cell(5, 3);
    EXPECT_EQ(red.fillColorIndex, 1);
    EXPECT_EQ(red.fillPattern, 1);
    EXPECT_EQ(red.fillRgb, 0xFF0000u);
    EXPECT_TRUE(red.wrapText);
    EXPECT_EQ(red.orientation, 45);
    // A1 has no fill and no rotation, so both come back as the xl defaults.
    EXPECT_EQ(sheet.cell(1, 1).fillColorIndex, xl::None);
    EXPECT_EQ(sheet.cell(1, 1).orientation, xl::Horizontal);

    // The double line under B6 is the top edge of B7 too.
    EXPECT_EQ(sheet.cell(6, 2).borders[EdgeBottom].lineStyle, xl::Double);
    EXPECT_EQ(sheet.cell(7, 2).borders[EdgeTop].lineStyle, xl::Double);
    // Only the shared edge carries over; B7's left edge stays without a line.
    EXPECT_FALSE(sheet.cell(7, 2).borders[EdgeLeft].isLine());
}

TEST(XlsxWorkbookTest, SizesOfRowsAndColumnsInPoints)
{
    QTemporaryDir folder;
    const auto workbook = openWorkbook(writeSampleWorkbook(folder), kEnglish);
    const WorkbookSheet& sheet = workbook->sheet(0);
    // Calibri 11: a digit is 7 pixels; the default column 64 pixels, 20 characters 145.
    EXPECT_DOUBLE_EQ(sheet.columnWidth(1), 48);
    // 145 pixels at 0.75 points per pixel gives 108.75 points, and the 64-pixel default gives 48.
    EXPECT_DOUBLE_EQ(sheet.columnWidth(2), 108.75);
    EXPECT_DOUBLE_EQ(sheet.columnLeft(3), 48 + 108.75);
    // Column F was hidden, so its width is zero even though 8.43 characters were set.
    EXPECT_DOUBLE_EQ(sheet.columnWidth(6), 0);
    EXPECT_TRUE(sheet.isColumnHidden(6));
    // The left of G adds columns A, C, D and E at 48 each, B at 108.75 and the hidden F at 0.
    EXPECT_DOUBLE_EQ(sheet.columnLeft(7), 48 * 4 + 108.75);
    EXPECT_DOUBLE_EQ(sheet.rowHeight(1), 15);
    EXPECT_DOUBLE_EQ(sheet.rowHeight(5), 30);
    // Rows 1 to 4 at the default 15 points plus row 5 at 30 give 90 in all.
    EXPECT_DOUBLE_EQ(sheet.rowTop(6), 15 * 4 + 30);
    EXPECT_TRUE(sheet.isRowHidden(7));
    // Rows 1 to 4 and row 6 at 15 each, row 5 at 30 and the hidden row 7 at 0 give 105.
    EXPECT_DOUBLE_EQ(sheet.rowTop(8), 15 * 5 + 30);
}

TEST(XlsxWorkbookTest, PageBreaksAndOrientation)
{
    QTemporaryDir folder;
    const auto workbook = openWorkbook(writeSampleWorkbook(folder), kEnglish);
    // The first sheet has the one row break set on it and no column breaks.
    EXPECT_EQ(workbook->sheet(0).rowBreaks(), std::vector<int>{10});
    EXPECT_TRUE(workbook->sheet(0).columnBreaks().empty());
    EXPECT_EQ(workbook->sheet(0).orientation(), xl::Landscape);
    EXPECT_EQ(workbook->sheet(2).orientation(), xl::Portrait);
}

TEST(XlsxWorkbookTest, ThemeAndIndexedColoursResolveToRgb)
{
    // This styles part is one libxlsxwriter does not write. It holds fills by theme colour, by
    // theme colour with a tint, and by indexed colour, which style indexes 1 to 3 reach through
    // fillId 2 to 4.
    const QByteArray styles =
        "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
        "<fills count=\"5\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/></fill>"
        "<fill><patternFill patternType=\"solid\"><fgColor theme=\"4\"/></patternFill></fill>"
        "<fill><patternFill patternType=\"solid\"><fgColor theme=\"4\" tint=\"0.79998168889431442\"/></patternFill></fill>"
        "<fill><patternFill patternType=\"solid\"><fgColor indexed=\"22\"/></patternFill></fill></fills>"
        "<borders count=\"1\"><border/></borders>"
        "<cellXfs count=\"4\"><xf/><xf fillId=\"2\"/><xf fillId=\"3\"/><xf fillId=\"4\"/></cellXfs></styleSheet>";
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("colours.xlsx"));
    // A1 to C1 use those three styles, and D1 is an inline string that ends in the _x000D_ escape.
    ASSERT_TRUE(writeZipParts(path, minimalWorkbookParts(
        "<row r=\"1\"><c r=\"A1\" s=\"1\"/><c r=\"B1\" s=\"2\"/><c r=\"C1\" s=\"3\"/>"
        "<c r=\"D1\" t=\"inlineStr\"><is><t>line_x000D_</t></is></c></row>", styles)));
    const auto workbook = openWorkbook(path, kEnglish);
    const WorkbookSheet& sheet = workbook->sheet(0);
    EXPECT_EQ(sheet.cell(1, 1).fillRgb, 0x4472C4u); // accent 1 of the Office theme
    // A tint near 0.8 moves the theme colour most of the way toward white.
    EXPECT_EQ(sheet.cell(1, 2).fillRgb, 0xDAE3F3u); // lightened by 80 %
    EXPECT_EQ(sheet.cell(1, 3).fillRgb, 0xC0C0C0u);
    // The escape is expected to be turned into a carriage return.
    EXPECT_EQ(sheet.cell(1, 4).text, QStringLiteral("line\r"));
}

TEST(XlsxWorkbookTest, DamagedFilesGiveAnErrorThatNamesTheFile)
{
    QTemporaryDir folder;
    const QString text = folder.filePath(QStringLiteral("notes.xlsx"));
    ASSERT_TRUE(writeFileBytes(text, "just text"));
    const QString noSheets = folder.filePath(QStringLiteral("empty.xlsx"));
    // This zip has only a workbook part, and that part lists no sheets.
    ASSERT_TRUE(writeZipParts(noSheets, {{"xl/workbook.xml", "<workbook><sheets/></workbook>"}}));
    const QString badSheet = folder.filePath(QStringLiteral("badsheet.xlsx"));
    // The sheet XML is cut short inside a cell, so the sheet part cannot be parsed.
    auto parts = minimalWorkbookParts("<row><c");
    ASSERT_TRUE(writeZipParts(badSheet, parts));

    // Plain text, a workbook without sheets and a missing path must each throw on open, with the
    // file name in the message.
    for (const QString& path : {text, noSheets, folder.filePath(QStringLiteral("missing.xlsx"))}) {
        try {
            openWorkbook(path, kEnglish);
            ADD_FAILURE() << path.toStdString();
        } catch (const WorkbookError& error) {
            EXPECT_TRUE(error.message().contains(QFileInfo(path).fileName())) << error.what();
        }
    }
    const auto workbook = openWorkbook(badSheet, kEnglish);
    // The damaged sheet does not stop the open; the error only comes when that sheet is asked for.
    EXPECT_THROW(workbook->sheet(0), WorkbookError);
}

TEST(XlsxWorkbookTest, CellsOutOfOrderOrOutsideTheSheetAreSortedOrLeftOut)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("order.xlsx"));
    // Row 3 comes before row 1, XFE1 lies past the last column, A0 names row zero, and one cell
    // has no reference.
    ASSERT_TRUE(writeZipParts(path, minimalWorkbookParts(
        "<row r=\"3\"><c r=\"B3\"><v>2</v></c></row><row r=\"1\"><c r=\"A1\"><v>1</v></c>"
        "<c r=\"XFE1\"><v>9</v></c><c r=\"A0\"><v>9</v></c><c><v>5</v></c></row>")));
    const auto workbook = openWorkbook(path, kEnglish);
    const WorkbookSheet& sheet = workbook->sheet(0);
    EXPECT_EQ(sheet.cell(3, 2).text, QStringLiteral("2"));
    EXPECT_EQ(sheet.cell(1, 1).text, QStringLiteral("1"));
    // The cells past the last column and at row zero do not widen the range.
    EXPECT_EQ(sheet.usedRange(), (WorkbookRange{1, 1, 3, 2}));
}

TEST(XlsxWorkbookTest, ReaderNamesItselfAndItsVersion)
{
    EXPECT_EQ(workbookReaderVersion(), QStringLiteral("Larkspur xlsx reader 1.0"));
}

TEST(WorkbookOpenTest, OtherFormatsWithoutLibreOfficeSayWhatToInstall)
{
    QTemporaryDir folder;
    const QString xls = folder.filePath(QStringLiteral("old.xls"));
    // Eight fixed signature bytes and zero padding make 512 bytes in all, a file meant to be taken
    // as xls.
    ASSERT_TRUE(writeFileBytes(xls, QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(504, '\0')));
    const QString ods = folder.filePath(QStringLiteral("calc.ods"));
    // The zip's only part is the mimetype entry of a spreadsheet document.
    ASSERT_TRUE(writeZipParts(ods, {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}}));

    // No program on the path: LibreOffice is not found, whether or not it is installed.
    const QByteArray path = qgetenv("PATH");
    // PATH is pointed at the temporary folder, which holds no programs, and is put back after the
    // loop.
    qputenv("PATH", folder.path().toLocal8Bit());
    const struct { QString file; const char* format; } cases[] = {{xls, "xls"}, {ods, "ods"}};
    for (const auto& c : cases) {
        try {
            openWorkbook(c.file, kEnglish);
            ADD_FAILURE() << c.format;
        } catch (const WorkbookError& error) {
            // The message is expected to name the format and the package to install.
            EXPECT_TRUE(error.message().contains(QLatin1String(c.format))) << error.what();
            EXPECT_TRUE(error.message().contains(QStringLiteral("libreoffice-calc-nogui"))) << error.what();
        }
    }
    qputenv("PATH", path);
}
