// A sheet range to a report page: where the views go, what they take from
// the cells, how the paper grows and how overflowing texts are fitted.
#include "platform/workbook.h"
#include "platform/workbookwriter.h"
#include "reportfile/memoview.h"
#include "reportfile/report.h"
#include "reportfile/reportpage.h"
#include "wizards/excelfitcells.h"
#include "wizards/excelimportpage.h"

#include "excelviews.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>

namespace {

// Numbers are read with English symbols, so 12.5 is expected back as "12.5" whatever the machine's
// locale.
const NumberFormatSymbols kEnglish = NumberFormatSymbols::english();

// A workbook of one sheet that fill writes, opened with our reader.
struct SheetFixture {
    // Declared first, so it is destroyed last, after the workbook opened from its file.
    QTemporaryDir folder;
    std::unique_ptr<Workbook> workbook;
    // Every import adds its page to this one report, and the tests count its pages before and
    // after.
    TfrxReport report;

    // fill gets the writer and its only sheet, named Sheet1.
    explicit SheetFixture(const std::function<void(XlsxWriter&, lxw_worksheet*)>& fill)
    {
        const QString path = folder.filePath(QStringLiteral("sheet.xlsx"));
        {
            XlsxWriter writer(path);
            fill(writer, writer.addSheet("Sheet1"));
        }
        workbook = openWorkbook(path, kEnglish);
    }
    const WorkbookSheet& sheet() const { return workbook->sheet(0); }

    // Only the scale, the accuracy and the width fitting are set, and every other setting keeps
    // its default. The result is the page ImportPage added, or nullptr when it added none.
    TfrxReportPage* import(const WorkbookRange& range, double koef = 1, bool fAccuracy = false, bool fitWidth = false)
    {
        ExcelImportSettings settings;
        settings.koef = koef;
        settings.fAccuracy = fAccuracy;
        settings.fitWidth = fitWidth;
        return ImportPage(report, sheet(), range, settings);
    }
};



// Each call makes a new format with thin lines on the chosen sides only.
lxw_format* borders(XlsxWriter& writer, bool left, bool top, bool right, bool bottom)
{
    lxw_format* format = writer.addFormat();
    if (left) format_set_left(format, LXW_BORDER_THIN);
    if (top) format_set_top(format, LXW_BORDER_THIN);
    if (right) format_set_right(format, LXW_BORDER_THIN);
    if (bottom) format_set_bottom(format, LXW_BORDER_THIN);
    return format;
}

lxw_format* fill(XlsxWriter& writer, lxw_color_t color)
{
    lxw_format* format = writer.addFormat();
    // With a solid pattern the background colour fills the whole cell.
    format_set_pattern(format, LXW_PATTERN_SOLID);
    format_set_bg_color(format, color);
    return format;
}

} // namespace

TEST(ExcelImportPageTest, ACellBecomesAViewOfItsSizeInScaledPoints)
{
    // A cell without set sizes is 48 by 15 points, multiplied by the scale: 48 × 1.3 = 62.4 and 15
    // × 1.3 = 19.5. A scale of 0 gives the same size as 1.
    const struct { double koef; double width; double height; } cases[] = {{1.3, 62.4, 19.5}, {1, 48, 15}, {0, 48, 15}};
    for (const auto& c : cases) {
        SheetFixture fixture([](XlsxWriter&, lxw_worksheet* sheet) { worksheet_write_string(sheet, 0, 0, "Hi", nullptr); });
        // Ranges are given as first row, first column, last row, last column, counted from 1.
        const TfrxReportPage* page = fixture.import({1, 1, 1, 1}, c.koef);
        ASSERT_NE(page, nullptr);
        const auto views = memos(page);
        ASSERT_EQ(views.size(), 1u);
        EXPECT_EQ(views[0]->Left, 0);
        EXPECT_EQ(views[0]->Top, 0);
        EXPECT_NEAR(views[0]->Width, c.width, 1e-9) << c.koef;
        EXPECT_NEAR(views[0]->Height, c.height, 1e-9) << c.koef;
        EXPECT_EQ(shown(views[0]), QStringLiteral("Hi"));
        // The view is a child of the new page, and that page is the report's last.
        EXPECT_EQ(views[0]->Parent(), page);
        EXPECT_EQ(fixture.report.Pages().back(), page);
    }
}

