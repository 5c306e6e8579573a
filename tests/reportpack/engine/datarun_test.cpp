// Data bands over data sets: master and detail levels, groups, headers and
// footers, aggregates, keeping bands together, the outline.

#include "enginetestsupport.h"

#include "datarefs/fakedatasets.h"

#include <gtest/gtest.h>

namespace {

// Wraps the bands in one report page and binds each listed data set.
std::unique_ptr<PreparedReport> prepare(const QString& pageContent, std::initializer_list<const TableDataSet*> data)
{
    return prepareReport(pageText(pageContent), data);
}

// Takes Latin-1 class and band names so the tests can pass plain literals.
QString band(const char* className, const char* name, double top, double height, const QString& attributes = QString(),
             const QString& views = QString())
{
    return bandText(QString::fromLatin1(className), QString::fromLatin1(name), top, height, attributes, views);
}

// Three orders with Id and Customer fields; Id is what OrderLines uses to pick lines.
std::vector<QVariantMap> orderRows()
{
    return {{{"Id", 1}, {"Customer", "Ann"}}, {{"Id", 2}, {"Customer", "Bob"}}, {{"Id", 3}, {"Customer", "Cid"}}};
}

// Lines of orders 1 and 3; order 2 has none. The detail data set follows the
// master's current record through its events.
class OrderLines
{
public:
    // orders must outlive this object, because OnFirst reads the master's current Id through it
    // each time the detail restarts.
    explicit OrderLines(const TableDataSet& orders)
    {
        m_lines = {{1, "apple", 2}, {1, "pear", 3}, {3, "plum", 4}};
        m_dataSet = std::make_unique<TfrxUserDataSet>();
        m_dataSet->SetName(QStringLiteral("Lines"));
        m_dataSet->SetUserName(QStringLiteral("Lines"));
        // The detail is restarted for each master row. This reads the master's Id at that moment
        // and moves to that order's first line; for order 2, next returns the end, so there are no
        // records.
        m_dataSet->OnFirst = [this, &orders] {
            QVariant id;
            orders.dataSet()->OnGetValue(QStringLiteral("Id"), id);
            m_order = id.toInt();
            m_index = next(0);
        };
        // Skips lines of other orders, so the detail only ever walks lines of the current order.
        m_dataSet->OnNext = [this] { m_index = next(m_index + 1); };
        m_dataSet->OnCheckEOF = [this](bool& eof) { eof = m_index >= m_lines.size(); };
        m_dataSet->OnGetValue = [this](const QString& field, QVariant& value) {
            // Past the end the value is left as it came in, so no out-of-range line is read.
            if (m_index >= m_lines.size())
                return;
            const Line& line = m_lines[m_index];
            if (field == u"Item")
                value = QString::fromLatin1(line.item);
            else if (field == u"Qty")
                value = line.quantity;
        };
    }
    TfrxUserDataSet* dataSet() const { return m_dataSet.get(); }

private:
    struct Line
    {
        int order;
        const char* item;
        int quantity;
    };
    size_t next(size_t from) const
    {
        while (from < m_lines.size() && m_lines[from].order != m_order)
            ++from;
        return from;
    }
    std::vector<Line> m_lines;
    int m_order = 0;
    size_t m_index = 0;
    // The report's DataSets gets only the raw pointer, so each test declares OrderLines before the
    // report that uses it.
    std::unique_ptr<TfrxUserDataSet> m_dataSet;
};

} // namespace

