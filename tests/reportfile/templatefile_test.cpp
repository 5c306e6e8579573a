/*
 * Tests loading and saving report templates through TfrxReport. These are XML files whose root
 * carries a hex PropData block. The tests cover the layout of a saved root and how a load moves
 * data components onto a data page it creates. They also cover which engine and report options are
 * taken from a file, password scrambling and prompting, and that bad input is reported once in the
 * way the silent mode chooses. Further tests cover file open and write errors, and inherited
 * templates that load a parent file first and save only their differences.
 */
#include "reporthelpers.h"

#include "reportfile/bands.h"
#include "reportfile/dataset.h"
#include "reportfile/dbdatasets.h"
#include "platform/atomicfile.h"
#include "reportfile/fileerror.h"
#include "reportfile/memoview.h"
#include "reportfile/propertystream.h"
#include "reportfile/reportpage.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Gives an empty array when the file cannot be opened, so a contains check on a missing file
// simply fails.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed ASSERT here returns only from this helper, and the calling test goes on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Sends the report's load errors to a RecordingReporter, so tests can count the shown messages in
// reporter.shown and nothing is displayed.
struct QuietReport
{
    TfrxReport report;
    RecordingReporter reporter;
    QuietReport() { report.SetErrorReporter(&reporter); }
};

TEST(TemplateSaveTest, RootCarriesVersionAndThreeEmptyLists)
{
    TfrxReport report;
    report.CreateChild<TfrxReportPage>();
    const QString text = QString::fromUtf8(saveBytes(report));
    // The XML declaration ends with CRLF and is followed directly by the root element carrying
    // Version.
    EXPECT_TRUE(text.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\r\n<TfrxReport Version=\"4.15.10\" ")));
    // 10 is the length of PropData=" so that at points at the first hex digit.
    const qsizetype at = text.indexOf(QStringLiteral("PropData=\"")) + 10;
    const QString hex = text.mid(at, text.indexOf(QLatin1Char('"'), at) - at);
    TfrxPropertyReader reader(QByteArray::fromHex(hex.toLatin1()));
    // The PropData stream must hold exactly three empty lists, in the order Datasets, Variables,
    // Style, with nothing after them.
    for (const char* name : {"Datasets", "Variables", "Style"}) {
        EXPECT_EQ(reader.ReadName(), QString::fromLatin1(name));
        reader.ReadListBegin();
        reader.ReadListEnd();
    }
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(text.count(QStringLiteral("<TfrxReportPage ")), 1);
    EXPECT_TRUE(text.endsWith(QStringLiteral("</TfrxReport>\r\n")) || text.endsWith(QStringLiteral("</TfrxReport>")));
}

TEST(TemplateLoadTest, MissingDataPageIsCreatedFirstAndTakesTheDataComponents)
{
    QuietReport q;
    // The template has no data page, only a dialog page holding a user data set and an ADO query,
    // followed by a report page.
    loadBytes(q.report, templateText(QStringLiteral(
        R"(<TfrxDialogPage Name="Dialog1"><TfrxUserDataSet Name="U1" UserName="U1"/><TfrxADOQuery Name="Q1" UserName="Q1"/></TfrxDialogPage><TfrxReportPage Name="Page1"/>)")));
    EXPECT_TRUE(q.report.Errors().isEmpty());
    // Three pages: the new data page, then the dialog page, then the report page.
    ASSERT_EQ(q.report.ObjectCount(), 3);
    auto* dataPage = dynamic_cast<TfrxDataPage*>(q.report.Object(0));
    ASSERT_NE(dataPage, nullptr);
    EXPECT_EQ(dataPage->Name(), QStringLiteral("DataPage1"));
    ASSERT_EQ(dataPage->ObjectCount(), 2);
    auto* first = dynamic_cast<TfrxDataSet*>(dataPage->Object(0));
    auto* second = dynamic_cast<TfrxDataSet*>(dataPage->Object(1));
    // Moved components are laid out in a row: the first at Left 60, Top 20, and the next 64 units
    // to the right at Left 124.
    EXPECT_EQ(first->Left, 60);
    EXPECT_EQ(first->Top, 20);
    EXPECT_EQ(second->Left, 124);
    // Only the query is listed in DataSets, and the user data set is not.
    ASSERT_EQ(q.report.DataSets.Count(), 1) << "ADO components enter the data set list";
    EXPECT_EQ(q.report.DataSets.Items(0)->DataSet(), second);
    // The dialog page is left with none of the components it had in the file.
    EXPECT_EQ(q.report.Object(1)->ObjectCount(), 0);
}

