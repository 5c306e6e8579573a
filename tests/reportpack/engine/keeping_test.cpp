// Bands kept together across a page break, data band levels, page bands of
// columns and the overlay, endless pages.

#include "enginetestsupport.h"

#include <gtest/gtest.h>

namespace {

// Loads one page of the given bands, with optional page attributes, and prepares it into the
// recording container. The report is returned so a caller can keep it while inspecting the pages.
std::unique_ptr<TfrxReport> prepareInto(RecordingPreviewPages& pages, const QString& bands, const QString& pageAttributes = QString())
{
    auto report = loadReport(pageText(bands, pageAttributes));
    PrepareReport(*report, pages);
    return report;
}

// Shorthand for bandText that takes Latin-1 class and band names.
QString band(const char* className, const char* name, double top, double height, const QString& attributes = QString())
{
    return bandText(QString::fromLatin1(className), QString::fromLatin1(name), top, height, attributes);
}

} // namespace

TEST(KeepingTest, KeptBandsMoveToTheNextPageTogether)
{
    // Each case names one keep flag. That name is also the attribute that replaces the "%1"
    // placeholder in the case's bands.
    struct Case
    {
        const char* what;
        QString bands;      // a title fills the page so that the second band of a pair does not fit
        const char* secondPageStartsWith[2]; // without, with the keep flag
    };
    // A title 1010 high leaves room below it for one 20-high band but not two: 1010 + 20 + 20 =
    // 1050 exceeds a printable height of about 1046.9.
    const auto title = [](double height) { return band("TfrxReportTitle", "Title", 0, height); };
    const Case cases[] = {
        {"KeepChild",
         title(1010) + band("TfrxMasterData", "MasterData1", 1020, 20, QStringLiteral("RowCount=\"1\" Child=\"Child1\" %1"))
             + band("TfrxChild", "Child1", 1050, 20),
         {"Child1", "MasterData1"}},
        {"KeepHeader",
         title(1010) + band("TfrxHeader", "Header1", 1020, 20) + band("TfrxMasterData", "MasterData1", 1050, 20, QStringLiteral("RowCount=\"1\" %1")),
         {"MasterData1", "Header1"}},
        {"KeepFooter",
         title(1010) + band("TfrxMasterData", "MasterData1", 1050, 20, QStringLiteral("RowCount=\"1\" %1"))
             + band("TfrxFooter", "Footer1", 1080, 20),
         {"Footer1", "MasterData1"}},
    };
    for (const Case& c : cases) {
        for (int keep = 0; keep < 2; ++keep) {
            QString bands = c.bands;
            // With keep 0 the placeholder is dropped; with keep 1 it becomes, for example,
            // KeepHeader="True".
            bands.replace(QStringLiteral("%1"), keep ? QString::fromLatin1(c.what) + QStringLiteral("=\"True\"") : QString());
            RecordingPreviewPages pages;
            prepareInto(pages, bands);
            ASSERT_EQ(pages.pages.size(), 2u) << c.what << keep;
            // Without the flag only the band that did not fit goes on, so the second page starts
            // with it. With the flag the whole pair moves, so the second page starts with the
            // pair's first band.
            EXPECT_EQ(pages.pages[1].order().first(), QString::fromLatin1(c.secondPageStartsWith[keep])) << c.what << keep << pages.pages[0].order().join(u',').toStdString();
            // A moved band starts at the very top of the next page.
            EXPECT_DOUBLE_EQ(pages.pages[1].bands.front()->Top, 0);
        }
    }
}

TEST(KeepingTest, SixDataBandLevelsNest)
{
    RecordingPreviewPages pages;
    // Class names of data band levels one to six; each level's band is placed below the previous
    // one.
    const char* classes[] = {"TfrxMasterData", "TfrxDetailData", "TfrxSubdetailData", "TfrxDataBand4", "TfrxDataBand5", "TfrxDataBand6"};
    QString bands;
    for (int level = 0; level < 6; ++level) {
        const QByteArray name = "Level" + QByteArray::number(level + 1);
        bands += band(classes[level], name.constData(), level * 10, 5, QStringLiteral("RowCount=\"2\""));
    }
    prepareInto(pages, bands);
    ASSERT_EQ(pages.pages.size(), 1u);
    for (int level = 0; level < 6; ++level)
        EXPECT_EQ(pages.pages[0].countOf(QStringLiteral("Level%1").arg(level + 1)), 2 << level) << level;
    // Each level's first row opens the level below before its own second row. The first seven
    // bands are therefore one chain down, then Level6's second row.
    EXPECT_EQ(pages.pages[0].order().mid(0, 7),
              QStringList({"Level1", "Level2", "Level3", "Level4", "Level5", "Level6", "Level6"}));
}

