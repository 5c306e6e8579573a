#include "datarefs/fakedatasets.h"
#include "reportfile/dataset.h"
#include "reportfile/reportcollections.h"

#include <gtest/gtest.h>

#include <QBuffer>

namespace {

bool reconstruct(TfrxReportDataSets& sets, QByteArray bytes)
{
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    return ReconstructFakeDataSets(sets, QString(), &stream);
}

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
    ASSERT_EQ(sets.Count(), 2);

    struct Expected {
        const char* name;
        QStringList fields;
    };
    const Expected expected[] = {
        {"Goods", {QStringLiteral("Name"), QStringLiteral("Price")}},
        {"Orders", {QStringLiteral("Total")}},
    };
    for (int i = 0; i < 2; ++i) {
        auto* dataSet = dynamic_cast<TfrxUserDataSet*>(sets.Items(i)->DataSet());
        ASSERT_NE(dataSet, nullptr);
        EXPECT_EQ(dataSet->Name(), QString::fromLatin1(expected[i].name));
        EXPECT_EQ(dataSet->UserName(), QString::fromLatin1(expected[i].name));
        EXPECT_EQ(dataSet->RangeBegin, TfrxDataSet::rbFirst);
        EXPECT_EQ(dataSet->RangeEnd, TfrxDataSet::reCount);
        EXPECT_EQ(dataSet->RangeEndCount, 10);
        EXPECT_EQ(dataSet->Fields.Text(), expected[i].fields.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    }
}

TEST(FakeDataSetsTest, EarlierFakeDataSetsOutliveTheClearedCollection)
{
    TfrxReportDataSets sets(nullptr);
    ASSERT_TRUE(reconstruct(sets, kTemplate));
    TfrxDataSet* first = sets.Items(0)->DataSet();

    const QByteArray preparedReport = "<?xml version=\"1.0\" encoding=\"utf-8\"?><preparedreport/>";
    EXPECT_FALSE(reconstruct(sets, preparedReport));
    EXPECT_EQ(sets.Count(), 0);

    const std::vector<TfrxDataSet*> registered = TfrxDataSetRegistry::DataSets();
    EXPECT_NE(std::find(registered.begin(), registered.end(), first), registered.end());
    EXPECT_EQ(first->UserName(), QStringLiteral("Goods"));
}

TEST(FakeDataSetsTest, MissingFileWithoutStreamGivesFalse)
{
    TfrxReportDataSets sets(nullptr);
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