// Bob's order has no lines. By default a master row whose detail is empty is left out;
// PrintIfDetailEmpty keeps it.
TEST(DataRunTest, DetailRowsFollowEachMasterRow)
{
    struct Case
    {
        const char* masterAttributes;
        QStringList customers;
    };
    const Case cases[] = {
        {"", {"Ann", "Cid"}},
        {"PrintIfDetailEmpty=\"True\"", {"Ann", "Bob", "Cid"}},
    };
    for (const Case& c : cases) {
        TableDataSet orders(QStringLiteral("Orders"), orderRows());
        OrderLines lines(orders);
        auto prepared = std::make_unique<PreparedReport>();
        prepared->report = loadReport(pageText(
            band("TfrxMasterData", "MasterData1", 0, 20,
                 QStringLiteral("DataSetName=\"Orders\" ") + QString::fromLatin1(c.masterAttributes),
                 memoText(QStringLiteral("Customer"), fieldText(QStringLiteral("Orders"), QStringLiteral("Customer"))))
            + band("TfrxDetailData", "DetailData1", 40, 16, QStringLiteral("DataSetName=\"Lines\""),
                   memoText(QStringLiteral("Item"), QStringLiteral("[Line]. ") + fieldText(QStringLiteral("Lines"), QStringLiteral("Item"))))
            + band("TfrxFooter", "Footer1", 80, 16, QString(),
                   memoText(QStringLiteral("Total"), QStringLiteral("[SUM(&#60;Lines.&#34;Qty&#34;&#62;)]")))));
        orders.attach(*prepared->report);
        // Lines is added after attach, so both data sets can be found by name when the template's
        // references are resolved.
        prepared->report->DataSets.Add(lines.dataSet());
        ASSERT_TRUE(PrepareReport(*prepared->report, prepared->pages));
        EXPECT_TRUE(prepared->report->Errors().isEmpty()) << prepared->report->Errors().join(u'\n').toStdString();
        EXPECT_EQ(prepared->texts(QStringLiteral("Customer")), c.customers);
        // [Line] counts within the detail and restarts for each master row: Ann gets 1, 2 and Cid
        // gets 1.
        EXPECT_EQ(prepared->texts(QStringLiteral("Item")), QStringList({"1. apple", "2. pear", "1. plum"}));
        // The detail footer closes the details of each master row.
        EXPECT_EQ(prepared->texts(QStringLiteral("Total")), QStringList({"5", "4"}));
    }
}

// Over N = 1, 2, 3 the footer expects COUNT 3, SUM 6, AVG 2, MIN 1 and MAX 3.
TEST(DataRunTest, HeaderAndFooterFrameTheRows)
{
    TableDataSet rows(QStringLiteral("Rows"), numberedRows(3));
    const auto prepared = prepare(
        band("TfrxHeader", "Header1", 0, 20)
            + band("TfrxMasterData", "MasterData1", 30, 20, QStringLiteral("DataSetName=\"Rows\""))
            + band("TfrxFooter", "Footer1", 60, 20, QString(),
                   memoText(QStringLiteral("Stats"), QStringLiteral("[COUNT(MasterData1)] [SUM(&#60;Rows.&#34;N&#34;&#62;)] "
                                                                    "[AVG(&#60;Rows.&#34;N&#34;&#62;)] [MIN(&#60;Rows.&#34;N&#34;&#62;)] "
                                                                    "[MAX(&#60;Rows.&#34;N&#34;&#62;)]"))),
        {&rows});
    EXPECT_EQ(prepared->order(), QStringList({"Header1", "MasterData1", "MasterData1", "MasterData1", "Footer1"}));
    EXPECT_EQ(prepared->texts(QStringLiteral("Stats")), QStringList("3 6 2 1 3"));
}

TEST(DataRunTest, FooterAfterEachFollowsEveryRow)
{
    TableDataSet rows(QStringLiteral("Rows"), numberedRows(2));
    // FooterAfterEach prints the footer after every row instead of once at the end.
    const auto prepared = prepare(band("TfrxMasterData", "MasterData1", 30, 20, QStringLiteral("DataSetName=\"Rows\" FooterAfterEach=\"True\""))
                                      + band("TfrxFooter", "Footer1", 60, 20),
                                  {&rows});
    EXPECT_EQ(prepared->order(), QStringList({"MasterData1", "Footer1", "MasterData1", "Footer1"}));
}

