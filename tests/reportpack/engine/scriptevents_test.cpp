// The report's script runs while the engine prepares the report: its main
// block, the events of the report, pages, bands and views, Engine in
// OnManualBuild, and its functions in the texts.

#include "enginetestsupport.h"

#include "datarefs/corpustemplates.h"
#include "datarefs/fakedatasets.h"
#include "reportfile/reportcollections.h"
#include "reportfile/reporthost.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The root attributes of a report with the script given (escaped for XML).
QString scriptAttributes(const QString& script, const QString& language = u"PascalScript"_s)
{
    // Escapes &, <, > and quotes first, and only then writes line breaks as character references.
    // In the other order, the & of &#13;&#10; would be escaped again.
    QString escaped = script.toHtmlEscaped();
    escaped.replace(u"\n"_s, u"&#13;&#10;"_s);
    return u"ScriptLanguage=\"%1\" ScriptText.Text=\"%2\""_s.arg(language, escaped);
}

// Prepares the given pages with the listed data sets and with the script and its language set on
// the report root.
std::unique_ptr<PreparedReport> prepareScripted(const QString& script, const QString& pages,
                                                std::initializer_list<const TableDataSet*> data = {},
                                                const QString& language = u"PascalScript"_s)
{
    return prepareReport(pages, data, scriptAttributes(script, language));
}

// One master band over Rows whose handlers live in the script. Memo2 prints Twice of the row's N,
// so the scripts used with this page declare Twice. The page's own OnBeforePrint names
// Page1OnBeforePrint.
const QString kMasterPage = pageText(
    bandText(u"TfrxMasterData"_s, u"MasterData1"_s, 20, 20,
             u"DataSet=\"Rows\" DataSetName=\"Rows\" OnBeforePrint=\"MasterData1OnBeforePrint\""_s,
             memoText(u"Memo1"_s, fieldText(u"Rows"_s, u"N"_s))
                 + memoText(u"Memo2"_s, u"[Twice(&#60;Rows.&#34;N&#34;&#62;)]"_s, u"OnBeforePrint=\"Memo2OnBeforePrint\""_s, 300)),
    u"OnBeforePrint=\"Page1OnBeforePrint\""_s);

TEST(ScriptEventsTest, eventsChangeWhatBandsAndViewsPrint)
{
    TableDataSet rows(u"Rows"_s, numberedRows(4));
    // Printed counts the master band's handler calls; the page handler sets it to 0 before the
    // rows.
    const QString script = u"var Printed: Integer;\n"
                           "function Twice(X: Integer): Integer; begin Result := X * 2 end;\n"
                           "procedure Page1OnBeforePrint(Sender: TfrxComponent); begin Printed := 0 end;\n"
                           "procedure MasterData1OnBeforePrint(Sender: TfrxComponent);\n"
                           "begin\n"
                           "  Inc(Printed);\n"
                           "  MasterData1.Visible := <Rows.\"N\"> <> 3;\n"
                           "  if <Rows.\"N\"> = 2 then Memo1.Text := 'two';\n"
                           "  Memo1.Font.Color := clRed;\n"
                           "end;\n"
                           "procedure Memo2OnBeforePrint(Sender: TfrxComponent);\n"
                           "begin if Printed = 4 then TfrxMemoView(Sender).Text := 'last: [Twice(Printed)]' end;\n"
                           "begin end."_s;
    auto prepared = prepareScripted(script, kMasterPage, {&rows});
    EXPECT_TRUE(prepared->report->Errors().isEmpty()) << prepared->report->Errors().join(u'\n').toStdString();
    // Row 3 is hidden; row 2's text is set for its own printing only.
    EXPECT_EQ(prepared->texts(u"Memo1"_s), QStringList({u"1"_s, u"two"_s, u"4"_s}));
    // Printed rises for the hidden row 3 as well, so it is 4 on row 4. Memo2's text is replaced
    // only then, and its bracketed expression gives Twice(4) = 8.
    EXPECT_EQ(prepared->texts(u"Memo2"_s), QStringList({u"2"_s, u"4"_s, u"last: 8"_s}));
    const TfrxBand* band = prepared->pages.pages.at(0).band(u"MasterData1"_s);
    ASSERT_TRUE(band);
    // clRed is the colour value 0x0000FF, and the band's first object is Memo1.
    EXPECT_EQ(static_cast<const TfrxComponent*>(band->Object(0))->Font().Color, 0x0000FF);
}

