/*
 * Tests the report object model without files: which attributes one saved element holds for a memo
 * in default and changed states, how new objects get names, how fonts pass from parent to child,
 * how objects and pages are found and listed, and where page defaults come from. Most tests build
 * a small tree with CreateChild and read back one element through savedLine from the helpers. A
 * few load a template with loadBytes, with a RecordingReporter attached so that messages can be
 * checked. TfrxPrinterInfo::SetCurrent is static, so the test that installs a printer removes it
 * again before it checks anything.
 */
#include "reporthelpers.h"

#include "reportfile/bands.h"
#include "reportfile/dataset.h"
#include "reportfile/memoview.h"
#include "reportfile/reportpage.h"
#include "reportfile/views.h"

#include <gtest/gtest.h>

namespace {

// One memo on a master data band on a page. Members are initialised in declaration order, so
// report exists before page, page before band and band before memo. The constructor fixes the
// bounds at 1, 2, 3, 4 and the text at "x", so every test starts from a known line.
struct MemoOnBand
{
    TfrxReport report;
    TfrxReportPage* page = report.CreateChild<TfrxReportPage>();
    TfrxMasterData* band = page->CreateChild<TfrxMasterData>();
    TfrxMemoView* memo = band->CreateChild<TfrxMemoView>();
    MemoOnBand()
    {
        memo->SetBounds(1, 2, 3, 4);
        memo->SetText(QStringLiteral("x"));
    }
    // Looks up the saved element by the memo's generated name, which is Memo1 here because it is
    // the first memo in the report.
    QString line() { return savedLine(report, memo->Name()); }
};

TEST(ReportModelTest, NewMemoWritesOnlyGeometryHintAndText)
{
    MemoOnBand m;
    // Apart from geometry and text, a new memo writes only ShowHint="False". Every other attribute
    // at its default value is left out.
    EXPECT_EQ(m.line(), QStringLiteral(R"(<TfrxMemoView Name="Memo1" Left="1" Top="2" Width="3" Height="4" ShowHint="False" Text="x"/>)"));
}

TEST(ReportModelTest, FontIsWrittenOnlyWithoutParentFont)
{
    MemoOnBand m;
    // With ParentFont off, the memo writes the whole font as five Font.* attributes plus
    // ParentFont="False". The font values are the ones it had inherited.
    m.memo->SetParentFont(false);
    EXPECT_TRUE(m.line().contains(QStringLiteral(R"(Font.Charset="1" Font.Color="0" Font.Height="-13" Font.Name="Arial" Font.Style="0")")));
    EXPECT_TRUE(m.line().contains(QStringLiteral(R"(ParentFont="False")")));
}

// One row of the parameterised test. name becomes the test's suffix, change is applied to the
// fixture's memo, written must appear in the saved line and absent must not.
struct MemoAttributeCase
{
    const char* name;
    std::function<void(TfrxMemoView&)> change;
    const char* written; // expected in the line, or empty
    const char* absent;  // must not be in the line, or empty
};

class MemoAttributeTest : public ::testing::TestWithParam<MemoAttributeCase>
{
};

TEST_P(MemoAttributeTest, WritesAsTheFormatSays)
{
    MemoOnBand m;
    GetParam().change(*m.memo);
    const QString line = m.line();
    // Only the first character is tested, so an empty string skips the check. The pointer itself
    // must not be null.
    if (*GetParam().written) {
        EXPECT_TRUE(line.contains(QString::fromUtf8(GetParam().written))) << line.toStdString();
    }
    if (*GetParam().absent) {
        EXPECT_FALSE(line.contains(QString::fromUtf8(GetParam().absent))) << line.toStdString();
    }
}

// The rows pair a change with what it writes. A frame of type 15 writes Frame.Typ, and an
// untouched memo writes none. Frame.SetWidth(2) writes Frame.Width and no per-side attribute,
// while a width set on the left line alone writes only Frame.LeftLine.Width. "<,>" delimiters are
// written as character references. A highlight that is only made Active is not written at all, but
// one with a condition writes its font colour 255. The Veltra format writes a FormatStr of "%g"
// beside it, and a later SetFormatStr drops VeltraFormatStr.
INSTANTIATE_TEST_SUITE_P(Memo, MemoAttributeTest,
    ::testing::Values(
        MemoAttributeCase{"AllSides", [](TfrxMemoView& v) { v.Frame.Typ = 15; }, R"(Frame.Typ="15")", ""},
        MemoAttributeCase{"NoSides", [](TfrxMemoView&) {}, "", "Frame.Typ"},
        MemoAttributeCase{"LineFollowsFrameWidth", [](TfrxMemoView& v) { v.Frame.SetWidth(2); }, R"(Frame.Width="2")", "LeftLine"},
        MemoAttributeCase{"LineOwnWidth", [](TfrxMemoView& v) { v.Frame.LeftLine.Width = 3; }, R"(Frame.LeftLine.Width="3")", "Frame.Width"},
        MemoAttributeCase{"AngleDelimiters", [](TfrxMemoView& v) { v.ExpressionDelimiters = QStringLiteral("<,>"); },
            R"(ExpressionDelimiters="&#60;,&#62;")", ""},
        MemoAttributeCase{"SquareDelimiters", [](TfrxMemoView&) {}, "", "ExpressionDelimiters"},
        MemoAttributeCase{"GapX", [](TfrxMemoView& v) { v.GapX = 3; }, R"(GapX="3")", "GapY"},
        MemoAttributeCase{"BlankHighlight", [](TfrxMemoView& v) { v.Highlight.edit().Active = true; }, "", "Highlight"},
        MemoAttributeCase{"Highlight", [](TfrxMemoView& v) { v.Highlight.edit().Condition = QStringLiteral("1=1"); },
            R"(Highlight.Font.Color="255")", ""},
        MemoAttributeCase{"VeltraFormat", [](TfrxMemoView& v) { v.DisplayFormat.edit().SetVeltraFormatStr(QStringLiteral("N2")); },
            R"(DisplayFormat.FormatStr="%g" DisplayFormat.VeltraFormatStr="N2")", ""},
        MemoAttributeCase{"FormatClearsVeltra", [](TfrxMemoView& v) {
                // The Veltra format is set first, so that the following SetFormatStr has something
                // to clear.
                v.DisplayFormat.edit().SetVeltraFormatStr(QStringLiteral("N2"));
                v.DisplayFormat.edit().SetFormatStr(QStringLiteral("%2.2f"));
            }, R"(DisplayFormat.FormatStr="%2.2f")", "VeltraFormatStr"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The template's version string is replaced with 2.0 before loading. The model still reports and
// writes 4.15.10, and the load raises no message.
TEST(ReportModelTest, AnyVersionReadsAsCurrent)
{
    TfrxReport report;
    RecordingReporter reporter;
    report.SetErrorReporter(&reporter);
    loadBytes(report, templateText(QString()).replace("4.15.10", "2.0"));
    EXPECT_EQ(report.Version(), QStringLiteral("4.15.10"));
    EXPECT_TRUE(saveBytes(report).contains(R"(<TfrxReport Version="4.15.10")"));
    EXPECT_TRUE(report.Errors().isEmpty());
}

// For a landscape page with width 123 and height 45.5, both numbers are written exactly as given,
// in that order, next to PaperSize="9". They are not swapped and not replaced by the paper size's
// own dimensions.
TEST(ReportModelTest, LandscapeA4KeepsStoredPaperSizes)
{
    TfrxReport report;
    auto* page = report.CreateChild<TfrxReportPage>();
    page->Orientation = TfrxReportPage::poLandscape;
    page->PaperWidth = 123;
    page->PaperHeight = 45.5;
    EXPECT_TRUE(savedLine(report, QStringLiteral("Page1"))
                    .startsWith(QStringLiteral(R"(<TfrxReportPage Name="Page1" Orientation="poLandscape" PaperWidth="123" PaperHeight="45.5" PaperSize="9")")));
}

// Trace: the first memo is Memo1 and the second Memo2. Renaming the first to MEMO3 frees 1, so the
// third memo gets Memo1. For the fourth, 2 is taken and 3 counts as taken by MEMO3, which differs
// only in case, so it gets Memo4.
TEST(ReportModelTest, GeneratedNamesTakeTheSmallestFreeNumber)
{
    TfrxReport report;
    auto* page = report.CreateChild<TfrxReportPage>();
    auto* band = page->CreateChild<TfrxMasterData>();
    auto* first = band->CreateChild<TfrxMemoView>();
    auto* second = band->CreateChild<TfrxMemoView>();
    first->SetName(QStringLiteral("MEMO3"));
    auto* third = band->CreateChild<TfrxMemoView>();
    auto* fourth = band->CreateChild<TfrxMemoView>();
    EXPECT_EQ(page->Name(), QStringLiteral("Page1"));
    EXPECT_EQ(band->Name(), QStringLiteral("MasterData1"));
    EXPECT_EQ(second->Name(), QStringLiteral("Memo2"));
    EXPECT_EQ(third->Name(), QStringLiteral("Memo1"));
    EXPECT_EQ(fourth->Name(), QStringLiteral("Memo4"));
}

// BaseName drops the Tfrx prefix and a trailing View. TfrxReportPage becomes Page, but
// TfrxDataPage keeps DataPage.
TEST(ReportModelTest, BaseNamesDropTfrxAndView)
{
    // An immediately invoked lambda fills the vector, because unique_ptr cannot be copied out of
    // an initializer list.
    const std::vector<std::pair<std::unique_ptr<TfrxComponent>, const char*>> cases = [] {
        std::vector<std::pair<std::unique_ptr<TfrxComponent>, const char*>> v;
        v.emplace_back(std::make_unique<TfrxMemoView>(), "Memo");
        v.emplace_back(std::make_unique<TfrxMasterData>(), "MasterData");
        v.emplace_back(std::make_unique<TfrxReportPage>(), "Page");
        v.emplace_back(std::make_unique<TfrxDataPage>(), "DataPage");
        v.emplace_back(std::make_unique<TfrxBarCodeView>(), "BarCode");
        v.emplace_back(std::make_unique<TfrxUserDataSet>(), "UserDataSet");
        return v;
    }();
    for (const auto& [object, base] : cases)
        EXPECT_EQ(object->BaseName(), QString::fromLatin1(base));
}

// Page at size 20 gives Height -27 on a memo that follows its parent, and size 8 gives -11. A
// later SetFont on the page reaches the following memo, which turns bold. The memo with its own
// font keeps height -11 and style 0.
TEST(ReportModelTest, FontFollowsTheParentWhileParentFontIsOn)
{
    TfrxReport report;
    auto* page = report.CreateChild<TfrxReportPage>();
    TFont big;
    big.SetSize(20);
    page->SetParentFont(false);
    page->SetFont(big);
    auto* band = page->CreateChild<TfrxMasterData>();
    auto* own = band->CreateChild<TfrxMemoView>();
    auto* follows = band->CreateChild<TfrxMemoView>();
    EXPECT_EQ(follows->Font().Height, -27);
    own->SetParentFont(false);
    TFont small;
    small.SetSize(8);
    own->SetFont(small);
    TFont bold = big;
    bold.Style = 1;
    page->SetFont(bold);
    EXPECT_EQ(follows->Font().Style, 1);
    EXPECT_EQ(own->Font().Height, -11);
    EXPECT_EQ(own->Font().Style, 0);
}

// FindObject matches names regardless of case and returns nullptr for an unknown name. AllObjects
// goes depth first, so the first page's band and memo come before the second page, and the report
// itself is not in the list.
TEST(ReportModelTest, FindObjectIgnoresCaseAndAllObjectsIsTreeOrder)
{
    TfrxReport report;
    auto* page = report.CreateChild<TfrxReportPage>();
    auto* band = page->CreateChild<TfrxMasterData>();
    auto* memo = band->CreateChild<TfrxMemoView>();
    auto* page2 = report.CreateChild<TfrxReportPage>();
    EXPECT_EQ(report.FindObject(QStringLiteral("mEmO1")), memo);
    EXPECT_EQ(report.FindObject(QStringLiteral("none")), nullptr);
    const std::vector<TfrxComponent*> expected{page, band, memo, page2};
    EXPECT_EQ(report.AllObjects(), expected);
}

// Stub printer with a fixed default paper of size 8, 420 by 297. Its last value, 1, is what the
// test later sees as poLandscape.
class A3Landscape : public TfrxPrinterInfo
{
public:
    std::optional<TfrxPrinterPaper> DefaultPaper() const override { return TfrxPrinterPaper{8, 420, 297, 1}; }
};

// Without a current printer, SetDefaults gives PaperSize 9, 210 by 297, portrait and margins of
// 10. With the stub installed, size, width and orientation come from it. The stub is a local
// object, so it is unset straight after use; otherwise later tests would reach a dangling pointer.
TEST(ReportModelTest, SetDefaultsUsesThePrinterOrA4)
{
    TfrxReportPage page;
    page.SetDefaults();
    EXPECT_EQ(page.PaperSize, 9);
    EXPECT_EQ(page.PaperWidth, 210);
    EXPECT_EQ(page.PaperHeight, 297);
    EXPECT_EQ(page.Orientation, TfrxReportPage::poPortrait);
    EXPECT_EQ(page.LeftMargin, 10);
    EXPECT_EQ(page.BottomMargin, 10);
    A3Landscape printer;
    TfrxPrinterInfo::SetCurrent(&printer);
    page.SetDefaults();
    TfrxPrinterInfo::SetCurrent(nullptr);
    EXPECT_EQ(page.PaperSize, 8);
    EXPECT_EQ(page.PaperWidth, 420);
    EXPECT_EQ(page.Orientation, TfrxReportPage::poLandscape);
}

// After loading a template with a single report page, Pages() holds two entries. The data page,
// named DataPage1, is at index 0.
TEST(ReportModelTest, PagesListsTheDataPageFirst)
{
    TfrxReport report;
    RecordingReporter reporter;
    report.SetErrorReporter(&reporter);
    loadBytes(report, templateText(QStringLiteral(R"(<TfrxReportPage Name="P"/>)")));
    ASSERT_EQ(report.Pages().size(), 2u);
    EXPECT_EQ(report.Pages()[0], report.DataPage());
    EXPECT_EQ(report.DataPage()->Name(), QStringLiteral("DataPage1"));
}

// Sides of a frame find their frame by their place in it: in any view, in a
// copy, and none for a line of its own.
TEST(ReportModelTest, FrameSidesKnowTheirFrame)
{
    // Each of the four sides resolves to the frame it sits in. A copied frame's sides resolve to
    // the copy, not to the original, and a line that stands alone has no frame.
    TfrxMemoView memo;
    const TfrxFrame* frame = &memo.Frame;
    const TfrxFrameLine* sides[] = {&memo.Frame.LeftLine, &memo.Frame.TopLine, &memo.Frame.RightLine, &memo.Frame.BottomLine};
    for (const TfrxFrameLine* side : sides)
        EXPECT_EQ(side->Frame(), frame);
    const TfrxFrame copy(memo.Frame);
    EXPECT_EQ(copy.BottomLine.Frame(), &copy);
    EXPECT_EQ(TfrxFrameLine().Frame(), nullptr);

    // With a frame width of 2 and a top line width of 3, both are written, frame width first and
    // the side's own width right after it.
    MemoOnBand m;
    m.memo->Frame.SetWidth(2);
    m.memo->Frame.TopLine.Width = 3;
    EXPECT_TRUE(m.line().contains(QStringLiteral(R"(Frame.Width="2" Frame.TopLine.Width="3")"))) << m.line().toStdString();
}

// Seldom set texts take no storage while empty and read as ordinary texts.
TEST(ReportModelTest, SeldomSetTextsReadAsTexts)
{
    // An empty CompactString reads as a null QString. It converts to QString through a const
    // object too. A copy keeps its text after the original is cleared, so clearing one does not
    // change the other.
    TfrxMemoView memo;
    EXPECT_TRUE(memo.URL.isEmpty());
    EXPECT_EQ(memo.URL.toString(), QString());
    memo.URL = QStringLiteral("https://example.org");
    const TfrxMemoView* same = &memo;
    const QString read = same->URL;
    EXPECT_EQ(read, QStringLiteral("https://example.org"));
    CompactString copied = memo.URL;
    memo.URL = QString();
    EXPECT_TRUE(memo.URL.isEmpty());
    EXPECT_EQ(copied, QStringLiteral("https://example.org"));
    EXPECT_NE(copied, memo.URL);
}

} // namespace