TEST(ExcelImportPageTest, AMergedAreaIsOneViewAtItsFirstCell)
{
    SheetFixture fixture([](XlsxWriter& writer, lxw_worksheet* sheet) {
        worksheet_write_string(sheet, 0, 0, "A1", nullptr);
        // The merge covers B2:D3, so its one view sits at B2 (48, 15) and spans three columns
        // (144) and two rows (30). E2 follows at 4 × 48 = 192.
        worksheet_merge_range(sheet, 1, 1, 2, 3, "Area", borders(writer, true, true, true, true));
        worksheet_write_string(sheet, 1, 4, "E2", nullptr);
    });
    const auto views = memos(fixture.import({1, 1, 3, 5}));
    ASSERT_EQ(views.size(), 3u);
    EXPECT_EQ(shown(views[1]), QStringLiteral("Area"));
    EXPECT_EQ(views[1]->Left, 48);
    EXPECT_EQ(views[1]->Top, 15);
    EXPECT_EQ(views[1]->Width, 144);
    EXPECT_EQ(views[1]->Height, 30);
    EXPECT_EQ(views[1]->Frame.Typ, TfrxFrame::AllSides);
    EXPECT_EQ(shown(views[2]), QStringLiteral("E2"));
    EXPECT_EQ(views[2]->Left, 192);
}

TEST(ExcelImportPageTest, BlankCellsNeedAFullFrameOrAFill)
{
    SheetFixture fixture([](XlsxWriter& writer, lxw_worksheet* sheet) {
        worksheet_write_blank(sheet, 0, 0, borders(writer, true, true, true, true));
        worksheet_write_blank(sheet, 0, 2, borders(writer, true, true, false, true));
        worksheet_write_blank(sheet, 0, 4, fill(writer, 0x00FF80));
        worksheet_write_blank(sheet, 0, 6, fill(writer, 0xFFFFFF));
    });
    // Without accuracy only two cells qualify: A1 with all four lines and E1 with a coloured fill.
    // C1 lacks a right line, and G1's white fill counts as none.
    const auto strict = memos(fixture.import({1, 1, 1, 7}));
    ASSERT_EQ(strict.size(), 2u);
    EXPECT_EQ(strict[0]->Frame.Typ, TfrxFrame::AllSides);
    EXPECT_TRUE(strict[0]->Text().isEmpty());
    EXPECT_EQ(strict[1]->Left, 4 * 48);
    EXPECT_EQ(strict[1]->Color, 0x80FF00); // 0x00BBGGRR
    EXPECT_EQ(strict[1]->Frame.Typ, 0);

    // Any side will do: B1 has the lines its neighbours draw beside it.
    const auto accurate = memos(fixture.import({1, 1, 1, 7}, 1, true));
    // There are four views: A1, B1 between A1's right line and C1's left line, C1 with its own
    // three sides, and E1. D1 touches no line, and G1 still stays out.
    ASSERT_EQ(accurate.size(), 4u);
    EXPECT_EQ(accurate[1]->Frame.Typ, TfrxFrame::ftLeft | TfrxFrame::ftRight);
    EXPECT_EQ(accurate[2]->Frame.Typ, TfrxFrame::ftLeft | TfrxFrame::ftTop | TfrxFrame::ftBottom);
}

