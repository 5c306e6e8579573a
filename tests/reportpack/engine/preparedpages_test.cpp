// Preparing into the real prepared-pages container: what a preview or an
// export reads back from it, after a save and a load, and with pages parked
// in the file cache while preparing.

#include "enginetestsupport.h"

#include "datarefs/fakedatasets.h"
#include "reportfile/memoview.h"
#include "reportfile/previewpages.h"
#include "reportfile/reportcollections.h"
#include "reportfile/xmldocument.h"
#include "reportfile/xmlitem.h"

#include <gtest/gtest.h>

namespace {

// Texts of the text objects named name on a rebuilt page, band by band.
QStringList textsOn(const TfrxReportPage& page, const QString& name)
{
    // Only memo views count; each one's lines are joined with CR LF into one text.
    QStringList texts;
    for (const auto& band : page.Objects())
        for (const auto& object : band->Objects())
            if (object->Name() == name)
                if (const auto* memo = dynamic_cast<const TfrxCustomMemoView*>(object.get()))
                    texts.append(memo->Memo.Lines().join(QStringLiteral("\r\n")));
    return texts;
}

const TfrxComponent* bandOn(const TfrxReportPage& page, const QString& name, int index = 0)
{
    // index counts down on each name match, so index 9 returns the tenth band with that name.
    for (const auto& band : page.Objects())
        if (band->Name() == name && index-- == 0)
            return band.get();
    return nullptr;
}

// Serializes the prepared pages into a byte array through an in-memory, write-only buffer.
QByteArray saved(TfrxPreviewPages& pages)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    pages.SaveToStream(&buffer);
    return bytes;
}

} // namespace

TEST(PreparedPagesTest, InvoiceSurvivesSaveAndLoad)
{
    const QString fileName = QStringLiteral(LARKSPUR_SOURCE_DIR "/examples/invoice.fr3");
    TfrxReportDataSets fakes(nullptr);
    // Fake data sets are built from what the template file refers to. Each one gets GetFakeValue
    // to answer field values and is added to the report before preparing.
    ReconstructFakeDataSets(fakes, fileName, nullptr);
    TfrxReport report;
    report.LoadFromFile(fileName);
    for (int i = 0; i < fakes.Count(); ++i) {
        auto* fake = static_cast<TfrxUserDataSet*>(fakes.Items(i)->DataSet());
        fake->OnGetValue = GetFakeValue;
        report.DataSets.Add(fake);
    }
    ASSERT_TRUE(PrepareReport(report));
    EXPECT_TRUE(report.Errors().isEmpty()) << report.Errors().join(u'\n').toStdString();
    // The invoice over the fake data makes ten pages.
    ASSERT_EQ(report.PreviewPages().Count(), 10);

    QByteArray bytes = saved(report.PreviewPages());
    TfrxPreviewPages loaded;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // The loaded container has only the saved stream to rebuild its pages from.
    loaded.LoadFromStream(&buffer);
    ASSERT_EQ(loaded.Count(), 10);
    // Index 3 is the fourth page; its logical number and total survive the round trip.
    EXPECT_EQ(loaded.LogicalPageNo(3), 4);
    EXPECT_EQ(loaded.LogicalTotalPages(3), 10);
    TfrxReportPage* page = loaded.Page(3);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(textsOn(*page, QStringLiteral("PageNumber")), QStringList(QStringLiteral("Страница 4 из 10")));
    // The page holds ten item lines, each showing the fake value.
    EXPECT_EQ(textsOn(*page, QStringLiteral("Item")), QStringList(10, QStringLiteral("00000000000000000000")));
    // Page header at the top of the printable area, the invoice's band below
    // it, its lines after that, the footer at the bottom.
    const TfrxComponent* header = bandOn(*page, QStringLiteral("PageHeader1"));
    const TfrxComponent* master = bandOn(*page, QStringLiteral("MasterData1"));
    const TfrxComponent* firstLine = bandOn(*page, QStringLiteral("DetailData1"));
    const TfrxComponent* footer = bandOn(*page, QStringLiteral("PageFooter1"));
    ASSERT_TRUE(header && master && firstLine && footer);
    const auto top = [](const TfrxComponent* band) { return static_cast<const TfrxBand*>(band)->Top; };
    EXPECT_DOUBLE_EQ(top(header), 0);
    EXPECT_DOUBLE_EQ(top(master), 60);
    EXPECT_DOUBLE_EQ(top(firstLine), 84);
    EXPECT_DOUBLE_EQ(top(bandOn(*page, QStringLiteral("DetailData1"), 9)), 84 + 9 * 20);
    EXPECT_NEAR(top(footer), a4PrintableHeight() - 22, 0.001);
}