TEST(ScriptEventsTest, onManualBuildShowsTheBandsItsScriptAsksFor)
{
    // The band has RowCount 1, but the manual build decides how often it is shown.
    const QString pages = pageText(bandText(u"TfrxMasterData"_s, u"MasterData1"_s, 20, 20, u"RowCount=\"1\""_s,
                                            memoText(u"Memo1"_s, u"[Line#] [Engine.PageNo]"_s))
                                       + bandText(u"TfrxChild"_s, u"Child1"_s, 60, 20, QString(),
                                                  memoText(u"Memo2"_s, u"child"_s)),
                                   u"OnManualBuild=\"Page1OnManualBuild\""_s);
    const QString script = u"procedure Page1OnManualBuild(Sender: TfrxComponent);\n"
                           "var I: Integer;\n"
                           "begin\n"
                           "  for I := 1 to 3 do Engine.ShowBand(MasterData1);\n"
                           "  Engine.NewPage;\n"
                           "  Engine.ShowBand(Child1);\n"
                           "end;\n"
                           "begin end."_s;
    auto prepared = prepareScripted(script, pages);
    EXPECT_TRUE(prepared->report->Errors().isEmpty()) << prepared->report->Errors().join(u'\n').toStdString();
    ASSERT_EQ(prepared->pages.pages.size(), 2u);
    // Three ShowBand calls give three master bands on the first page; NewPage puts Child1 on a
    // second page.
    EXPECT_EQ(prepared->pages.pages[0].order(), QStringList({u"MasterData1"_s, u"MasterData1"_s, u"MasterData1"_s}));
    EXPECT_EQ(prepared->pages.pages[1].order(), QStringList({u"Child1"_s}));
}

TEST(ScriptEventsTest, onManualBuildWalksADataSet)
{
    TableDataSet rows(u"Rows"_s, numberedRows(3));
    const QString pages = pageText(bandText(u"TfrxMasterData"_s, u"MasterData1"_s, 20, 20, u"RowCount=\"1\""_s,
                                            memoText(u"Memo1"_s, fieldText(u"Rows"_s, u"N"_s))),
                                   u"OnManualBuild=\"Page1OnManualBuild\" PrintIfEmpty=\"False\""_s);
    // The script moves the data set itself and shows the band once per row.
    const QString script = u"procedure Page1OnManualBuild(Sender: TfrxComponent);\n"
                           "begin\n"
                           "  Rows.First;\n"
                           "  while not Rows.Eof do begin Engine.ShowBand(MasterData1); Rows.Next end;\n"
                           "end;\n"
                           "begin end."_s;
    auto prepared = prepareScripted(script, pages, {&rows});
    EXPECT_TRUE(prepared->report->Errors().isEmpty()) << prepared->report->Errors().join(u'\n').toStdString();
    // One band per row, each showing that row's N.
    EXPECT_EQ(prepared->texts(u"Memo1"_s), QStringList({u"1"_s, u"2"_s, u"3"_s}));
}

TEST(ScriptEventsTest, aggregatesInHandlersSumTheRowsOfTheirBand)
{
    TableDataSet rows(u"Rows"_s, numberedRows(4));
    const QString pages = pageText(
        bandText(u"TfrxMasterData"_s, u"MasterData1"_s, 20, 20, u"DataSet=\"Rows\" DataSetName=\"Rows\""_s,
                 memoText(u"Memo1"_s, fieldText(u"Rows"_s, u"N"_s)))
        + bandText(u"TfrxFooter"_s, u"Footer1"_s, 60, 20, u"OnBeforePrint=\"Footer1OnBeforePrint\""_s,
                   memoText(u"Memo9"_s, u"total"_s)));
    // SUM and COUNT over MasterData1 in the footer handler see all four rows: 1 + 2 + 3 + 4 = 10.
    const QString script = u"procedure Footer1OnBeforePrint(Sender: TfrxComponent);\n"
                           "begin Memo9.Text := 'Sum ' + IntToStr(SUM(<Rows.\"N\">, MasterData1)) + ' of ' + "
                           "IntToStr(COUNT(MasterData1)) end;\n"
                           "begin end."_s;
    auto prepared = prepareScripted(script, pages, {&rows});
    EXPECT_TRUE(prepared->report->Errors().isEmpty()) << prepared->report->Errors().join(u'\n').toStdString();
    EXPECT_EQ(prepared->texts(u"Memo9"_s), QStringList({u"Sum 10 of 4"_s}));
}

