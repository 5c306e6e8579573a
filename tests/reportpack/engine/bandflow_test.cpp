// Pages, page bands, title and summary, data bands flowing onto new pages.

#include "enginetestsupport.h"

#include <gtest/gtest.h>

namespace {

// Hands the one data set, or null when a test needs none, to prepareReport as a one-element list.
std::unique_ptr<PreparedReport> prepare(const QString& pages, const TableDataSet* data = nullptr)
{
    return prepareReport(pages, {data});
}

} // namespace

// 100 rows of height 20 go between a 40-high page header and a 30-high footer, so the split is 48
// + 48 + 4.
TEST(BandFlowTest, RowsFillPagesBetweenPageHeaderAndFooter)
{
    // The field N of these rows counts from 1, which is why the Number memo reads 49 on page 2 and
    // 100 at the end.
    TableDataSet data(QStringLiteral("Rows"), numberedRows(100));
    const auto prepared = prepare(pageText(
        bandText(QStringLiteral("TfrxPageHeader"), QStringLiteral("PageHeader1"), 0, 40)
        + bandText(QStringLiteral("TfrxMasterData"), QStringLiteral("MasterData1"), 60, 20, QStringLiteral("DataSetName=\"Rows\""),
                   memoText(QStringLiteral("Number"), fieldText(QStringLiteral("Rows"), QStringLiteral("N"))))
        + bandText(QStringLiteral("TfrxPageFooter"), QStringLiteral("PageFooter1"), 200, 30)),
        &data);
    ASSERT_TRUE(prepared->result);
    // Joining the error list puts every engine message into the failure output, not just the first
    // one.
    EXPECT_TRUE(prepared->report->Errors().isEmpty()) << prepared->report->Errors().join(u'\n').toStdString();
    const auto& pages = prepared->pages.pages;
    // (1046.9 - 40 - 30) / 20 = 48 rows fit on a page.
    ASSERT_EQ(pages.size(), 3u);
    // Expected MasterData1 count per page, indexed like pages; the three values add up to the 100
    // rows.
    const int rows[] = {48, 48, 4};
    for (size_t i = 0; i < pages.size(); ++i) {
        EXPECT_EQ(pages[i].countOf(QStringLiteral("MasterData1")), rows[i]) << "page " << i;
        ASSERT_NE(pages[i].band(QStringLiteral("PageHeader1")), nullptr);
        EXPECT_DOUBLE_EQ(pages[i].band(QStringLiteral("PageHeader1"))->Top, 0);
        ASSERT_NE(pages[i].band(QStringLiteral("PageFooter1")), nullptr);
        // The footer's design Top of 200 is ignored: it sits at the page bottom, at the printable
        // height minus its own height of 30. The tolerance absorbs the fraction in 1046.9.
        EXPECT_NEAR(pages[i].band(QStringLiteral("PageFooter1"))->Top, a4PrintableHeight() - 30, 0.001);
    }
    // Data bands start right under the header at 40, not at their design Top of 60, and stack by
    // height: 40, then 60.
    EXPECT_DOUBLE_EQ(pages[0].band(QStringLiteral("MasterData1"), 0)->Top, 40);
    EXPECT_DOUBLE_EQ(pages[0].band(QStringLiteral("MasterData1"), 1)->Top, 60);
    EXPECT_EQ(pages[1].texts(QStringLiteral("Number")).first(), QStringLiteral("49"));
    EXPECT_EQ(pages[2].texts(QStringLiteral("Number")).last(), QStringLiteral("100"));
    // One pass and one finish: a report that does not ask for two passes is laid out once.
    EXPECT_EQ(prepared->pages.passes, 1);
    EXPECT_EQ(prepared->pages.finished, 1);
}