TEST(PreparedPagesTest, FileCacheParksPagesAndKeepsThemReadable)
{
    TableDataSet rows(QStringLiteral("Rows"), numberedRows(20000));
    auto report = loadReport(pageText(bandText(QStringLiteral("TfrxMasterData"), QStringLiteral("MasterData1"), 0, 20,
                                               QStringLiteral("DataSetName=\"Rows\""),
                                               memoText(QStringLiteral("Number"), fieldText(QStringLiteral("Rows"), QStringLiteral("N"))))));
    rows.attach(*report);
    // With the file cache on, a memory limit of 1 pushes prepared pages out to the cache while
    // preparing.
    report->EngineOptions.UseFileCache = true;
    report->EngineOptions.MaxMemSize = 1;
    ASSERT_TRUE(PrepareReport(*report));
    TfrxPreviewPages& pages = report->PreviewPages();
    // 52 rows of 20 fit into 1046.9.
    ASSERT_EQ(pages.Count(), (20000 + 51) / 52);
    TfrxXMLItem* pageItems = pages.Document().Root()->FindItem(QStringLiteral("previewpages"));
    ASSERT_NE(pageItems, nullptr);
    int parked = 0;
    // A page item that is not loaded is one parked in the file cache.
    for (int i = 0; i < pageItems->Count(); ++i)
        parked += pageItems->Items(i)->Loaded() ? 0 : 1;
    EXPECT_GT(parked, 0);
    EXPECT_EQ(textsOn(*pages.Page(0), QStringLiteral("Number")).first(), QStringLiteral("1"));
    // Page index 100 starts after 100 * 52 rows, at row 5201. Parked or not, its texts must still
    // read back.
    EXPECT_EQ(textsOn(*pages.Page(100), QStringLiteral("Number")).first(), QStringLiteral("5201"));
    EXPECT_EQ(textsOn(*pages.Page(pages.Count() - 1), QStringLiteral("Number")).last(), QStringLiteral("20000"));
}

TEST(PreparedPagesTest, BandsOfAPagePrintedOnThePreviousPageAreStored)
{
    // The second report page has PrintOnPreviousPage, so its title is placed in the first page's
    // output.
    auto report = loadReport(
        pageText(bandText(QStringLiteral("TfrxReportTitle"), QStringLiteral("Title1"), 0, 30, QString(),
                          memoText(QStringLiteral("First"), QStringLiteral("one"))), QString(), QStringLiteral("Page1"))
        + pageText(bandText(QStringLiteral("TfrxReportTitle"), QStringLiteral("Title2"), 0, 30, QString(),
                            memoText(QStringLiteral("Second"), QStringLiteral("two"))),
                   QStringLiteral("PrintOnPreviousPage=\"True\""), QStringLiteral("Page2")));
    ASSERT_TRUE(PrepareReport(*report));
    TfrxPreviewPages& pages = report->PreviewPages();
    // A single prepared page holds both titles.
    ASSERT_EQ(pages.Count(), 1);
    QByteArray bytes = saved(pages);
    TfrxPreviewPages loaded;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    loaded.LoadFromStream(&buffer);
    ASSERT_EQ(loaded.Count(), 1);
    // After a save and a load, the texts of both report pages are still on the one page.
    EXPECT_EQ(textsOn(*loaded.Page(0), QStringLiteral("First")), QStringList(QStringLiteral("one")));
    EXPECT_EQ(textsOn(*loaded.Page(0), QStringLiteral("Second")), QStringList(QStringLiteral("two")));
}