// CityHeader's condition has no angle brackets and StreetHeader's has them; both forms must group.
TEST(DataRunTest, NestedGroupsOpenAndCloseOnConditionChanges)
{
    std::vector<QVariantMap> data = {
        {{"City", "Kazan"}, {"Street", "A"}, {"Sum", 1}}, {{"City", "Kazan"}, {"Street", "A"}, {"Sum", 2}},
        {{"City", "Kazan"}, {"Street", "B"}, {"Sum", 4}}, {{"City", "Omsk"}, {"Street", "B"}, {"Sum", 8}},
    };
    TableDataSet rows(QStringLiteral("Rows"), data);
    const auto prepared = prepare(
        band("TfrxGroupHeader", "CityHeader", 0, 20, QStringLiteral("Condition=\"Rows.&#34;City&#34;\""),
             memoText(QStringLiteral("City"), fieldText(QStringLiteral("Rows"), QStringLiteral("City"))))
            + band("TfrxGroupHeader", "StreetHeader", 30, 20, QStringLiteral("Condition=\"&#60;Rows.&#34;Street&#34;&#62;\""))
            + band("TfrxMasterData", "MasterData1", 60, 20, QStringLiteral("DataSetName=\"Rows\""),
                   memoText(QStringLiteral("Line"), QStringLiteral("[Line]/[Line#]")))
            + band("TfrxGroupFooter", "StreetFooter", 90, 20, QString(),
                   memoText(QStringLiteral("StreetSum"), QStringLiteral("[SUM(&#60;Rows.&#34;Sum&#34;&#62;)]")))
            + band("TfrxGroupFooter", "CityFooter", 120, 20, QString(),
                   memoText(QStringLiteral("CitySum"), QStringLiteral("[SUM(&#60;Rows.&#34;Sum&#34;&#62;, MasterData1)]")))
            + band("TfrxReportSummary", "Summary", 150, 20, QString(),
                   memoText(QStringLiteral("Total"), QStringLiteral("[SUM(&#60;Rows.&#34;Sum&#34;&#62;, MasterData1)]"))),
        {&rows});
    EXPECT_TRUE(prepared->report->Errors().isEmpty()) << prepared->report->Errors().join(u'\n').toStdString();
    // The Omsk row has street B like the row before it, but a city change closes the inner street
    // group as well, so StreetHeader opens again.
    EXPECT_EQ(prepared->order(),
              QStringList({"CityHeader", "StreetHeader", "MasterData1", "MasterData1", "StreetFooter", "StreetHeader",
                           "MasterData1", "StreetFooter", "CityFooter", "CityHeader", "StreetHeader", "MasterData1",
                           "StreetFooter", "CityFooter", "Summary"}));
    EXPECT_EQ(prepared->texts(QStringLiteral("City")), QStringList({"Kazan", "Omsk"}));
    // Street sums are 1 + 2 = 3, then 4, then 8. City sums are 1 + 2 + 4 = 7 and 8, and the
    // summary total is 15.
    EXPECT_EQ(prepared->texts(QStringLiteral("StreetSum")), QStringList({"3", "4", "8"}));
    EXPECT_EQ(prepared->texts(QStringLiteral("CitySum")), QStringList({"7", "8"}));
    EXPECT_EQ(prepared->texts(QStringLiteral("Total")), QStringList("15"));
    // [Line] restarts in each innermost group, while [Line#] keeps counting across the whole band.
    EXPECT_EQ(prepared->texts(QStringLiteral("Line")), QStringList({"1/1", "2/2", "1/3", "1/4"}));
}