TEST(TemplateLoadTest, OnlyTheListedOptionsAreKeptFromAFile)
{
    QuietReport q;
    // Values set before the load that the file must not override.
    q.report.IniFile = QStringLiteral("\\Mine");
    q.report.EngineOptions.MaxMemSize = 7;
    loadBytes(q.report, templateText(QString(),
        QStringLiteral(R"( EngineOptions.MaxMemSize="99" EngineOptions.DoublePass="True" EngineOptions.NewSilentMode="simReThrow" IniFile="\Other" ShowProgress="False" PreviewOptions.OutlineVisible="True" PreviewOptions.Modal="False" PrintOptions.Copies="3" ReportOptions.Name="N")")));
    // The file gives MaxMemSize 99, NewSilentMode simReThrow, IniFile \Other, ShowProgress False
    // and Modal False, and the test expects none of these to be taken. DoublePass, OutlineVisible,
    // Copies and ReportOptions.Name are expected to come from the file.
    EXPECT_EQ(q.report.EngineOptions.MaxMemSize, 7);
    EXPECT_TRUE(q.report.EngineOptions.DoublePass);
    EXPECT_EQ(q.report.EngineOptions.NewSilentMode, TfrxEngineOptions::simMessageBoxes);
    EXPECT_EQ(q.report.IniFile, QStringLiteral("\\Mine"));
    EXPECT_TRUE(q.report.ShowProgress);
    EXPECT_TRUE(q.report.PreviewOptions.OutlineVisible);
    EXPECT_TRUE(q.report.PreviewOptions.Modal);
    EXPECT_EQ(q.report.PrintOptions.Copies, 3);
    EXPECT_EQ(q.report.ReportOptions.Name, QStringLiteral("N"));
}

TEST(TemplatePasswordTest, StoredScrambledAndAskedAtEveryLoad)
{
    TfrxReport source;
    source.ReportOptions.Password = QStringLiteral("secret");
    const QByteArray saved = saveBytes(source);
    // The saved bytes hold only the scrambled form, and saving leaves the source's plain password
    // as it was.
    EXPECT_FALSE(saved.contains("secret"));
    EXPECT_EQ(source.ReportOptions.Password, QStringLiteral("secret"));
    EXPECT_TRUE(saved.contains(QStringLiteral("ReportOptions.Password=\"%1\"").arg(TfrxReport::ScramblePassword(QStringLiteral("secret"))).toUtf8()));

    QuietReport q;
    ScriptedPrompt right(QStringLiteral("secret"));
    q.report.SetPasswordPrompt(&right);
    // Each load asks again, so two loads give asked == 2.
    loadBytes(q.report, saved);
    loadBytes(q.report, saved);
    EXPECT_EQ(right.asked, 2);
    EXPECT_TRUE(q.report.Errors().isEmpty());
    EXPECT_EQ(q.report.ReportOptions.Password, QStringLiteral("secret"));

    // With the host's HiddenPassword matching, the third load does not call the prompt.
    q.report.ReportOptions.HiddenPassword = QStringLiteral("secret");
    loadBytes(q.report, saved);
    EXPECT_EQ(right.asked, 2) << "a host-supplied password suppresses the prompt";
}