// The same bands are laid out under two page settings; only the order of the title and the page
// header changes.
TEST(BandFlowTest, TitleAndSummaryFrameTheData)
{
    // pageAttributes is spliced into the page element as given; order is the expected band
    // sequence on the one page.
    struct Case
    {
        const char* pageAttributes;
        QStringList order;
    };
    // The default puts the title above the page header; TitleBeforeHeader="False" swaps them.
    // Data, summary and footer keep their places in both cases.
    const Case cases[] = {
        {"", {"ReportTitle1", "PageHeader1", "MasterData1", "MasterData1", "ReportSummary1", "PageFooter1"}},
        {"TitleBeforeHeader=\"False\"",
         {"PageHeader1", "ReportTitle1", "MasterData1", "MasterData1", "ReportSummary1", "PageFooter1"}},
    };
    for (const Case& c : cases) {
        TableDataSet data(QStringLiteral("Rows"), numberedRows(2));
        const auto prepared = prepare(pageText(
            bandText(QStringLiteral("TfrxReportTitle"), QStringLiteral("ReportTitle1"), 0, 30)
            + bandText(QStringLiteral("TfrxPageHeader"), QStringLiteral("PageHeader1"), 40, 20)
            + bandText(QStringLiteral("TfrxMasterData"), QStringLiteral("MasterData1"), 80, 20, QStringLiteral("DataSetName=\"Rows\""))
            + bandText(QStringLiteral("TfrxReportSummary"), QStringLiteral("ReportSummary1"), 120, 25)
            + bandText(QStringLiteral("TfrxPageFooter"), QStringLiteral("PageFooter1"), 200, 30),
            QString::fromLatin1(c.pageAttributes)), &data);
        ASSERT_EQ(prepared->pages.pages.size(), 1u);
        EXPECT_EQ(prepared->pages.pages[0].order(), c.order) << c.pageAttributes;
        const TfrxBand* summary = prepared->pages.pages[0].band(QStringLiteral("ReportSummary1"));
        ASSERT_NE(summary, nullptr);
        // In both orders the summary follows 30 of title, 20 of header and two rows of 20: 30 + 20
        // + 40 = 90.
        EXPECT_DOUBLE_EQ(summary->Top, 90);
    }
}

// 120 rows: page 1 has no header, so 1016.9 / 20 gives 50 rows; page 2 has both bands, 976.9 / 20
// gives 48; the last 22 rows go to page 3, which has no footer.
TEST(BandFlowTest, PageHeaderAndFooterSkipFirstAndLastPageWhenAsked)
{
    TableDataSet data(QStringLiteral("Rows"), numberedRows(120));
    const auto prepared = prepare(pageText(
        bandText(QStringLiteral("TfrxPageHeader"), QStringLiteral("PageHeader1"), 0, 40, QStringLiteral("PrintOnFirstPage=\"False\""))
        + bandText(QStringLiteral("TfrxMasterData"), QStringLiteral("MasterData1"), 60, 20, QStringLiteral("DataSetName=\"Rows\""))
        + bandText(QStringLiteral("TfrxPageFooter"), QStringLiteral("PageFooter1"), 200, 30, QStringLiteral("PrintOnLastPage=\"False\""))),
        &data);
    const auto& pages = prepared->pages.pages;
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0].countOf(QStringLiteral("PageHeader1")), 0);
    EXPECT_EQ(pages[1].countOf(QStringLiteral("PageHeader1")), 1);
    EXPECT_EQ(pages[0].countOf(QStringLiteral("PageFooter1")), 1);
    EXPECT_EQ(pages[2].countOf(QStringLiteral("PageFooter1")), 0);
    // With the header left off page 1, the first row moves up to the top edge.
    EXPECT_DOUBLE_EQ(pages[0].band(QStringLiteral("MasterData1"))->Top, 0);
}

// Three rows of 20 end at 60, so a sticky footer sits at 60 instead of at the page bottom.
TEST(BandFlowTest, StickFooterFollowsTheLastBand)
{
    TableDataSet data(QStringLiteral("Rows"), numberedRows(3));
    const auto prepared = prepare(pageText(
        bandText(QStringLiteral("TfrxMasterData"), QStringLiteral("MasterData1"), 60, 20, QStringLiteral("DataSetName=\"Rows\""))
        + bandText(QStringLiteral("TfrxPageFooter"), QStringLiteral("PageFooter1"), 200, 30, QStringLiteral("StickFooter=\"True\""))),
        &data);
    ASSERT_EQ(prepared->pages.pages.size(), 1u);
    EXPECT_DOUBLE_EQ(prepared->pages.pages[0].band(QStringLiteral("PageFooter1"))->Top, 60);
}