TEST(DataRunTest, KeepTogetherMovesAGroupThatDoesNotFit)
{
    // 50 groups of a header and 2 rows, 20 each: 17 groups fit into 1046.9;
    // the 18th header fits, its first row does not.
    TableDataSet rows(QStringLiteral("Rows"), numberedRows(100, 2));
    for (const bool keep : {false, true}) {
        const auto prepared = prepare(
            band("TfrxGroupHeader", "GroupHeader1", 0, 20,
                 QStringLiteral("Condition=\"&#60;Rows.&#34;G&#34;&#62;\"") + (keep ? QStringLiteral(" KeepTogether=\"True\"") : QString()))
                + band("TfrxMasterData", "MasterData1", 30, 20, QStringLiteral("DataSetName=\"Rows\"")),
            {&rows});
        const RecordedPage& first = prepared->pages.pages.at(0);
        const RecordedPage& second = prepared->pages.pages.at(1);
        // Without KeepTogether the 18th header stays on page 1 without its rows. With it, the
        // header moves to page 2. Either way, 17 groups × 2 = 34 rows stay on page 1.
        EXPECT_EQ(first.countOf(QStringLiteral("GroupHeader1")), keep ? 17 : 18) << keep;
        EXPECT_EQ(first.countOf(QStringLiteral("MasterData1")), 34) << keep;
        EXPECT_EQ(second.order().first(), keep ? QStringLiteral("GroupHeader1") : QStringLiteral("MasterData1"));
        // Whatever band comes first on page 2 starts at the top edge.
        EXPECT_DOUBLE_EQ(second.bands.front()->Top, 0);
    }
}

TEST(DataRunTest, ReprintedHeaderOpensEveryPage)
{
    TableDataSet rows(QStringLiteral("Rows"), numberedRows(60));
    // Page 1 takes the header plus (1046.9 - 20) / 20, that is 51 rows. Page 2 repeats the header
    // before the remaining 9.
    const auto prepared = prepare(band("TfrxHeader", "Header1", 0, 20, QStringLiteral("ReprintOnNewPage=\"True\""))
                                      + band("TfrxMasterData", "MasterData1", 30, 20, QStringLiteral("DataSetName=\"Rows\"")),
                                  {&rows});
    ASSERT_EQ(prepared->pages.pages.size(), 2u);
    EXPECT_EQ(prepared->pages.pages[1].order().first(), QStringLiteral("Header1"));
    EXPECT_EQ(prepared->pages.pages[0].countOf(QStringLiteral("MasterData1"))
                  + prepared->pages.pages[1].countOf(QStringLiteral("MasterData1")),
              60);
}

TEST(DataRunTest, OutlineNestsDetailsUnderTheirMaster)
{
    TableDataSet orders(QStringLiteral("Orders"), orderRows());
    OrderLines lines(orders);
    auto report = loadReport(pageText(
        band("TfrxMasterData", "MasterData1", 0, 20,
             QStringLiteral("DataSetName=\"Orders\" PrintIfDetailEmpty=\"True\" OutlineText=\"&#60;Orders.&#34;Customer&#34;&#62;\""))
        + band("TfrxDetailData", "DetailData1", 40, 16, QStringLiteral("DataSetName=\"Lines\" OutlineText=\"Lines.&#34;Item&#34;\""))));
    orders.attach(*report);
    report->DataSets.Add(lines.dataSet());
    RecordingPreviewPages pages;
    ASSERT_TRUE(PrepareReport(*report, pages));
    // The indent nests each detail under its master. Bob shows with no lines because
    // PrintIfDetailEmpty keeps his row. Both OutlineText forms, with and without angle brackets,
    // give the field value.
    EXPECT_EQ(pages.outline.lines(), QStringList({"0:Ann", "  0:apple", "  0:pear", "0:Bob", "0:Cid", "  0:plum"}));
}