TEST(ExcelImportPageTest, ViewsTakeAlignmentFontWrapAndRotation)
{
    SheetFixture fixture([](XlsxWriter& writer, lxw_worksheet* sheet) {
        lxw_format* styled = writer.addFormat();
        format_set_font_name(styled, "Times New Roman");
        format_set_font_size(styled, 12.6);
        format_set_bold(styled);
        format_set_align(styled, LXW_ALIGN_RIGHT);
        format_set_align(styled, LXW_ALIGN_VERTICAL_TOP);
        format_set_text_wrap(styled);
        worksheet_write_string(sheet, 0, 0, "Styled", styled);
        lxw_format* turned = writer.addFormat();
        format_set_rotation(turned, -30);
        format_set_align(turned, LXW_ALIGN_VERTICAL_CENTER);
        worksheet_write_string(sheet, 0, 1, "Turned", turned);
        worksheet_write_number(sheet, 0, 2, 12.5, nullptr);
    });
    const auto views = memos(fixture.import({1, 1, 1, 3}));
    ASSERT_EQ(views.size(), 3u);
    EXPECT_EQ(views[0]->Font().Name, QStringLiteral("Times New Roman"));
    // The size 12.6 comes out as 13, the nearest whole size.
    EXPECT_EQ(views[0]->Font().Size(), 13);
    EXPECT_EQ(views[0]->Font().Style, 1);
    EXPECT_EQ(views[0]->HAlign, TfrxCustomMemoView::haRight);
    EXPECT_EQ(views[0]->VAlign, TfrxCustomMemoView::vaTop);
    EXPECT_TRUE(views[0]->WordWrap);
    // A rotation of −30 degrees becomes 360 − 30 = 330.
    EXPECT_EQ(views[1]->Rotation, 330);
    EXPECT_EQ(views[1]->VAlign, TfrxCustomMemoView::vaCenter);
    EXPECT_FALSE(views[1]->WordWrap);
    // A cell written without a format gets the workbook's default font, Calibri 11.
    EXPECT_EQ(views[1]->Font().Name, QStringLiteral("Calibri"));
    EXPECT_EQ(views[1]->Font().Size(), 11);
    // A number under General alignment stands on the right, as on the sheet.
    EXPECT_EQ(views[2]->HAlign, TfrxCustomMemoView::haRight);
    // With no vertical alignment set, the text sits at the bottom.
    EXPECT_EQ(views[2]->VAlign, TfrxCustomMemoView::vaBottom);
    EXPECT_EQ(shown(views[2]), QStringLiteral("12.5"));
}

TEST(ExcelImportPageTest, PaperGrowsToContentThatDoesNotFit)
{
    SheetFixture fixture([](XlsxWriter&, lxw_worksheet* sheet) { worksheet_write_string(sheet, 0, 0, "x", nullptr); });
    // A 15-point row scaled so that its bottom lies 300 mm below the printable top.
    const double koef = 300 * kPixelsPerMillimetre / 15;
    const TfrxReportPage* grown = fixture.import({1, 1, 1, 1}, koef);
    // The row's bottom lies 300 mm down, so the paper grows to 300 + 22 = 322 mm. The width grows
    // the same way: 48 × 300 / 15 = 960 mm of cell, plus 22.
    EXPECT_NEAR(grown->PaperHeight, 322, 1e-6);
    EXPECT_NEAR(grown->PaperWidth, 48 * koef / kPixelsPerMillimetre + 22, 1e-6);
    // At scale 1 the cell fits, so the page keeps A4, 210 by 297 mm, with a 10 mm left margin.
    const TfrxReportPage* fits = fixture.import({1, 1, 1, 1}, 1);
    EXPECT_EQ(fits->PaperHeight, 297);
    EXPECT_EQ(fits->PaperWidth, 210);
    EXPECT_EQ(fits->LeftMargin, 10);
}