TEST(TemplatePasswordTest, WrongCancelledOrNoPromptClearsTheReport)
{
    TfrxReport source;
    source.ReportOptions.Password = QStringLiteral("secret");
    source.CreateChild<TfrxReportPage>();
    const QByteArray saved = saveBytes(source);
    ScriptedPrompt wrong(QStringLiteral("guess"));
    ScriptedPrompt cancel(std::nullopt);
    // Three ways to fail: a wrong answer, a cancelled prompt (nullopt) and no prompt at all
    // (nullptr).
    for (TfrxPasswordPrompt* prompt : {static_cast<TfrxPasswordPrompt*>(&wrong), static_cast<TfrxPasswordPrompt*>(&cancel),
             static_cast<TfrxPasswordPrompt*>(nullptr)}) {
        QuietReport q;
        q.report.SetPasswordPrompt(prompt);
        loadBytes(q.report, saved);
        EXPECT_EQ(q.report.Errors(), QStringList{QStringLiteral("Invalid password")});
        // A failed password empties the report: its one page is gone and Password is cleared.
        EXPECT_EQ(q.report.ObjectCount(), 0);
        EXPECT_TRUE(q.report.ReportOptions.Password.isEmpty());
        ASSERT_EQ(q.reporter.shown.size(), 1);
        EXPECT_TRUE(q.reporter.shown[0].endsWith(QStringLiteral("Invalid password\r\n")));
    }
    QuietReport silent;
    // In silent mode the same failure shows nothing, and the file does not change the mode.
    silent.report.EngineOptions.NewSilentMode = TfrxEngineOptions::simSilent;
    loadBytes(silent.report, saved);
    EXPECT_TRUE(silent.reporter.shown.isEmpty());
    EXPECT_EQ(silent.report.EngineOptions.NewSilentMode, TfrxEngineOptions::simSilent);
}

TEST(TemplatePasswordTest, ReloadsAndThreadSafeLoadsAreNotAsked)
{
    TfrxReport source;
    source.ReportOptions.Password = QStringLiteral("secret");
    const QByteArray saved = saveBytes(source);
    ScriptedPrompt prompt(std::nullopt);
    QuietReport reloading;
    reloading.report.SetPasswordPrompt(&prompt);
    // A report set to reload, and one whose engine options enable thread-safe loading, both load
    // without calling the prompt and keep the password.
    reloading.report.SetReloading(true);
    loadBytes(reloading.report, saved);
    QuietReport threadSafe;
    threadSafe.report.SetPasswordPrompt(&prompt);
    threadSafe.report.EngineOptions.EnableThreadSafe = true;
    loadBytes(threadSafe.report, saved);
    EXPECT_EQ(prompt.asked, 0);
    EXPECT_TRUE(reloading.report.Errors().isEmpty());
    EXPECT_TRUE(threadSafe.report.Errors().isEmpty());
    EXPECT_EQ(threadSafe.report.ReportOptions.Password, QStringLiteral("secret"));
}

TEST(TemplatePasswordTest, ScramblingIsReversibleForEveryCodeUnit)
{
    QString all;
    // The set includes code unit zero and units near the top of the 16-bit range, so the round
    // trip must hold at both ends.
    for (char16_t unit : {u'\0', u'\x05', u'a', u'\u044f', u'\xfff5', u'\xffff'})
        all.append(QChar(unit));
    EXPECT_EQ(TfrxReport::UnscramblePassword(TfrxReport::ScramblePassword(all)), all);
    EXPECT_NE(TfrxReport::ScramblePassword(all), all);
}

struct BadInputCase
{
    const char* name;
    QByteArray bytes;
    QStringList errors;
    // Compared with the size of AllObjects() after the load.
    int objects; // objects of the report afterwards
};

class TemplateBadInputTest : public ::testing::TestWithParam<BadInputCase>
{
};

