/*
 * Tests the fake data sets built from a template. ReconstructFakeDataSets is expected to make one
 * user data set per data set the template refers to, and to collect that data set's fields in the
 * order they are found. GetFakeValue and GetFakeNewValue are expected to give zero strings.
 * SubstituteFakeDataSets is expected to swap a loaded report's database data sets for the fake
 * ones of the same name. The reconstruct helper feeds bytes through an in-memory stream with an
 * empty path; the tests that pass a path give a null stream instead.
 */
#include "datarefs/fakedatasets.h"
#include "reportfile/bands.h"
#include "reportfile/dataset.h"
#include "reportfile/dbdatasets.h"
#include "reportfile/report.h"
#include "reportfile/reportcollections.h"

#include <gtest/gtest.h>

#include <QBuffer>

namespace {

// Takes the bytes by value because QBuffer needs a non-const array, and the buffer reads this
// local copy for the length of the call.
bool reconstruct(TfrxReportDataSets& sets, QByteArray bytes)
{
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    // With an empty path the stream is the only source the function is given.
    return ReconstructFakeDataSets(sets, QString(), &stream);
}

// Goods is referred to twice in Memo1, once spelled "goods". The tests expect both spellings to
// merge into one data set named Goods with fields Name and Price. Orders comes only from DataField
// and DataSetName, which gives the single field Total.
const QByteArray kTemplate =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<TfrxReport Version=\"4.15.10\" ScriptLanguage=\"PascalScript\">\n"
    "  <TfrxReportPage Name=\"Page1\">\n"
    "    <TfrxMemoView Name=\"Memo1\" Text=\"[Goods.&#34;Name&#34;] [goods.&#34;Price&#34;]\"/>\n"
    "    <TfrxMemoView Name=\"Memo2\" DataField=\"Total\" DataSetName=\"Orders\"/>\n"
    "  </TfrxReportPage>\n"
    "</TfrxReport>\n";

} // namespace