TEST(BandFlowTest, RowCountPrintsRowsWithoutDataSet)
{
    // RowCount with no DataSetName prints the band that many times; [Line] numbers the prints 1 to
    // 5.
    const auto prepared = prepare(pageText(bandText(QStringLiteral("TfrxMasterData"), QStringLiteral("MasterData1"), 0, 20,
                                                    QStringLiteral("RowCount=\"5\""),
                                                    memoText(QStringLiteral("Line"), QStringLiteral("[Line]")))));
    ASSERT_EQ(prepared->pages.pages.size(), 1u);
    EXPECT_EQ(prepared->pages.pages[0].texts(QStringLiteral("Line")),
              QStringList({"1", "2", "3", "4", "5"}));
}

// A billion rows would run for days: the run stops at the page limit, says
// so, keeps the pages made and reports failure.
TEST(BandFlowTest, RunawayReportStopsAtThePageLimit)
{
    EngineServices services;
    // With StartNewPage every row opens a page, so the limit of 3 is reached on the fourth row
    // long before the count runs out.
    services.pageLimit = 3;
    const auto prepared = prepareReport(pageText(bandText(QStringLiteral("TfrxMasterData"), QStringLiteral("MasterData1"), 0, 20,
                                                          QStringLiteral("RowCount=\"1000000000\" StartNewPage=\"True\""))),
                                        {}, QString(), services);
    // The result is false, yet the three pages made so far are kept and the error list holds just
    // the one message.
    EXPECT_FALSE(prepared->result);
    EXPECT_EQ(prepared->pages.pages.size(), 3u);
    EXPECT_EQ(prepared->report->Errors(), QStringList{QStringLiteral("The report stopped at the page limit of 3 pages")});
}

TEST(BandFlowTest, StartNewPageBeginsEachRowOnItsOwnPage)
{
    TableDataSet data(QStringLiteral("Rows"), numberedRows(3));
    // The header memo shows field N, which tells which record the header was printed for.
    const auto prepared = prepare(pageText(
        bandText(QStringLiteral("TfrxPageHeader"), QStringLiteral("PageHeader1"), 0, 40,
                 QString(), memoText(QStringLiteral("Head"), fieldText(QStringLiteral("Rows"), QStringLiteral("N"))))
        + bandText(QStringLiteral("TfrxMasterData"), QStringLiteral("MasterData1"), 60, 20,
                   QStringLiteral("DataSetName=\"Rows\" StartNewPage=\"True\""))),
        &data);
    const auto& pages = prepared->pages.pages;
    // Three rows, each forced onto a fresh page, give exactly three pages and no empty leading
    // page.
    ASSERT_EQ(pages.size(), 3u);
    for (size_t i = 0; i < pages.size(); ++i) {
        EXPECT_EQ(pages[i].countOf(QStringLiteral("MasterData1")), 1);
        // The page header of a new page already sees the record that starts it.
        EXPECT_EQ(pages[i].texts(QStringLiteral("Head")), QStringList(QString::number(i + 1)));
    }
}