TEST(ExcelImportPageTest, RangesWithoutQualifyingCellsAddNoPage)
{
    SheetFixture fixture([](XlsxWriter&, lxw_worksheet* sheet) { worksheet_write_string(sheet, 4, 2, "only", nullptr); });
    const size_t before = fixture.report.Pages().size();
    // Rows 10 to 12 of columns J to L hold nothing, so no page is added and the result is nullptr.
    EXPECT_EQ(fixture.import({10, 10, 12, 12}), nullptr);
    EXPECT_EQ(fixture.report.Pages().size(), before);
    // The sheet's used range is the one cell C5, and it imports.
    const WorkbookRange used = fixture.sheet().usedRange();
    EXPECT_EQ(used, (WorkbookRange{5, 3, 5, 3}));
    const auto views = memos(fixture.import(used));
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(shown(views[0]), QStringLiteral("only"));
}

TEST(ExcelImportPageTest, HiddenRowsAndColumnsAreLeftOutLikeInPrint)
{
    SheetFixture fixture([](XlsxWriter&, lxw_worksheet* sheet) {
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                worksheet_write_number(sheet, lxw_row_t(row), lxw_col_t(column), row * 3 + column, nullptr);
        // The options hide the row or column, while level and collapse stay 0.
        lxw_row_col_options hide = {1, 0, 0};
        // The zero-based 1 hides row 2 here and column B below.
        worksheet_set_row_opt(sheet, 1, 15, nullptr, &hide);
        worksheet_set_column_opt(sheet, 1, 1, 8.43, nullptr, &hide);
    });
    const auto views = memos(fixture.import({1, 1, 3, 3}));
    QStringList texts;
    for (const TfrxMemoView* view : views)
        texts << shown(view);
    // Of the numbers row × 3 + column, only those outside row 2 and column B remain: 0, 2, 6 and
    // 8.
    EXPECT_EQ(texts, (QStringList{"0", "2", "6", "8"}));
    // C1 moves left into B's place at 48, and A3 moves up into row 2's place at 15.
    EXPECT_EQ(views[1]->Left, 48);
    EXPECT_EQ(views[2]->Top, 15);
}

TEST(ExcelImportPageTest, LandscapeSheetsGiveLandscapePages)
{
    SheetFixture fixture([](XlsxWriter&, lxw_worksheet* sheet) {
        worksheet_write_string(sheet, 0, 0, "x", nullptr);
        worksheet_set_landscape(sheet);
    });
    const TfrxReportPage* page = fixture.import({1, 1, 1, 1});
    EXPECT_EQ(page->Orientation, TfrxReportPage::poLandscape);
    // Landscape swaps A4's sides to 297 by 210 mm.
    EXPECT_EQ(page->PaperWidth, 297);
    EXPECT_EQ(page->PaperHeight, 210);
}

TEST(ExcelImportPageTest, OverflowingTextsAreMarkedAndFitted)
{
    SheetFixture fixture([](XlsxWriter& writer, lxw_worksheet* sheet) {
        // A1's text runs to the right, and D3's right-aligned text runs to the left. The marks "r"
        // and "l" tell which way each view overflows.
        worksheet_write_string(sheet, 0, 0, "a text much wider than its cell", nullptr);
        lxw_format* right = writer.addFormat();
        format_set_align(right, LXW_ALIGN_RIGHT);
        worksheet_write_string(sheet, 2, 3, "right aligned and long", right);
    });
    const auto marked = memos(fixture.import({1, 1, 3, 4}));
    ASSERT_EQ(marked.size(), 2u);
    EXPECT_EQ(marked[0]->TagStr, QStringLiteral("r"));
    EXPECT_EQ(marked[1]->TagStr, QStringLiteral("l"));

    // With width fitting, A1 stretches to 190 mm, as nothing stands to its right. D3 stretches
    // left to the page edge: Left 0 and width 4 × 48 = 192, up to D's right side. Both marks are
    // cleared once the texts are fitted.
    const auto fitted = memos(fixture.import({1, 1, 3, 4}, 1, false, true));
    EXPECT_NEAR(fitted[0]->Width, 190 * kPixelsPerMillimetre, 1e-6);
    EXPECT_TRUE(fitted[0]->TagStr.isEmpty());
    EXPECT_EQ(fitted[1]->Left, 0);
    EXPECT_EQ(fitted[1]->Width, 4 * 48);
    EXPECT_TRUE(fitted[1]->TagStr.isEmpty());
}

