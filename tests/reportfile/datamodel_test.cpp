/*
 * Checks how report objects link to data sets and how the report collections behave. Bands and
 * memos link to a data set either by object reference or by user name, and names are looked up
 * regardless of case. The data-set registry, the report's DataSets list and
 * EngineOptions.UseGlobalDataSetList decide where a name is searched. Further tests cover the
 * refusal of blank user names, save-and-load round trips of fields, query parameters, variables
 * and styles, and TfrxVariables, where a name that starts with a space is a category header.
 */
#include "reporthelpers.h"

#include "reportfile/bands.h"
#include "reportfile/dataset.h"
#include "reportfile/dbdatasets.h"
#include "reportfile/memoview.h"
#include "reportfile/reportfileerrors.h"
#include "reportfile/reportpage.h"

#include <gtest/gtest.h>

namespace {

// One query has the object name Query1 and the user name Orders.
const QString kDataPage = QStringLiteral(
    R"(<TfrxDataPage Name="Data" Height="1000" Left="0" Top="0" Width="1000"><TfrxADOQuery Name="Query1" UserName="Orders"/></TfrxDataPage>)");
// Memo1 and the band name the query both by object and by user name. Memo2 names a data set that
// does not exist, and Memo3 gives the user name in lower case.
const QString kPage = QStringLiteral(
    R"(<TfrxReportPage Name="Page1"><TfrxMasterData Name="Band1" DataSet="Query1" DataSetName="Orders"><TfrxMemoView Name="Memo1" DataSet="Query1" DataSetName="Orders"/><TfrxMemoView Name="Memo2" DataSetName="Missing"/><TfrxMemoView Name="Memo3" DataSetName="orders"/></TfrxMasterData></TfrxReportPage>)");

// When the parameter is true the data page is loaded before the report page, and when false after
// it, so links must resolve whichever comes first.
class DataLinkOrderTest : public ::testing::TestWithParam<bool>
{
};

TEST_P(DataLinkOrderTest, LinksByReferenceAndUserNameWhereverTheDataPageIs)
{
    TfrxReport report;
    RecordingReporter reporter;
    report.SetErrorReporter(&reporter);
    const bool dataPageFirst = GetParam();
    loadBytes(report, templateText(dataPageFirst ? kDataPage + kPage : kPage + kDataPage));
    EXPECT_TRUE(report.Errors().isEmpty()) << report.Errors().join(QLatin1Char('\n')).toStdString();
    auto* query = dynamic_cast<TfrxDataSet*>(report.FindObject(QStringLiteral("Query1")));
    ASSERT_NE(query, nullptr);
    auto* memo = dynamic_cast<TfrxMemoView*>(report.FindObject(QStringLiteral("Memo1")));
    auto* missing = dynamic_cast<TfrxMemoView*>(report.FindObject(QStringLiteral("Memo2")));
    auto* byName = dynamic_cast<TfrxMemoView*>(report.FindObject(QStringLiteral("Memo3")));
    auto* band = dynamic_cast<TfrxDataBand*>(report.FindObject(QStringLiteral("Band1")));
    EXPECT_EQ(memo->DataSet(), query);
    EXPECT_EQ(band->DataSet(), query);
    EXPECT_EQ(byName->DataSet(), query);
    // A link made through a differently cased name takes the data set's own spelling.
    EXPECT_EQ(byName->DataSetName(), QStringLiteral("Orders"));
    EXPECT_EQ(missing->DataSet(), nullptr);
    // With no match, the link stays empty and the written name is kept.
    EXPECT_EQ(missing->DataSetName(), QStringLiteral("Missing"));
}

INSTANTIATE_TEST_SUITE_P(Order, DataLinkOrderTest, ::testing::Values(true, false));

TEST(DataLinkTest, SettingTheDataSetSetsTheNameAndTheNameLooksUp)
{
    TfrxReport report;
    auto* data = report.CreateChild<TfrxDataPage>();
    auto* customers = data->CreateChild<TfrxUserDataSet>();
    customers->SetUserName(QStringLiteral("Customers"));
    auto* page = report.CreateChild<TfrxReportPage>();
    auto* band = page->CreateChild<TfrxMasterData>();
    // Setting the object fills in DataSetName from its user name.
    band->SetDataSet(customers);
    EXPECT_EQ(band->DataSetName(), QStringLiteral("Customers"));
    auto* memo = band->CreateChild<TfrxMemoView>();
    memo->SetDataSetName(QStringLiteral("CUSTOMERS"));
    EXPECT_EQ(memo->DataSet(), customers);
    memo->SetDataSetName(QStringLiteral("Nothing"));
    EXPECT_EQ(memo->DataSet(), customers) << "the registry keeps the previous link";

    // With the global list off, only the report's DataSets list is searched, so the same name no
    // longer finds the data set until it is added there.
    report.EngineOptions.UseGlobalDataSetList = false;
    memo->SetDataSetName(QStringLiteral("Customers"));
    EXPECT_EQ(memo->DataSet(), nullptr) << "not in the report's list";
    report.DataSets.Add(customers);
    memo->SetDataSetName(QStringLiteral("Customers"));
    EXPECT_EQ(memo->DataSet(), customers);
}

TEST(DataLinkTest, DataSetsOfAnotherReportAreNotFound)
{
    TfrxReport other;
    // A data set created inside another report cannot be reached from this one, while one created
    // on its own is found by name in any case.
    auto* foreign = other.CreateChild<TfrxDataPage>()->CreateChild<TfrxUserDataSet>();
    foreign->SetUserName(QStringLiteral("Foreign"));
    TfrxUserDataSet global;
    global.SetUserName(QStringLiteral("Global"));
    TfrxReport report;
    auto* memo = report.CreateChild<TfrxReportPage>()->CreateChild<TfrxMemoView>();
    memo->SetDataSetName(QStringLiteral("Foreign"));
    EXPECT_EQ(memo->DataSet(), nullptr);
    memo->SetDataSetName(QStringLiteral("global"));
    EXPECT_EQ(memo->DataSet(), &global);
}

TEST(DataSetListTest, AddsEachDataSetOnceAndFindsByUserName)
{
    TfrxReport report;
    TfrxUserDataSet first;
    first.SetUserName(QStringLiteral("First"));
    report.DataSets.Add(&first);
    // Adding the same data set twice keeps one item.
    report.DataSets.Add(&first);
    ASSERT_EQ(report.DataSets.Count(), 1);
    // An item's DataSetName is the user name of the data set it wraps.
    EXPECT_EQ(report.DataSets.Items(0)->DataSetName(), QStringLiteral("First"));
    EXPECT_EQ(report.DataSets.Find(QStringLiteral("FIRST")), report.DataSets.Items(0));
    EXPECT_EQ(report.DataSets.Find(&first), report.DataSets.Items(0));
    report.DataSets.Items(0)->SetDataSetName(QString());
    EXPECT_EQ(report.DataSets.Items(0)->DataSet(), nullptr);
    EXPECT_EQ(report.DataSets.Find(QStringLiteral("First")), nullptr) << "unlinked items are skipped";
    // A name in any case links the item again before it is deleted by name.
    report.DataSets.Items(0)->SetDataSetName(QStringLiteral("first"));
    EXPECT_EQ(report.DataSets.Items(0)->DataSet(), &first);
    report.DataSets.Delete(QStringLiteral("First"));
    EXPECT_EQ(report.DataSets.Count(), 0);
}

TEST(DataSetRegistryTest, DataSetsEnterOnCreationAndLeaveOnDestruction)
{
    // The registry is shared, so the test compares counts before and after instead of absolute
    // sizes.
    const auto count = [] { return TfrxDataSetRegistry::DataSets().size(); };
    const size_t before = count();
    {
        // Data sets of two different classes both add to the count while they are in scope.
        TfrxADOQuery query;
        TfrxUserDataSet user;
        EXPECT_EQ(count(), before + 2);
    }
    EXPECT_EQ(count(), before);
}

// One user name to try, and whether SetUserName should accept it.
struct UserNameCase
{
    const char* value;
    bool accepted;
};

TEST(DataSetTest, BlankUserNamesAreRefused)
{
    // Empty and all-space names are refused, while spaces around other text are kept as given.
    const UserNameCase cases[] = {{"", false}, {"   ", false}, {"A", true}, {" A ", true}};
    for (const auto& c : cases) {
        TfrxUserDataSet dataSet;
        dataSet.SetUserName(QStringLiteral("Before"));
        if (c.accepted) {
            dataSet.SetUserName(QString::fromUtf8(c.value));
            EXPECT_EQ(dataSet.UserName(), QString::fromUtf8(c.value));
        } else {
            try {
                dataSet.SetUserName(QString::fromUtf8(c.value));
                ADD_FAILURE() << c.value;
            } catch (const EPropertyError& error) {
                // The refusal throws EPropertyError with the fixed property-value message, and the
                // previous name stays.
                EXPECT_STREQ(error.what(), "Неверное значение свойства");
            }
            EXPECT_EQ(dataSet.UserName(), QStringLiteral("Before"));
        }
    }
}

TEST(DataSetTest, BlankUserNameInAFileIsReportedAndKeepsTheOldName)
{
    TfrxReport report;
    RecordingReporter reporter;
    report.SetErrorReporter(&reporter);
    // U has a valid name, and V has one made only of spaces.
    loadBytes(report, templateText(QStringLiteral(
        R"(<TfrxDataPage Name="Data"><TfrxUserDataSet Name="U" UserName="Kept" Enabled="True"/><TfrxUserDataSet Name="V" UserName="  "/></TfrxDataPage>)")));
    // The load does not throw; the error goes into the report's list once.
    EXPECT_EQ(report.Errors(), QStringList{QStringLiteral("Неверное значение свойства")});
    ASSERT_EQ(reporter.shown.size(), 1);
    // The reporter gets one text, a title and the message joined by a bar, with lines ending in CR
    // LF.
    EXPECT_EQ(reporter.shown[0], QStringLiteral("Ошибка|Были обнаружены следующие ошибки:\r\nНеверное значение свойства\r\n"));
}

TEST(DataSetTest, FieldsAreWrittenAsOneTextAndPositionsInPropData)
{
    TfrxReport report;
    auto* user = report.CreateChild<TfrxDataPage>()->CreateChild<TfrxUserDataSet>();
    user->SetUserName(QStringLiteral("U"));
    // The three lines are saved as one attribute, with CR LF written as character references.
    user->Fields.SetLines({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    user->Left = 60;
    user->Top = 20;
    const QString line = savedLine(report, user->Name());
    EXPECT_TRUE(line.contains(QStringLiteral(R"(Fields.Text="A&#13;&#10;B&#13;&#10;C")"))) << line.toStdString();
    TfrxReport copy;
    loadBytes(copy, saveBytes(report));
    auto* read = dynamic_cast<TfrxUserDataSet*>(copy.FindObject(user->Name()));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Left, 60);
    EXPECT_EQ(read->Top, 20);
    EXPECT_EQ(read->Fields.Count(), 3);
}

TEST(QueryTest, ParametersTravelInPropData)
{
    TfrxReport report;
    auto* query = report.CreateChild<TfrxDataPage>()->CreateChild<TfrxFDQuery>();
    query->SetUserName(QStringLiteral("Q"));
    TfrxParamItem* param = query->Params.Add();
    param->Name = QStringLiteral("Id");
    param->DataType = 3;
    param->Expression = QStringLiteral("<Main.\"Id\">");
    TfrxReport copy;
    loadBytes(copy, saveBytes(report));
    auto* read = dynamic_cast<TfrxFDQuery*>(copy.FindObject(query->Name()));
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->Params.Count(), 1);
    EXPECT_EQ(read->Params.Items(0)->Name, QStringLiteral("Id"));
    EXPECT_EQ(read->Params.Items(0)->DataType, 3);
    // Parameters are found by name regardless of case.
    EXPECT_EQ(read->Params.Find(QStringLiteral("id"))->Expression, QStringLiteral("<Main.\"Id\">"));
}

// The fixture holds five entries in order: two category headers that start with a space, each
// followed by its variables.
class VariablesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* name : {" Cat1", "A", "B", " Cat2", "C"})
            variables.SetVariable(QString::fromLatin1(name), QStringLiteral("'v'"));
    }
    QStringList names() const
    {
        QStringList result;
        for (int i = 0; i < variables.Count(); ++i)
            result.append(variables.Items(i)->Name);
        return result;
    }
    TfrxVariables variables{nullptr};
};

TEST_F(VariablesTest, CategoriesAndTheirVariables)
{
    // The stale entry shows that GetCategoriesList replaces the list instead of adding to it.
    QStringList categories{QStringLiteral("stale")};
    variables.GetCategoriesList(categories);
    EXPECT_EQ(categories, (QStringList{QStringLiteral("Cat1"), QStringLiteral("Cat2")}));
    QStringList list;
    // The category name is matched regardless of case, and the list stops at the next header.
    variables.GetVariablesList(QStringLiteral("cat1"), list);
    EXPECT_EQ(list, (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
}

TEST_F(VariablesTest, AddVariableInsertsBeforeTheNextHeader)
{
    // D goes to the end of Cat1, just before the Cat2 header.
    variables.AddVariable(QStringLiteral("Cat1"), QStringLiteral("D"), QStringLiteral("1"));
    // Cat9 does not exist, and E is expected to appear nowhere in the list.
    variables.AddVariable(QStringLiteral("Cat9"), QStringLiteral("E"), QStringLiteral("1"));
    // An existing name under another category is updated in place: A keeps its place under Cat1
    // and gets the value 2.
    variables.AddVariable(QStringLiteral("Cat2"), QStringLiteral("a"), QStringLiteral("2"));
    EXPECT_EQ(names(), (QStringList{QStringLiteral(" Cat1"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("D"),
                           QStringLiteral(" Cat2"), QStringLiteral("C")}));
    EXPECT_EQ(variables.Variable(QStringLiteral("A")).toString(), QStringLiteral("2"));
    // Cat2 is the last category, so its new variable goes at the very end.
    variables.AddVariable(QStringLiteral("Cat2"), QStringLiteral("F"), QStringLiteral("3"));
    EXPECT_EQ(names().last(), QStringLiteral("F"));
}

TEST_F(VariablesTest, LookupSetAndDelete)
{
    // Index 2 counts the Cat1 header at 0 and A at 1.
    EXPECT_EQ(variables.IndexOf(QStringLiteral("b")), 2);
    EXPECT_FALSE(variables.Variable(QStringLiteral("missing")).isValid());
    variables.SetVariable(QStringLiteral("b"), QStringLiteral("'w'"));
    // Setting an existing name, in any case, updates it without adding an entry.
    EXPECT_EQ(variables.Count(), 5);
    // A new name set without a category is added at the end.
    variables.SetVariable(QStringLiteral("New"), QStringLiteral("1"));
    EXPECT_EQ(names().last(), QStringLiteral("New"));
    // Deleting a category removes its header and its variables A and B.
    variables.DeleteCategory(QStringLiteral("cat1"));
    EXPECT_EQ(names(), (QStringList{QStringLiteral(" Cat2"), QStringLiteral("C"), QStringLiteral("New")}));
    variables.DeleteVariable(QStringLiteral("c"));
    EXPECT_EQ(names(), (QStringList{QStringLiteral(" Cat2"), QStringLiteral("New")}));
}

TEST(ReportCollectionsTest, VariablesAndStylesRoundTrip)
{
    TfrxReport report;
    // One header with an empty value and one variable, so Count counts both.
    report.Variables.SetVariable(QStringLiteral(" Veltra"), QString());
    report.Variables.SetVariable(QStringLiteral("VeltraCountry"), QStringLiteral("'RU'"));
    TfrxStyleItem* style = report.Styles.Add();
    style->Name = QStringLiteral("Title");
    style->Color = 255;
    style->Font.Style = 1;
    style->Frame.Typ = 15;
    const QByteArray saved = saveBytes(report);
    TfrxReport copy;
    loadBytes(copy, saved);
    ASSERT_EQ(copy.Variables.Count(), 2);
    EXPECT_EQ(copy.Variables.Variable(QStringLiteral("VeltraCountry")).toString(), QStringLiteral("'RU'"));
    ASSERT_NE(copy.Styles.Find(QStringLiteral("title")), nullptr);
    EXPECT_EQ(copy.Styles.Find(QStringLiteral("title"))->Frame.Typ, 15);
    EXPECT_EQ(copy.Styles.Find(QStringLiteral("title"))->Font.Style, 1);
    TfrxReport again;
    const QByteArray resaved = saveBytes(copy);
    loadBytes(again, resaved);
    // Saving the loaded copy, loading it and saving again must give the same bytes.
    EXPECT_EQ(saveBytes(again), resaved);
}

} // namespace