TEST(FakeDataSetsTest, OneUserDataSetPerReferencedDataSet)
{
    TfrxReportDataSets sets(nullptr);
    ASSERT_TRUE(reconstruct(sets, kTemplate));
    // Two and not three, because "goods" joins "Goods".
    ASSERT_EQ(sets.Count(), 2);

    struct Expected {
        const char* name;
        QStringList fields;
    };
    const Expected expected[] = {
        {"Goods", {QStringLiteral("Name"), QStringLiteral("Price")}},
        {"Orders", {QStringLiteral("Total")}},
    };
    // The expected order is the order of first reference in the template.
    for (int i = 0; i < 2; ++i) {
        auto* dataSet = dynamic_cast<TfrxUserDataSet*>(sets.Items(i)->DataSet());
        ASSERT_NE(dataSet, nullptr);
        EXPECT_EQ(dataSet->Name(), QString::fromLatin1(expected[i].name));
        EXPECT_EQ(dataSet->UserName(), QString::fromLatin1(expected[i].name));
        // Every fake set starts at the first record and ends after a count of 10 records.
        EXPECT_EQ(dataSet->RangeBegin, TfrxDataSet::rbFirst);
        EXPECT_EQ(dataSet->RangeEnd, TfrxDataSet::reCount);
        EXPECT_EQ(dataSet->RangeEndCount, 10);
        // Fields.Text ends each field with CRLF, including the last one; for Goods that is
        // "Name\r\nPrice\r\n".
        EXPECT_EQ(dataSet->Fields.Text(), expected[i].fields.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    }
}

// A failed second reconstruction empties the collection. The data set made by the first one must
// stay in TfrxDataSetRegistry with its user name intact, so a pointer to it held elsewhere still
// points at a live object.
TEST(FakeDataSetsTest, EarlierFakeDataSetsOutliveTheClearedCollection)
{
    TfrxReportDataSets sets(nullptr);
    ASSERT_TRUE(reconstruct(sets, kTemplate));
    TfrxDataSet* first = sets.Items(0)->DataSet();

    const QByteArray preparedReport = "<?xml version=\"1.0\" encoding=\"utf-8\"?><preparedreport/>";
    // A prepared report is not a template, so the call reports false.
    EXPECT_FALSE(reconstruct(sets, preparedReport));
    EXPECT_EQ(sets.Count(), 0);

    const std::vector<TfrxDataSet*> registered = TfrxDataSetRegistry::DataSets();
    EXPECT_NE(std::find(registered.begin(), registered.end(), first), registered.end());
    EXPECT_EQ(first->UserName(), QStringLiteral("Goods"));
}

TEST(FakeDataSetsTest, MissingFileWithoutStreamGivesFalse)
{
    TfrxReportDataSets sets(nullptr);
    // A path that cannot be opened and no stream give false, and nothing is added.
    EXPECT_FALSE(ReconstructFakeDataSets(sets, QStringLiteral("/nonexistent/x.fr3"), nullptr));
    EXPECT_EQ(sets.Count(), 0);
}

TEST(FakeDataSetsTest, FakeValuesAreZeros)
{
    QVariant value;
    GetFakeValue(QStringLiteral("anything"), value);
    EXPECT_EQ(value.toString(), QStringLiteral("00000000000000000000"));
    GetFakeNewValue(nullptr, QStringLiteral("anything"), value);
    EXPECT_EQ(value.toString(), QStringLiteral("0000000000"));
}

TEST(FakeDataSetsTest, NamesPairedOnAnObjectShareOneDataSet)
{
    // The band and the data-aware text name the data set by its component
    // name and by its user name; the expression by the user name only.
    const QByteArray paired =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<TfrxReport Version=\"5.1.5\" ScriptLanguage=\"PascalScript\">\n"
        "  <Datasets>\n"
        "    <item DataSet=\"Form1.frxDBDataset1\" DataSetName=\"Orders\"/>\n"
        "  </Datasets>\n"
        "  <TfrxReportPage Name=\"Page1\">\n"
        "    <TfrxMasterData Name=\"MasterData1\" DataSet=\"frxDBDataset1\" DataSetName=\"Orders\">\n"
        "      <TfrxMemoView Name=\"Memo1\" DataField=\"Total\" DataSet=\"frxDBDataset1\" DataSetName=\"Orders\"/>\n"
        "      <TfrxMemoView Name=\"Memo2\" Text=\"[Orders.&#34;Customer&#34;] [Goods.&#34;Name&#34;]\"/>\n"
        "    </TfrxMasterData>\n"
        "  </TfrxReportPage>\n"
        "</TfrxReport>\n";
    // The component name frxDBDataset1 and the user name Orders appear together on the band and
    // the memo. The bare "Orders" in Memo2's expression is expected to land in that same set,
    // while Goods becomes a set of its own.
    TfrxReportDataSets sets(nullptr);
    ASSERT_TRUE(reconstruct(sets, paired));
    ASSERT_EQ(sets.Count(), 2);
    auto* orders = dynamic_cast<TfrxUserDataSet*>(sets.Items(0)->DataSet());
    ASSERT_NE(orders, nullptr);
    // Name takes the component name and UserName takes the user name of the pair.
    EXPECT_EQ(orders->Name(), QStringLiteral("frxDBDataset1"));
    EXPECT_EQ(orders->UserName(), QStringLiteral("Orders"));
    // Total from the DataField comes before Customer from the expression later in the page.
    EXPECT_EQ(orders->Fields.Text(), QStringLiteral("Total\r\nCustomer\r\n"));
    EXPECT_EQ(sets.Items(1)->DataSet()->UserName(), QStringLiteral("Goods"));
}

TEST(FakeDataSetsTest, DatabaseDataSetsGiveWayToFakeOnes)
{
    // A query of the template cannot be opened here; its band must get the
    // fake records of the data set of the same name instead of none.
    const QString path = QStringLiteral(LARKSPUR_SOURCE_DIR "/examples/query.fr3");
    // The same file is read twice: once to build the fake sets and once as a real report whose
    // bands hold the real data sets.
    TfrxReportDataSets sets(nullptr);
    ASSERT_TRUE(ReconstructFakeDataSets(sets, path, nullptr));
    TfrxReport report;
    ASSERT_TRUE(report.LoadFromFile(path));
    auto* band = dynamic_cast<TfrxDataBand*>(report.FindObject(QStringLiteral("MasterData1")));
    ASSERT_NE(band, nullptr);
    // Before substitution the band still holds a database data set.
    ASSERT_NE(dynamic_cast<TfrxCustomDBDataSet*>(band->DataSet()), nullptr);

    SubstituteFakeDataSets(report, sets);
    auto* fake = dynamic_cast<TfrxUserDataSet*>(band->DataSet());
    ASSERT_NE(fake, nullptr);
    EXPECT_EQ(fake->RangeEndCount, 10);
    // Find proves the band now holds one of the reconstructed sets themselves, and not some other
    // user data set.
    EXPECT_NE(sets.Find(fake), nullptr);
    // No database data set may remain in the report's own collection either.
    for (int i = 0; i < report.DataSets.Count(); ++i)
        EXPECT_EQ(dynamic_cast<TfrxCustomDBDataSet*>(report.DataSets.Items(i)->DataSet()), nullptr);
}
