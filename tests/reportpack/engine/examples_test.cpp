// Every template of examples/ prepares over its fake data sets without errors.

#include "enginetestsupport.h"

#include "datarefs/fakedatasets.h"
#include "reportfile/reportcollections.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

// What the designer's session does before it shows a template: fake data
// sets from the scan, the template loaded, every fake field answering zeros.
std::unique_ptr<TfrxReport> loadWithFakeData(const QString& fileName)
{
    TfrxReportDataSets fakes(nullptr);
    ReconstructFakeDataSets(fakes, fileName, nullptr);
    auto report = std::make_unique<TfrxReport>();
    report->LoadFromFile(fileName);
    UseFakeDataSets(*report, fakes);
    return report;
}

} // namespace

TEST(ExamplesTest, EveryExamplePreparesWithoutErrors)
{
    const QDir examples(QStringLiteral(LARKSPUR_SOURCE_DIR "/examples"));
    const QStringList files = examples.entryList({QStringLiteral("*.fr3")}, QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& file : files) {
        auto report = loadWithFakeData(examples.filePath(file));
        RecordingPreviewPages pages;
        EXPECT_TRUE(PrepareReport(*report, pages)) << file.toStdString();
        EXPECT_GE(pages.Count(), 1) << file.toStdString();
        EXPECT_TRUE(report->Errors().isEmpty()) << file.toStdString() << ": " << report->Errors().join(u'\n').toStdString();
    }
}

TEST(ExamplesTest, InvoicePrintsOnePagePerInvoiceWithItsLines)
{
    auto report = loadWithFakeData(QStringLiteral(LARKSPUR_SOURCE_DIR "/examples/invoice.fr3"));
    RecordingPreviewPages pages;
    ASSERT_TRUE(PrepareReport(*report, pages));
    // Ten fake invoices, each starting a page, with ten fake lines each.
    ASSERT_EQ(pages.Count(), 10);
    for (const RecordedPage& page : pages.pages) {
        EXPECT_EQ(page.countOf(QStringLiteral("DetailData1")), 10);
        EXPECT_EQ(page.texts(QStringLiteral("Item")), QStringList(10, QStringLiteral("00000000000000000000")));
    }
    EXPECT_EQ(pages.pages[3].texts(QStringLiteral("PageNumber")), QStringList(QStringLiteral("Страница 4 из 10")));
}

TEST(ExamplesTest, GroupedListSumsEachCity)
{
    auto report = loadWithFakeData(QStringLiteral(LARKSPUR_SOURCE_DIR "/examples/grouped-list.fr3"));
    RecordingPreviewPages pages;
    ASSERT_TRUE(PrepareReport(*report, pages));
    ASSERT_EQ(pages.Count(), 1);
    // Every fake city is the same text: one group of ten rows.
    EXPECT_EQ(pages.pages[0].countOf(QStringLiteral("GroupHeader1")), 1);
    EXPECT_EQ(pages.pages[0].countOf(QStringLiteral("MasterData1")), 10);
    EXPECT_EQ(pages.pages[0].texts(QStringLiteral("CityTotal")), QStringList(QStringLiteral("Итого по городу: 0,00")));
}