// MasterData2 is invisible but has PrintChildIfInvisible, so only its child prints. Tops:
// MasterData1 at 0, Child1 at 20, MasterData1 at 30, Child1 at 50, then Child2 at 60, because the
// invisible band takes no height.
TEST(BandFlowTest, ChildBandsFollowTheirParent)
{
    TableDataSet data(QStringLiteral("Rows"), numberedRows(2));
    const auto prepared = prepare(pageText(
        bandText(QStringLiteral("TfrxMasterData"), QStringLiteral("MasterData1"), 0, 20,
                 QStringLiteral("DataSetName=\"Rows\" Child=\"Child1\""))
        + bandText(QStringLiteral("TfrxChild"), QStringLiteral("Child1"), 40, 10)
        + bandText(QStringLiteral("TfrxMasterData"), QStringLiteral("MasterData2"), 80, 20,
                   QStringLiteral("RowCount=\"1\" Visible=\"False\" Child=\"Child2\" PrintChildIfInvisible=\"True\""))
        + bandText(QStringLiteral("TfrxChild"), QStringLiteral("Child2"), 120, 15)),
        &data);
    ASSERT_EQ(prepared->pages.pages.size(), 1u);
    EXPECT_EQ(prepared->pages.pages[0].order(),
              QStringList({"MasterData1", "Child1", "MasterData1", "Child1", "Child2"}));
    EXPECT_DOUBLE_EQ(prepared->pages.pages[0].band(QStringLiteral("Child2"))->Top, 60);
}

TEST(BandFlowTest, SeveralReportPagesFollowEachOther)
{
    // Each design page has one title, so what shows on an output page tells which design pages
    // printed there.
    const QString first = pageText(bandText(QStringLiteral("TfrxReportTitle"), QStringLiteral("Title1"), 0, 30), QString(),
                                   QStringLiteral("Page1"));
    const QString second = pageText(bandText(QStringLiteral("TfrxReportTitle"), QStringLiteral("Title2"), 0, 30), QString(),
                                    QStringLiteral("Page2"));
    const QString onPrevious = pageText(bandText(QStringLiteral("TfrxReportTitle"), QStringLiteral("Title3"), 0, 30),
                                        QStringLiteral("PrintOnPreviousPage=\"True\""), QStringLiteral("Page3"));
    // Page3 has PrintOnPreviousPage, so it continues on Page2's output page instead of opening a
    // third one.
    const auto prepared = prepare(first + second + onPrevious);
    const auto& pages = prepared->pages.pages;
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].order(), QStringList({"Title1"}));
    EXPECT_EQ(pages[1].order(), QStringList({"Title2", "Title3"}));
    // Title3 is placed under Title2, at 30, which is Title2's height.
    EXPECT_DOUBLE_EQ(pages[1].band(QStringLiteral("Title3"))->Top, 30);
    // source points back at the design page that opened the output page; Page3 adds no page of its
    // own.
    EXPECT_EQ(pages[0].source->Name(), QStringLiteral("Page1"));
    EXPECT_EQ(pages[1].source->Name(), QStringLiteral("Page2"));
}

// Two page columns of 95 mm: rows fill the left column, then continue at the top of the right one.
TEST(BandFlowTest, PageColumnsFillLeftToRight)
{
    TableDataSet data(QStringLiteral("Rows"), numberedRows(60));
    const auto prepared = prepare(pageText(
        bandText(QStringLiteral("TfrxMasterData"), QStringLiteral("MasterData1"), 0, 40, QStringLiteral("DataSetName=\"Rows\"")),
        QStringLiteral("Columns=\"2\" ColumnWidth=\"95\" ColumnPositions.Text=\"0&#13;&#10;95\"")),
        &data);
    const auto& pages = prepared->pages.pages;
    // 26 rows of 40 fit in a column of 1046.9.
    ASSERT_EQ(pages.size(), 2u);
    // 26 rows per column times 2 columns gives 52 rows; the other 8 of the 60 rows go to page 2.
    EXPECT_EQ(pages[0].countOf(QStringLiteral("MasterData1")), 52);
    EXPECT_DOUBLE_EQ(pages[0].band(QStringLiteral("MasterData1"), 25)->Left, 0);
    // Row 26 is the first in the second column. Its Left is the 95 mm column position converted to
    // pixels at 96 per inch: 95 * 96 / 25.4, about 359.06.
    EXPECT_NEAR(pages[0].band(QStringLiteral("MasterData1"), 26)->Left, 95 * 96 / 25.4, 0.001);
    EXPECT_DOUBLE_EQ(pages[0].band(QStringLiteral("MasterData1"), 26)->Top, 0);
}