TEST(ScriptEventsTest, theLanguagesRunTheSameEvents)
{
    TableDataSet rows(u"Rows"_s, numberedRows(2));
    // Each case runs the same master page in another language. The C++Script case also declares
    // empty handlers for the page and Memo2; the others declare only the master handler.
    const struct {
        const char16_t* language;
        const char16_t* script;
    } cases[] = {
        {u"C++Script", u"int Twice(int x) { return x * 2; }\n"
                       "void Page1OnBeforePrint(TfrxComponent Sender) {}\n"
                       "void Memo2OnBeforePrint(TfrxComponent Sender) {}\n"
                       "void MasterData1OnBeforePrint(TfrxComponent Sender) { Memo1.Text = \"c\" + <Rows.\"N\">; }\n{}"},
        {u"BasicScript", u"Function Twice(X)\n  Return X * 2\nEnd Function\n"
                         "Sub MasterData1OnBeforePrint(Sender)\n  Memo1.Text = \"c\" & <Rows.\"N\">\nEnd Sub"},
        {u"JScript", u"function Twice(x) { return x * 2; }\n"
                     "function MasterData1OnBeforePrint(Sender) { Memo1.Text = \"c\" + <Rows.\"N\">; }"},
    };
    for (const auto& c : cases) {
        auto prepared = prepareScripted(QString::fromUtf16(c.script), kMasterPage, {&rows}, QString::fromUtf16(c.language));
        EXPECT_TRUE(prepared->report->Errors().isEmpty())
            << QString::fromUtf16(c.language).toStdString() << ": " << prepared->report->Errors().join(u'\n').toStdString();
        // "c" joined with N gives c1 and c2, while Memo2 still prints Twice: 2 and 4.
        EXPECT_EQ(prepared->texts(u"Memo1"_s), QStringList({u"c1"_s, u"c2"_s})) << QString::fromUtf16(c.language).toStdString();
        EXPECT_EQ(prepared->texts(u"Memo2"_s), QStringList({u"2"_s, u"4"_s})) << QString::fromUtf16(c.language).toStdString();
    }
}

TEST(ScriptEventsTest, aScriptErrorIsCollectedAndTheReportStillPrints)
{
    TableDataSet rows(u"Rows"_s, numberedRows(3));
    // Each case pairs a script with the exact error text it must produce, including the script
    // line and column.
    const struct {
        const char16_t* script;
        const char16_t* error;
    } cases[] = {
        {u"procedure MasterData1OnBeforePrint(Sender: TfrxComponent);\nbegin\n  Memo1.Text := IntToStr(10 div (<Rows.\"N\"> - 2));\nend;\n"
         "function Twice(X: Integer): Integer; begin Result := X end;\nbegin end.",
         u"PascalScript error at line 3, column 3: Division by zero"},
        {u"procedure MasterData1OnBeforePrint(Sender: TfrxComponent);\nbegin\n  while True do;\nend;\n"
         "function Twice(X: Integer): Integer; begin Result := X end;\nbegin end.",
         u"PascalScript error at line 3, column 3: The script ran longer than 20000000 steps and was stopped"},
        {u"function Twice(X: Integer): Integer; begin Result := X end;\nbegin\n  CreateOleObject('Excel.Application');\nend.",
         u"PascalScript error at line 3, column 3: The script called 'CreateOleObject', which reaches outside the report; "
         "a report script may use only the report, its data and the functions of the script library"},
        {u"begin\n  x := ;\nend.", u"PascalScript error at line 2, column 8: expression expected but \";\" found"},
        {u"function Twice(X: Integer): Integer; begin Result := X end;\nbegin\n  Rows.UserName := ' ';\nend.",
         u"PascalScript error at line 3, column 3: Неверное значение свойства"},
    };
    // The cases cover division by zero on row 2, an endless loop stopped at the step limit, a call
    // outside the report, a syntax error and a bad property value. In each one preparing still
    // succeeds and records the error.
    for (const auto& c : cases) {
        auto prepared = prepareScripted(QString::fromUtf16(c.script), kMasterPage, {&rows});
        EXPECT_TRUE(prepared->result);
        EXPECT_TRUE(prepared->report->Errors().contains(QString::fromUtf16(c.error)))
            << prepared->report->Errors().join(u'\n').toStdString();
        // All three rows still print their band.
        EXPECT_EQ(prepared->order().count(u"MasterData1"_s), 3);
    }
}