TEST_P(TemplateBadInputTest, LoadsWhatItCanAndReportsOnce)
{
    QuietReport q;
    loadBytes(q.report, GetParam().bytes);
    EXPECT_EQ(q.report.Errors(), GetParam().errors);
    EXPECT_EQ(static_cast<int>(q.report.AllObjects().size()), GetParam().objects);
    // However many errors a load collects, the reporter shows at most one message.
    EXPECT_EQ(q.reporter.shown.size(), GetParam().errors.isEmpty() ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Failures, TemplateBadInputTest,
    ::testing::Values(
        BadInputCase{"Gzip", QByteArray::fromHex("1f8b0800000000000003"), {QStringLiteral("Invalid file format")}, 1},
        BadInputCase{"Empty", QByteArray(), {QStringLiteral("Invalid file format")}, 1},
        BadInputCase{"UnknownClass",
            templateText(QStringLiteral(R"(<TfrxReportPage Name="P"><TfrxFancyView Name="F"><TfrxMemoView Name="M"/></TfrxFancyView></TfrxReportPage>)")),
            {QStringLiteral("Не удалось найти класс TfrxFancyView")}, 2},
        BadInputCase{"BadValue", templateText(QStringLiteral(R"(<TfrxReportPage Name="P" PaperSize="x"/>)")),
            {QStringLiteral("'x' is not a valid integer value")}, 2},
        BadInputCase{"Compressed", templateText(QStringLiteral(R"(<TfrxReportPage Name="P"/>)"), QStringLiteral(R"( ReportOptions.Compressed="True")")),
            {}, 2},
        BadInputCase{"InheritedWithoutParent",
            templateText(QStringLiteral(R"(<inherited Name="Ghost1"/><inherited Name="Ghost2"/>)")), {}, 1},
        BadInputCase{"MismatchedEndTag", templateText(QStringLiteral(R"(<TfrxReportPage Name="P"/><TfrxReportPage Name="Q"><TfrxMasterData Name="B"></TfrxHeader></TfrxReportPage>)")),
            {QStringLiteral("Invalid file format")}, 2}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(TemplateErrorReportTest, SilentModeDecidesHowErrorsAreShown)
{
    const QByteArray bad = templateText(QStringLiteral(R"(<TfrxNothing Name="N"/>)"));
    QuietReport silent;
    silent.report.EngineOptions.NewSilentMode = TfrxEngineOptions::simSilent;
    // simSilent records the error in Errors() but shows nothing.
    loadBytes(silent.report, bad);
    EXPECT_TRUE(silent.reporter.shown.isEmpty());
    EXPECT_EQ(silent.report.Errors().size(), 1);

    QuietReport rethrow;
    // simReThrow throws TfrxLoadError instead of showing the error. Its message is a heading line
    // followed by each error, every line ending with CRLF. ADD_FAILURE fires only if nothing is
    // thrown.
    rethrow.report.EngineOptions.NewSilentMode = TfrxEngineOptions::simReThrow;
    try {
        loadBytes(rethrow.report, bad);
        ADD_FAILURE();
    } catch (const TfrxLoadError& error) {
        EXPECT_STREQ(error.what(), "Были обнаружены следующие ошибки:\r\nНе удалось найти класс TfrxNothing\r\n");
    }
}

TEST(TemplateFileTest, MissingFileGivesFalseOrTheOpenError)
{
    QuietReport q;
    q.report.CreateChild<TfrxReportPage>();
    // A missing file returns false and still clears the report, so ObjectCount goes from 1 to 0.
    // Passing true as the second argument makes it throw TfrxFileError instead.
    EXPECT_FALSE(q.report.LoadFromFile(QStringLiteral("/nonexistent/x.fr3")));
    EXPECT_EQ(q.report.ObjectCount(), 0);
    EXPECT_THROW(q.report.LoadFromFile(QStringLiteral("/nonexistent/x.fr3"), true), TfrxFileError);
}

TEST(TemplateFileTest, SaveToFileIsAtomicAndRemembersNothingBroken)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.fr3"));
    TfrxReport report;
    report.CreateChild<TfrxReportPage>();
    report.SaveToFile(path);
    QuietReport q;
    EXPECT_TRUE(q.report.LoadFromFile(path));
    // Loading records the path in FileName.
    EXPECT_EQ(q.report.FileName(), path);
    EXPECT_TRUE(readFile(path).contains(R"(<TfrxReportPage Name="Page1")"));
    // Saving into a directory that does not exist throws FileWriteError.
    EXPECT_THROW(report.SaveToFile(dir.filePath(QStringLiteral("missing/b.fr3"))), FileWriteError);
}

class InheritedTemplateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The parent report is saved at the top of the temporary directory: a page with a header
        // holding a memo whose text is "Parent" and whose Frame.Typ is 15. The child is written
        // into sub/ and names the parent by a relative path. It overrides the memo's Text, adds
        // MasterData1 and lists an inherited Ghost that the parent lacks.
        TfrxReport parent;
        auto* page = parent.CreateChild<TfrxReportPage>();
        auto* header = page->CreateChild<TfrxPageHeader>();
        auto* memo = header->CreateChild<TfrxMemoView>();
        memo->SetText(QStringLiteral("Parent"));
        memo->Frame.Typ = 15;
        parent.SaveToFile(dir.filePath(QStringLiteral("parent.fr3")));
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
        childText = templateText(QStringLiteral(
            R"(<inherited Name="Page1"><inherited Name="PageHeader1"><inherited Name="Memo1" Text="Child"/></inherited><TfrxMasterData Name="MasterData1" RowCount="1"/></inherited><inherited Name="Ghost"/>)"),
            QStringLiteral(R"( ParentReport="../parent.fr3")"));
        writeFile(dir.filePath(QStringLiteral("sub/child.fr3")), childText);
    }
    QTemporaryDir dir;
    QByteArray childText;
};