// Band columns use ColumnWidth and ColumnGap as given, with no millimetre conversion. Each step is
// 200 + 10 = 210. The fourth row wraps to a new line at the band height of 30.
TEST(BandFlowTest, DataBandColumnsPlaceRowsSideBySide)
{
    TableDataSet data(QStringLiteral("Rows"), numberedRows(5));
    const auto prepared = prepare(pageText(bandText(QStringLiteral("TfrxMasterData"), QStringLiteral("MasterData1"), 0, 30,
                                                    QStringLiteral("DataSetName=\"Rows\" Columns=\"3\" ColumnWidth=\"200\" ColumnGap=\"10\""))),
                                  &data);
    const auto& page = prepared->pages.pages.at(0);
    const double lefts[] = {0, 210, 420, 0, 210};
    const double tops[] = {0, 0, 0, 30, 30};
    for (int i = 0; i < 5; ++i) {
        EXPECT_DOUBLE_EQ(page.band(QStringLiteral("MasterData1"), i)->Left, lefts[i]) << i;
        EXPECT_DOUBLE_EQ(page.band(QStringLiteral("MasterData1"), i)->Top, tops[i]) << i;
    }
}

TEST(BandFlowTest, EmptyReportGivesNoPageAndFalse)
{
    RecordingPreviewPages pages;
    TfrxReport report;
    // A report with no pages makes no pages and reports failure.
    EXPECT_FALSE(PrepareReport(report, pages));
    EXPECT_EQ(pages.Count(), 0);
}

TEST(BandFlowTest, TerminatedStopsPreparing)
{
    // 1000 rows of 20 would fill about 20 pages, so an early stop is easy to see.
    TableDataSet data(QStringLiteral("Rows"), numberedRows(1000));
    auto report = loadReport(pageText(bandText(QStringLiteral("TfrxMasterData"), QStringLiteral("MasterData1"), 0, 20,
                                               QStringLiteral("DataSetName=\"Rows\""))));
    // loadReport does no data binding, unlike prepare, so the data set is attached by hand before
    // preparing.
    data.attach(*report);
    // The engine reads the flag through the pointer in services; the progress callback sets it.
    std::atomic_bool terminated = false;
    EngineServices services;
    services.terminated = &terminated;
    int calls = 0;
    // progress runs once per finished page. Setting the flag at page 2 means no third page is
    // recorded, and the callback is not run again.
    services.progress = [&](int pages) {
        ++calls;
        if (pages == 2)
            terminated = true;
    };
    RecordingPreviewPages pages;
    EXPECT_FALSE(PrepareReport(*report, pages, services));
    EXPECT_EQ(pages.Count(), 2);
    EXPECT_EQ(calls, 2);
}

TEST(BandFlowTest, PageWithoutRowsIsLeftOutUnlessPrintIfEmpty)
{
    // Page2's only data band reads an empty data set, so the page has nothing but its header.
    for (const bool printIfEmpty : {true, false}) {
        TableDataSet empty(QStringLiteral("Empty"), {});
        const auto prepared = prepare(
            pageText(bandText(QStringLiteral("TfrxReportTitle"), QStringLiteral("Title1"), 0, 30), QString(), QStringLiteral("Page1"))
                + pageText(bandText(QStringLiteral("TfrxPageHeader"), QStringLiteral("PageHeader2"), 0, 30)
                               + bandText(QStringLiteral("TfrxMasterData"), QStringLiteral("MasterData2"), 40, 20,
                                          QStringLiteral("DataSetName=\"Empty\"")),
                           printIfEmpty ? QString() : QStringLiteral("PrintIfEmpty=\"False\""), QStringLiteral("Page2")),
            &empty);
        // A page without rows still prints by default. PrintIfEmpty="False" drops it, which leaves
        // just Page1.
        EXPECT_EQ(prepared->pages.pages.size(), printIfEmpty ? 2u : 1u);
        // The logical page numbers must stay one for each recorded page, even when a page is
        // dropped.
        EXPECT_EQ(prepared->pages.logicalNumbers.size(), prepared->pages.pages.size());
    }
}