TEST(KeepingTest, ColumnBandsAndOverlayOnEveryPage)
{
    RecordingPreviewPages pages;
    // Sixty rows of 20, plus a header and a footer on each page, need two pages.
    prepareInto(pages, band("TfrxColumnHeader", "ColumnHeader1", 0, 20) + band("TfrxMasterData", "MasterData1", 30, 20, QStringLiteral("RowCount=\"60\""))
                           + band("TfrxColumnFooter", "ColumnFooter1", 60, 20) + band("TfrxOverlay", "Overlay1", 90, 100));
    ASSERT_EQ(pages.pages.size(), 2u);
    for (const RecordedPage& page : pages.pages) {
        EXPECT_EQ(page.order().first(), QStringLiteral("ColumnHeader1"));
        EXPECT_EQ(page.countOf(QStringLiteral("ColumnFooter1")), 1);
        // The overlay comes after the page's other bands and is placed at the top of the page.
        EXPECT_EQ(page.order().last(), QStringLiteral("Overlay1"));
        EXPECT_DOUBLE_EQ(page.band(QStringLiteral("Overlay1"))->Top, 0);
    }
    // (1046.9 - 20 - 20) / 20 = 50 rows on the first page.
    EXPECT_EQ(pages.pages[0].countOf(QStringLiteral("MasterData1")), 50);
}

TEST(KeepingTest, EndlessPageNeverBreaks)
{
    RecordingPreviewPages pages;
    prepareInto(pages,
                band("TfrxMasterData", "MasterData1", 0, 20, QStringLiteral("RowCount=\"200\""))
                    + band("TfrxPageFooter", "PageFooter1", 60, 20),
                QStringLiteral("EndlessHeight=\"True\""));
    ASSERT_EQ(pages.pages.size(), 1u);
    EXPECT_EQ(pages.pages[0].countOf(QStringLiteral("MasterData1")), 200);
    // Two hundred rows of 20 end at 4000, and the page footer follows directly.
    EXPECT_DOUBLE_EQ(pages.pages[0].band(QStringLiteral("PageFooter1"))->Top, 4000);
    ASSERT_EQ(pages.pageSizes.size(), 1u);
    // The page height in millimetres is the 4020 pixels of content at 96 per inch (4020 * 25.4 /
    // 96) plus 20. The width stays 210.
    EXPECT_NEAR(pages.pageSizes[0].second, 4020 * 25.4 / 96 + 20, 1e-9);
    EXPECT_DOUBLE_EQ(pages.pageSizes[0].first, 210);
}

TEST(KeepingTest, GroupOutlineNestsRowsUnderTheirGroup)
{
    TableDataSet rows(QStringLiteral("Rows"), numberedRows(4, 2));
    // The group condition is <Rows."G"> written in XML escapes. Each group header and each row
    // adds an outline entry below the page's 'Report' entry.
    auto report = loadReport(pageText(
        band("TfrxGroupHeader", "GroupHeader1", 0, 20, QStringLiteral("Condition=\"&#60;Rows.&#34;G&#34;&#62;\" OutlineText=\"'Group ' + IntToStr(&#60;Rows.&#34;G&#34;&#62;)\""))
        + band("TfrxMasterData", "MasterData1", 30, 20, QStringLiteral("DataSetName=\"Rows\" OutlineText=\"&#60;Rows.&#34;N&#34;&#62;\"")),
        QStringLiteral("OutlineText=\"'Report'\"")));
    rows.attach(*report);
    RecordingPreviewPages pages;
    ASSERT_TRUE(PrepareReport(*report, pages));
    // Groups 0 and 1 each hold two rows, and every entry is on page index 0.
    EXPECT_EQ(pages.outline.lines(), QStringList({"0:Report", "  0:Group 0", "    0:1", "    0:2", "  0:Group 1", "    0:3", "    0:4"}));
}