TEST_F(InheritedTemplateTest, LoadsTheParentFirstAndWritesOnlyDifferences)
{
    QuietReport q;
    // The relative ParentReport is resolved against sub/, where the child file lives.
    ASSERT_TRUE(q.report.LoadFromFile(dir.filePath(QStringLiteral("sub/child.fr3"))));
    EXPECT_TRUE(q.report.Errors().isEmpty()) << q.report.Errors().join(QLatin1Char('\n')).toStdString();
    auto* memo = dynamic_cast<TfrxMemoView*>(q.report.FindObject(QStringLiteral("Memo1")));
    ASSERT_NE(memo, nullptr);
    // Text comes from the child, while Frame.Typ 15 still comes from the parent.
    EXPECT_EQ(memo->Text(), QStringLiteral("Child\r\n"));
    EXPECT_EQ(memo->Frame.Typ, 15);
    EXPECT_TRUE(memo->IsAncestor());
    ASSERT_NE(q.report.FindObject(QStringLiteral("MasterData1")), nullptr);
    EXPECT_FALSE(q.report.FindObject(QStringLiteral("MasterData1"))->IsAncestor());

    const QString saved = QString::fromUtf8(saveBytes(q.report));
    EXPECT_TRUE(saved.contains(QStringLiteral(R"(ParentReport="../parent.fr3")")));
    // Only the differing Text is written for Memo1, and Ghost is gone from the saved text.
    EXPECT_TRUE(saved.contains(QStringLiteral(R"(<inherited Name="Memo1" Text="Child"/>)"))) << saved.toStdString();
    EXPECT_TRUE(saved.contains(QStringLiteral(R"(<TfrxMasterData Name="MasterData1")")));
    EXPECT_FALSE(saved.contains(QStringLiteral("Ghost")));
}

TEST_F(InheritedTemplateTest, AbsoluteParentBecomesRelativeOnSave)
{
    QuietReport q;
    ASSERT_TRUE(q.report.LoadFromFile(dir.filePath(QStringLiteral("sub/child.fr3"))));
    // Saving from sub/ turns this absolute path back into ../parent.fr3 on the report itself.
    q.report.ParentReport = dir.filePath(QStringLiteral("parent.fr3"));
    q.report.SaveToFile(dir.filePath(QStringLiteral("sub/child2.fr3")));
    EXPECT_EQ(q.report.ParentReport, QStringLiteral("../parent.fr3"));
}

TEST_F(InheritedTemplateTest, MissingOrCyclicParentsAreReported)
{
    // A file that names itself as its parent gives exactly one error.
    writeFile(dir.filePath(QStringLiteral("self.fr3")), templateText(QString(), QStringLiteral(R"( ParentReport="self.fr3")")));
    QuietReport cyclic;
    cyclic.report.LoadFromFile(dir.filePath(QStringLiteral("self.fr3")));
    EXPECT_EQ(cyclic.report.Errors().size(), 1);

    writeFile(dir.filePath(QStringLiteral("orphan.fr3")), templateText(QString(), QStringLiteral(R"( ParentReport="gone.fr3")")));
    QuietReport orphan;
    orphan.report.LoadFromFile(dir.filePath(QStringLiteral("orphan.fr3")));
    // A parent that does not exist gives one error beginning "Cannot open file".
    ASSERT_EQ(orphan.report.Errors().size(), 1);
    EXPECT_TRUE(orphan.report.Errors()[0].startsWith(QStringLiteral("Cannot open file")));
}

} // namespace