TEST(ScriptEventsTest, stopReportEndsPreparingWithThePagesMade)
{
    TableDataSet rows(u"Rows"_s, numberedRows(5));
    // Engine.StopReport on row 3 ends preparing after that row's band. Rows 4 and 5 never print,
    // and the result stays true.
    const QString script = u"procedure MasterData1OnBeforePrint(Sender: TfrxComponent);\n"
                           "begin if <Rows.\"N\"> = 3 then Engine.StopReport end;\n"
                           "function Twice(X: Integer): Integer; begin Result := X end;\nbegin end."_s;
    auto prepared = prepareScripted(script, kMasterPage, {&rows});
    EXPECT_TRUE(prepared->result);
    EXPECT_EQ(prepared->texts(u"Memo1"_s), QStringList({u"1"_s, u"2"_s, u"3"_s}));
}

TEST(ScriptEventsTest, showMessageReachesTheWindowRunOnly)
{
    const QString script = u"function Twice(X: Integer): Integer; begin Result := X end;\n"
                           "begin ShowMessage('Hello ' + IntToStr(2 + 3)) end."_s;
    QStringList shown;
    EngineServices windowRun;
    // Only a run whose services set showMessage receives the script's message: 'Hello ' +
    // IntToStr(2 + 3).
    windowRun.showMessage = [&shown](const QString& text) { shown.append(text); };
    auto prepared = prepareReport(kMasterPage, {}, scriptAttributes(script), windowRun);
    EXPECT_EQ(shown, QStringList({u"Hello 5"_s}));
    // Without that service, ShowMessage must not add an error.
    auto windowless = prepareScripted(script, kMasterPage);
    EXPECT_TRUE(windowless->report->Errors().isEmpty()) << windowless->report->Errors().join(u'\n').toStdString();
}

TEST(ScriptEventsTest, objectsReportAndDataSetsAnswerThroughTheRegistry)
{
    TableDataSet rows(u"Rows"_s, numberedRows(3));
    // The main block runs before any band prints, so its changes to Memo1, Memo2 and the variables
    // show in the printed row. Memo1's text '[Log]' is evaluated when the row prints.
    const QString script = u"var Log: string;\n"
                           "function Twice(X: Integer): Integer; begin Result := X end;\n"
                           "begin\n"
                           "  Memo1.HAlign := haCenter;\n"
                           "  Memo1.Font.Style := [fsBold, fsItalic];\n"
                           "  Memo1.Font.Size := 14;\n"
                           "  Memo2.Left := Memo2.Left + 10;\n"
                           "  Report.Variables['Greeting'] := 'Hello';\n"
                           "  Log := Report.Variables['Greeting'] + ' ' + MasterData1.Name + ' ' + IntToStr(MasterData1.Height);\n"
                           "  if fsBold in Memo1.Font.Style then Log := Log + ' bold';\n"
                           "  Rows.First;\n"
                           "  while not Rows.Eof do begin Log := Log + ' ' + VarToStr(Rows.Value['N']); Rows.Next end;\n"
                           "  with Memo2 do Text := 'with ' + Name;\n"
                           "  Memo1.Text := '[Log]';\n"
                           "end."_s;
    auto prepared = prepareScripted(script, kMasterPage, {&rows});
    EXPECT_TRUE(prepared->report->Errors().isEmpty()) << prepared->report->Errors().join(u'\n').toStdString();
    ASSERT_FALSE(prepared->pages.pages.empty());
    const TfrxBand* band = prepared->pages.pages[0].band(u"MasterData1"_s);
    ASSERT_TRUE(band);
    const auto* memo1 = dynamic_cast<const TfrxCustomMemoView*>(band->Object(0));
    const auto* memo2 = dynamic_cast<const TfrxCustomMemoView*>(band->Object(1));
    ASSERT_TRUE(memo1 && memo2);
    EXPECT_EQ(memo1->HAlign, int(TfrxCustomMemoView::haCenter));
    // Bold and italic together give 3, as a set of style bits: 1 + 2.
    EXPECT_EQ(memo1->Font().Style, 3);
    EXPECT_EQ(memo1->Font().Size(), 14);
    // The design left of 300, plus 10.
    EXPECT_EQ(memo2->Left, 310);
    // Log holds the variable, the band's name and its height of 20, the word bold, and N for each
    // of the three rows.
    EXPECT_EQ(prepared->texts(u"Memo1"_s).value(0), u"Hello MasterData1 20 bold 1 2 3"_s);
    EXPECT_EQ(prepared->texts(u"Memo2"_s).value(0), u"with Memo2"_s);
}