TEST(BandFlowTest, PageOverADataSetPrintsOncePerRecord)
{
    TableDataSet data(QStringLiteral("Rows"), numberedRows(3));
    // DataSetName on the page itself repeats the whole page once for each record, so the title
    // prints three times.
    const auto prepared = prepare(pageText(bandText(QStringLiteral("TfrxReportTitle"), QStringLiteral("Title1"), 0, 30, QString(),
                                                    memoText(QStringLiteral("Number"), fieldText(QStringLiteral("Rows"), QStringLiteral("N")))),
                                           QStringLiteral("DataSetName=\"Rows\"")),
                                  &data);
    ASSERT_EQ(prepared->pages.pages.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(prepared->pages.pages[static_cast<size_t>(i)].texts(QStringLiteral("Number")), QStringList(QString::number(i + 1)));
}

TEST(BandFlowTest, ChildBandsLinkedInACirclePrintOnce)
{
    // Child1 and Child2 name each other. Each one prints once and the chain stops, so the layout
    // does not loop.
    const auto prepared = prepare(pageText(
        bandText(QStringLiteral("TfrxMasterData"), QStringLiteral("MasterData1"), 0, 20, QStringLiteral("RowCount=\"1\" Child=\"Child1\""))
        + bandText(QStringLiteral("TfrxChild"), QStringLiteral("Child1"), 40, 10, QStringLiteral("Child=\"Child2\""))
        + bandText(QStringLiteral("TfrxChild"), QStringLiteral("Child2"), 80, 10, QStringLiteral("Child=\"Child1\""))));
    ASSERT_EQ(prepared->pages.pages.size(), 1u);
    EXPECT_EQ(prepared->pages.pages[0].order(), QStringList({"MasterData1", "Child1", "Child2"}));
}

TEST(BandFlowTest, SubreportPrintsItsPageInsideTheBand)
{
    // Each of the two MasterData1 rows carries a subreport view that prints Page2, whose Inner
    // band has three rows.
    const auto prepared = prepare(
        pageText(bandText(QStringLiteral("TfrxMasterData"), QStringLiteral("MasterData1"), 0, 20, QStringLiteral("RowCount=\"2\""),
                          QStringLiteral("<TfrxSubreport Name=\"Subreport1\" Left=\"100\" Top=\"5\" Width=\"300\" Height=\"10\" Page=\"Page2\"/>")),
                 QString(), QStringLiteral("Page1"))
        + pageText(bandText(QStringLiteral("TfrxMasterData"), QStringLiteral("Inner"), 0, 10, QStringLiteral("RowCount=\"3\"")),
                   QString(), QStringLiteral("Page2")));
    ASSERT_EQ(prepared->pages.pages.size(), 1u);
    const RecordedPage& page = prepared->pages.pages[0];
    // Page2 does not get an output page of its own: its rows are inserted inline after each
    // MasterData1 print.
    EXPECT_EQ(page.order(), QStringList({"MasterData1", "Inner", "Inner", "Inner", "MasterData1", "Inner", "Inner", "Inner"}));
    // Inner rows start at the view's offset inside the band: Top 5 and Left 100.
    EXPECT_DOUBLE_EQ(page.band(QStringLiteral("Inner"), 0)->Top, 5);
    EXPECT_DOUBLE_EQ(page.band(QStringLiteral("Inner"), 0)->Left, 100);
    // The band grew to fit its subreport: 5 + 3 × 10 = 35. That is why the second MasterData1
    // starts at 35, not at 20.
    EXPECT_DOUBLE_EQ(page.band(QStringLiteral("MasterData1"), 1)->Top, 35);
    EXPECT_DOUBLE_EQ(page.band(QStringLiteral("MasterData1"), 1)->Left, 0);
    // The subreport view itself prints nothing.
    EXPECT_EQ(page.band(QStringLiteral("MasterData1"))->ObjectCount(), 0);
}