TEST(ExcelImportPageTest, AStopBeforeTheFirstCellAddsNothing)
{
    // The monitor reports a stop from the start, so no cell is imported.
    struct Stopped final : ExcelImportMonitor {
        void beforeCell(int, int) override {}
        void showCell(const QString&, const QString&) override {}
        bool isCancelled() const override { return true; }
    } monitor;
    SheetFixture fixture([](XlsxWriter&, lxw_worksheet* sheet) { worksheet_write_string(sheet, 0, 0, "x", nullptr); });
    const size_t before = fixture.report.Pages().size();
    // The monitor is passed to ImportPage directly, after default settings.
    EXPECT_EQ(ImportPage(fixture.report, fixture.sheet(), {1, 1, 1, 1}, ExcelImportSettings(), &monitor), nullptr);
    EXPECT_EQ(fixture.report.Pages().size(), before);
}

namespace {

// A page with views at the given left edges and texts, one row high.
struct FitPage {
    // The report is declared before page, so it exists when page's initializer creates the child.
    TfrxReport report;
    TfrxReportPage* page = report.CreateChild<TfrxReportPage>();
    FitPage() { page->SetDefaults(); }
    // Views are 20 high, and mark goes into TagStr, where fitCells looks for "r" or "l".
    TfrxMemoView* add(double left, double width, const char* text, const char* mark, double top = 0)
    {
        auto* memo = page->CreateChild<TfrxMemoView>();
        memo->SetBounds(left, top, width, 20);
        memo->SetText(QString::fromLatin1(text));
        memo->TagStr = QString::fromLatin1(mark);
        return memo;
    }
};

} // namespace

TEST(FitCellsTest, TextsRunningIntoEachOtherShareTheSpanByTheirLengths)
{
    // The span runs from the left view's left side to the right view's right side, 0 to 150, and
    // is shared by text length. With 10 and 5 letters the left view gets 150 × 10 / 15 = 100, so
    // the right one starts at 100.
    const struct { const char* left; const char* right; double share; } cases[] = {
        {"aaaaaaaaaa", "bbbbb", 2.0 / 3},
        {"aaaaa", "bbbbb", 0.5},
        {"aaaaa", "bbbbbbbbbbbbbbb", 0.25},
    };
    for (const auto& c : cases) {
        FitPage fit;
        TfrxMemoView* r = fit.add(0, 50, c.left, "r");
        TfrxMemoView* n = fit.add(100, 50, c.right, "l");
        fitCells(*fit.page);
        EXPECT_NEAR(r->Width, 150 * c.share, 1e-9) << c.left << " " << c.right;
        EXPECT_NEAR(n->Left, 150 * c.share, 1e-9);
        EXPECT_NEAR(n->Left + n->Width, 150, 1e-9);
        EXPECT_GT(n->Width, 0);
    }
}

TEST(FitCellsTest, TextsStopAtTheirNeighbourAndViewsBesideThemAreNoNeighbours)
{
    FitPage fit;
    TfrxMemoView* r = fit.add(0, 50, "long text", "r");
    // This unmarked view at 200 is on r's row, so r grows up to it, to a width of 200.
    fit.add(200, 50, "", "");
    fit.add(70, 50, "", "", 40); // lower: not beside r
    TfrxMemoView* l = fit.add(400, 50, "long text", "l");
    fitCells(*fit.page);
    EXPECT_EQ(r->Width, 200);
    // l grows left until it reaches the right side of the view at 200, which is 200 + 50 = 250.
    // Its own right side stays at 450, giving a width of 200.
    EXPECT_EQ(l->Left, 250);
    EXPECT_EQ(l->Width, 200);
    // Running left into another view, the mark stays.
    EXPECT_EQ(l->TagStr, QStringLiteral("l"));
    EXPECT_TRUE(r->TagStr.isEmpty());
}