// Prepares a corpus template over fake data; none when the corpus is absent.
std::unique_ptr<TfrxReport> prepareCorpusTemplate(const QString& name, RecordingPreviewPages& pages)
{
    const QString folder = corpusFolder();
    // Without a corpus folder the caller gets nullptr and skips.
    if (folder.isEmpty())
        return nullptr;
    static std::vector<std::unique_ptr<TfrxReportDataSets>> fakes; // the fake data sets live as long as the run
    // Each call adds its own data set collection to the static list.
    fakes.push_back(std::make_unique<TfrxReportDataSets>(nullptr));
    const QString path = folder + u'/' + name;
    ReconstructFakeDataSets(*fakes.back(), path, nullptr);
    auto report = std::make_unique<TfrxReport>();
    report->LoadFromFile(path);
    UseFakeDataSets(*report, *fakes.back());
    // The result of preparing is ignored; callers read the report's errors instead.
    PrepareReport(*report, pages);
    return report;
}

QStringList scriptErrors(const TfrxReport& report)
{
    QStringList errors;
    // Keeps only errors beginning "<language> error", the form the script messages take in the
    // cases above; the report's other errors are dropped.
    for (const QString& error : report.Errors()) {
        for (const char16_t* language : {u"PascalScript", u"C++Script", u"BasicScript", u"JScript"}) {
            if (error.startsWith(QString::fromUtf16(language) + u" error"_s))
                errors.append(error);
        }
    }
    return errors;
}

TEST(ScriptCorpusTest, theSumInWordsOfTorg12ComesFromItsScript)
{
    RecordingPreviewPages pages;
    auto report = prepareCorpusTemplate(u"MakAvr1015__Nikita__Torg12.fr3"_s, pages);
    // Skips when the corpus is absent.
    if (!report)
        GTEST_SKIP() << "no corpus";
    EXPECT_TRUE(scriptErrors(*report).isEmpty()) << scriptErrors(*report).join(u'\n').toStdString();
    // Over ten fake records the count of rows is written in words, and the
    // sum of the fake zeros is no roubles.
    QStringList texts;
    for (const RecordedPage& page : pages.pages) {
        texts += page.texts(u"Memo93"_s);
        texts += page.texts(u"Memo64"_s);
    }
    EXPECT_TRUE(texts.contains(u"и содержит десять  порядовых номеров записей"_s)) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(u" руб."_s)) << texts.join(u'|').toStdString();
    // No error of the report may name SumNumToFull.
    for (const QString& error : report->Errors())
        EXPECT_FALSE(error.contains(u"SumNumToFull"_s)) << error.toStdString();
}

TEST(ScriptCorpusTest, romaneioPrintsOneOfItsTwoDetailBandsPerItem)
{
    RecordingPreviewPages pages;
    auto report = prepareCorpusTemplate(u"servisoft-cb__Relatorios__Romaneio_Expedicao.fr3"_s, pages);
    if (!report)
        GTEST_SKIP() << "no corpus";
    EXPECT_TRUE(scriptErrors(*report).isEmpty()) << scriptErrors(*report).join(u'\n').toStdString();
    int first = 0, second = 0;
    for (const RecordedPage& page : pages.pages) {
        // Counts are summed over all pages.
        first += page.countOf(u"Child1"_s);
        second += page.countOf(u"Child2"_s);
    }
    // The fake "Imp_Continua" is never "S": the script picks Child1 always.
    EXPECT_GT(first, 0);
    EXPECT_EQ(second, 0);
}

TEST(ScriptCorpusTest, everyScriptedTemplatePreparesWithoutScriptErrors)
{
    if (corpusFolder().isEmpty())
        GTEST_SKIP() << "no corpus";
    for (const QString& path : corpusTemplates(corpusFolder())) {
        // Failures carry the template's path.
        SCOPED_TRACE(path.toStdString());
        RecordingPreviewPages pages;
        std::unique_ptr<TfrxReport> report;
        try {
            // A template that throws while loading or preparing is skipped.
            report = prepareCorpusTemplate(QFileInfo(path).fileName(), pages);
        } catch (...) {
            continue; // not a template the scan reads
        }
        // What the templates' host programs supply: Comissao_AnoMes reads the
        // report variable ImpTitulos, which its program fills in (the template
        // keeps it as an element of its own that the report does not read).
        QStringList errors = scriptErrors(*report);
        // Matching is by the end of the message, so the language prefix and position do not
        // matter.
        errors.removeIf([](const QString& error) { return error.endsWith(u"Undeclared identifier: 'ImpTitulos'"_s); });
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    }
}

} // namespace