TEST(DataRunTest, FakeDataSetsPrintTenRowsOfZeros)
{
    const QByteArray templateBytes = R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport Version="4.15.10" ScriptLanguage="PascalScript">
  <TfrxDataPage Name="Data" Height="1000" Left="0" Top="0" Width="1000"/>
  <TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" PaperSize="9">
    <TfrxMasterData Name="MasterData1" Left="0" Top="0" Width="700" Height="20" DataSetName="Goods" RowCount="0">
      <TfrxMemoView Name="Memo1" Left="0" Top="0" Width="300" Height="20" Text="[Goods.&#34;Name&#34;]"/>
    </TfrxMasterData>
  </TfrxReportPage>
</TfrxReport>)";
    // As the designer's session does it: fake data sets first, then the
    // template, whose references bind to them by name.
    TfrxReportDataSets fakes(nullptr);
    {
        // Each read gets its own buffer and stream because reading uses up the stream: once to
        // build the fakes, once to load the report.
        QByteArray bytes = templateBytes;
        QBuffer stream(&bytes);
        stream.open(QIODevice::ReadOnly);
        ASSERT_TRUE(ReconstructFakeDataSets(fakes, QString(), &stream));
    }
    TfrxReport report;
    {
        QByteArray bytes = templateBytes;
        QBuffer stream(&bytes);
        stream.open(QIODevice::ReadOnly);
        report.LoadFromStream(&stream);
    }
    for (int i = 0; i < fakes.Count(); ++i) {
        // The fakes must be user data sets for GetFakeValue to be installed as their value event.
        auto* fake = dynamic_cast<TfrxUserDataSet*>(fakes.Items(i)->DataSet());
        ASSERT_NE(fake, nullptr);
        fake->OnGetValue = GetFakeValue;
        report.DataSets.Add(fake);
    }
    RecordingPreviewPages pages;
    ASSERT_TRUE(PrepareReport(report, pages));
    ASSERT_EQ(pages.pages.size(), 1u);
    // A fake data set gives ten records, so the memo prints ten times with the fake value.
    EXPECT_EQ(pages.pages[0].texts(QStringLiteral("Memo1")), QStringList(10, QStringLiteral("00000000000000000000")));
    EXPECT_TRUE(report.Errors().isEmpty());
}

// Groups 0 and 2 hold one record each, so their footer is hidden; group 1 has two records and
// keeps it.
TEST(DataRunTest, GroupFooterHidesForASingleRecordWhenAsked)
{
    TableDataSet rows(QStringLiteral("Rows"), {{{"G", 0}}, {{"G", 1}}, {{"G", 1}}, {{"G", 2}}});
    const auto prepared = prepare(
        band("TfrxGroupHeader", "GroupHeader1", 0, 20, QStringLiteral("Condition=\"&#60;Rows.&#34;G&#34;&#62;\""))
            + band("TfrxMasterData", "MasterData1", 30, 20, QStringLiteral("DataSetName=\"Rows\""))
            + band("TfrxGroupFooter", "GroupFooter1", 60, 20, QStringLiteral("HideIfSingleDataRecord=\"True\"")),
        {&rows});
    EXPECT_EQ(prepared->order(), QStringList({"GroupHeader1", "MasterData1", "GroupHeader1", "MasterData1", "MasterData1",
                                              "GroupFooter1", "GroupHeader1", "MasterData1"}));
}

TEST(DataRunTest, GroupStartingANewPageRestartsPageNumbers)
{
    // Two groups of 60 rows. Each starts a page and takes 51 rows on its first page and 9 on its
    // second, so there are four pages.
    TableDataSet rows(QStringLiteral("Rows"), numberedRows(120, 60));
    const auto prepared = prepare(
        band("TfrxGroupHeader", "GroupHeader1", 0, 20,
             QStringLiteral("Condition=\"&#60;Rows.&#34;G&#34;&#62;\" StartNewPage=\"True\" ResetPageNumbers=\"True\""))
            + band("TfrxMasterData", "MasterData1", 30, 20, QStringLiteral("DataSetName=\"Rows\""))
            + band("TfrxPageFooter", "PageFooter1", 60, 20, QString(),
                   memoText(QStringLiteral("Number"), QStringLiteral("[Page#]/[TotalPages#]"))),
        {&rows});
    // Each group of 60 rows takes two pages.
    EXPECT_EQ(prepared->texts(QStringLiteral("Number")), QStringList({"1/2", "2/2", "1/2", "2/2"}));
    // logicalNumbers records the restarted page number and page total for each page, matching what
    // the footers print.
    EXPECT_EQ(prepared->pages.logicalNumbers, (std::vector<std::pair<int, int>>{{1, 2}, {2, 2}, {1, 2}, {2, 2}}));
}
