// What text objects print: expressions, variables, system variables, display
// formats and the text object's own switches; page numbers and errors.

#include "enginetestsupport.h"

#include "reportfile/views.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// Pins the engine's clock to 5 March 2024, 14:07:09, so Date, Time and Now print the same text on
// every run. The cases below expect "05.03.2024" and "14:07:09" from it.
EngineServices fixedClock()
{
    EngineServices services;
    services.now = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));
    return services;
}

// Prepares a master band over Rows holding the views given.
std::unique_ptr<PreparedReport> run(const QString& views, const TableDataSet& data)
{
    // Builds one page with a master band MasterData1 (top 0, height 20) bound to the dataset Rows,
    // prepares it with data as the only dataset and the fixed clock, and returns the result. Each
    // view's texts list then holds one entry per printed row.
    return prepareReport(pageText(bandText(QStringLiteral("TfrxMasterData"), QStringLiteral("MasterData1"), 0, 20,
                                           QStringLiteral("DataSetName=\"Rows\""), views)),
                         {&data}, QString(), fixedClock());
}

// A single row. Name has spaces on both sides so Trim shows its effect. Price 12.5 times Qty 3
// gives 37.5. Zero feeds the HideZeros case, and Day is a midnight date for the date formats.
std::vector<QVariantMap> sampleRows()
{
    return {{{"Name", "  Tea "}, {"Price", 12.5}, {"Qty", 3}, {"Zero", 0}, {"Day", QDateTime(QDate(2024, 1, 2), QTime(0, 0))}}};
}

} // namespace

TEST(TextsTest, ExpressionsPrintTheirValues)
{
    // Each case pairs a memo's text with the single string expected for the one row. The text is
    // escaped because it is placed inside an XML attribute.
    struct Case
    {
        const char* text; // XML-escaped
        const char* printed;
    };
    // The expectations show the engine's conventions. Numbers print with a comma as decimal
    // separator (37,5 and 12,50), comparisons print True or False, Round(2.5) prints 2 rather than
    // 3, and CopyName# prints nothing in this run.
    const Case cases[] = {
        {"[Rows.&#34;Qty&#34;]", "3"},
        {"[&#60;Rows.&#34;Qty&#34;&#62; * 2 + 1]", "7"},
        {"Sum: [&#60;Rows.&#34;Price&#34;&#62; * &#60;Rows.&#34;Qty&#34;&#62;]", "Sum: 37,5"},
        {"[IIF(&#60;Rows.&#34;Qty&#34;&#62; &#62; 2, 'many', 'few')]", "many"},
        {"[FormatFloat('0.00', &#60;Rows.&#34;Price&#34;&#62;)]", "12,50"},
        {"[Format('%d pcs', [&#60;Rows.&#34;Qty&#34;&#62;])]", "3 pcs"},
        {"[FormatDateTime('dd.mm.yyyy', &#60;Rows.&#34;Day&#34;&#62;)]", "02.01.2024"},
        {"[UpperCase(Trim(&#60;Rows.&#34;Name&#34;&#62;))]", "TEA"},
        {"[Copy('abcdef', 2, 3)] [Pos('c', 'abc')] [Length('abcd')]", "bcd 3 4"},
        {"[IntToStr(Round(2.5))] [Trunc(7.9)] [Abs(-4)] [Max(2, 9)] [Min(2, 9)]", "2 7 4 9 2"},
        {"[StrToInt('12') + 1] [FloatToStr(StrToFloat('1,5'))]", "13 1,5"},
        {"[LowerCase('AbC')]", "abc"},
        {"[Date] [Time]", "05.03.2024 14:07:09"},
        {"[DateToStr(Date)] [TimeToStr(Time)]", "05.03.2024 14:07:09"},
        {"[Now] [DateToStr(Date())] [TimeToStr(Time())]", "05.03.2024 14:07:09 05.03.2024 14:07:09"},
        {"[Page] [Page#] [Line] [Line#] [CopyName#]", "1 1 1 1 "},
        {"[1 = 1] [(2 &#62; 1) and (1 &#62; 2)] ['a' + 'b']", "True False ab"},
        {"[Greeting]", "Hello, Tea"},
        {"no brackets", "no brackets"},
    };
    // Each case becomes a memo named TextN, N being its position in cases, so the checking loop
    // can find its output with the same counter.
    QString views;
    int index = 0;
    for (const Case& c : cases)
        views += memoText(QStringLiteral("Text%1").arg(index++), QString::fromUtf8(c.text));
    TableDataSet data(QStringLiteral("Rows"), sampleRows());
    // The variable's value is an expression of the report script.
    auto report = loadReport(pageText(bandText(QStringLiteral("TfrxMasterData"), QStringLiteral("MasterData1"), 0, 20,
                                               QStringLiteral("DataSetName=\"Rows\""), views)));
    // Greeting is set after loading and holds an expression rather than a literal. [Greeting]
    // therefore evaluates it against the row and prints "Hello, Tea" from the trimmed name.
    report->Variables.SetVariable(QStringLiteral("Greeting"), QStringLiteral("'Hello, ' + Trim(<Rows.\"Name\">)"));
    // The dataset is attached before PrepareReport so the band's DataSetName Rows has a dataset to
    // name when the report is prepared.
    data.attach(*report);
    RecordingPreviewPages pages;
    // ASSERT stops the test here on failure, so the indexing into pages.pages below only runs on a
    // prepared report.
    ASSERT_TRUE(PrepareReport(*report, pages, fixedClock()));
    // Any errors collected during preparation are joined into the failure message, so a broken
    // case shows which expression failed.
    EXPECT_TRUE(report->Errors().isEmpty()) << report->Errors().join(u'\n').toStdString();
    // Reset so each TextN name lines up again with the case that created it.
    index = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(pages.pages.at(0).texts(QStringLiteral("Text%1").arg(index++)), QStringList(QString::fromUtf8(c.printed)))
            << c.text;
    }
}

TEST(TextsTest, TextObjectSwitchesChangeWhatPrints)
{
    struct Case
    {
        const char* attributes;
        const char* text;
        const char* printed;
    };
    // The DisplayFormat %2.2f gives 12,50 with the default comma, while an explicit
    // DecimalSeparator "." turns #,##0.0 into 12.5. HideZeros empties a 0. AllowExpressions off
    // prints the brackets literally, and the <% %> delimiters leave [x] as plain text. A
    // DataSetName with DataField prints the field and ignores the memo's own text.
    const Case cases[] = {
        {"DisplayFormat.Kind=\"fkNumeric\" DisplayFormat.FormatStr=\"%2.2f\"", "[Rows.&#34;Price&#34;]", "12,50"},
        {"DisplayFormat.Kind=\"fkNumeric\" DisplayFormat.FormatStr=\"#,##0.0\" DisplayFormat.DecimalSeparator=\".\"",
         "[Rows.&#34;Price&#34;]", "12.5"},
        {"DisplayFormat.Kind=\"fkDateTime\" DisplayFormat.FormatStr=\"yyyy-mm-dd\"", "[Rows.&#34;Day&#34;]", "2024-01-02"},
        {"HideZeros=\"True\"", "[Rows.&#34;Zero&#34;]", ""},
        {"AllowExpressions=\"False\"", "[Rows.&#34;Qty&#34;]", "[Rows.\"Qty\"]"},
        {"ExpressionDelimiters=\"&#60;%,%&#62;\"", "[x] &#60;%Rows.&#34;Qty&#34;%&#62;", "[x] 3"},
        {"DataSetName=\"Rows\" DataField=\"Qty\"", "ignored", "3"},
    };
    QString views;
    int index = 0;
    // Unlike the previous test, each memo also receives its case's attributes, which carry the
    // switch under test.
    for (const Case& c : cases)
        views += memoText(QStringLiteral("Text%1").arg(index++), QString::fromUtf8(c.text), QString::fromUtf8(c.attributes));
    TableDataSet data(QStringLiteral("Rows"), sampleRows());
    const auto result = run(views, data);
    EXPECT_TRUE(result->report->Errors().isEmpty()) << result->report->Errors().join(u'\n').toStdString();
    index = 0;
    for (const Case& c : cases)
        EXPECT_EQ(result->texts(QStringLiteral("Text%1").arg(index++)), QStringList(QString::fromUtf8(c.printed))) << c.attributes;
}

TEST(TextsTest, SuppressRepeatedLeavesRepeatedValuesOut)
{
    // Keys a, a, b, a. The second a repeats its predecessor and prints empty, while the last a
    // follows b and prints again, so only a value equal to the one just above is left out.
    TableDataSet data(QStringLiteral("Rows"), {{{"K", "a"}}, {{"K", "a"}}, {{"K", "b"}}, {{"K", "a"}}});
    const auto result = run(memoText(QStringLiteral("Key"), fieldText(QStringLiteral("Rows"), QStringLiteral("K")),
                                     QStringLiteral("SuppressRepeated=\"True\"")),
                            data);
    EXPECT_EQ(result->texts(QStringLiteral("Key")), QStringList({"a", "", "b", "a"}));
}

TEST(TextsTest, HighlightChangesColourWhenItsConditionHolds)
{
    TableDataSet data(QStringLiteral("Rows"), numberedRows(2));
    // Colour 255 applies only on rows where <Rows."N"> = 2 holds.
    const auto result = run(memoText(QStringLiteral("Number"), fieldText(QStringLiteral("Rows"), QStringLiteral("N")),
                                     QStringLiteral("Highlight.Color=\"255\" Highlight.Condition=\"&#60;Rows.&#34;N&#34;&#62; = 2\"")),
                            data);
    const RecordedPage& page = result->pages.pages.at(0);
    const auto color = [&](int row) {
        // Object(0) is the memo, the band's only child. Its Color after preparation shows whether
        // the highlight fired on that row.
        return static_cast<const TfrxMemoView*>(page.band(QStringLiteral("MasterData1"), row)->Object(0))->Color;
    };
    // Row 0, where the condition fails, keeps the memo's default colour value; row 1 takes the
    // highlight's 255.
    EXPECT_EQ(color(0), 536870911);
    EXPECT_EQ(color(1), 255);
}

TEST(TextsTest, FailingExpressionPrintsItsMessageAndGoesOn)
{
    TableDataSet data(QStringLiteral("Rows"), numberedRows(2));
    // Bad wraps an undeclared identifier between the literals a and b. Good, a plain field, checks
    // that one failing memo does not stop the others.
    const auto result = run(memoText(QStringLiteral("Bad"), QStringLiteral("a[Nothing]b"))
                                + memoText(QStringLiteral("Good"), fieldText(QStringLiteral("Rows"), QStringLiteral("N"))),
                            data);
    EXPECT_EQ(result->texts(QStringLiteral("Good")), QStringList({"1", "2"}));
    const QString message = QStringLiteral("Undeclared identifier: 'Nothing'");
    // The failing expression is replaced in place by its message, so each of the two rows prints
    // "a" + message + "b".
    EXPECT_EQ(result->texts(QStringLiteral("Bad")), QStringList(2, QStringLiteral("a") + message + QStringLiteral("b")));
    // The same error occurred on both rows, yet Errors holds it once.
    EXPECT_EQ(result->report->Errors(), QStringList(message));
}

TEST(TextsTest, ReThrowModeRaisesTheFirstError)
{
    TableDataSet data(QStringLiteral("Rows"), numberedRows(1));
    auto report = loadReport(pageText(bandText(QStringLiteral("TfrxMasterData"), QStringLiteral("MasterData1"), 0, 20,
                                               QStringLiteral("DataSetName=\"Rows\""),
                                               memoText(QStringLiteral("Bad"), QStringLiteral("[1 div 0]")))));
    // The host's setting: a load keeps it.
    report->EngineOptions.NewSilentMode = TfrxEngineOptions::simReThrow;
    data.attach(*report);
    RecordingPreviewPages pages;
    EXPECT_THROW(PrepareReport(*report, pages), TfrxEngineError);
}

TEST(TextsTest, TotalPagesNeedsTheSecondPass)
{
    // Runs once with default options and once with DoublePass set on the report root. The expected
    // text is the same for both, so the total page count is filled in either way.
    for (const char* root : {"", "EngineOptions.DoublePass=\"True\""}) {
        // 100 rows of height 20 overflow into two pages, which the ASSERT below checks before
        // indexing them.
        TableDataSet data(QStringLiteral("Rows"), numberedRows(100));
        auto report = loadReport(
            pageText(bandText(QStringLiteral("TfrxMasterData"), QStringLiteral("MasterData1"), 0, 20, QStringLiteral("DataSetName=\"Rows\""))
                     + bandText(QStringLiteral("TfrxPageFooter"), QStringLiteral("PageFooter1"), 100, 20, QString(),
                                memoText(QStringLiteral("Number"), QStringLiteral("[Page#] / [TotalPages#] [Page] / [TotalPages]")))),
            QString::fromLatin1(root));
        data.attach(*report);
        RecordingPreviewPages pages;
        ASSERT_TRUE(PrepareReport(*report, pages));
        ASSERT_EQ(pages.pages.size(), 2u);
        EXPECT_EQ(pages.pages[0].texts(QStringLiteral("Number")), QStringList("1 / 2 1 / 2")) << root;
        EXPECT_EQ(pages.pages[1].texts(QStringLiteral("Number")), QStringList("2 / 2 2 / 2")) << root;
        // logicalNumbers holds one (page number, total pages) pair per recorded page.
        EXPECT_EQ(pages.logicalNumbers, (std::vector<std::pair<int, int>>{{1, 2}, {2, 2}}));
    }
}

TEST(TextsTest, ResetPageNumbersStartsANewNumberingRun)
{
    const QString footer = bandText(QStringLiteral("TfrxPageFooter"), QStringLiteral("PageFooter1"), 100, 20, QString(),
                                    memoText(QStringLiteral("Number"), QStringLiteral("[Page#]/[TotalPages#]")));
    const QString footer2 = bandText(QStringLiteral("TfrxPageFooter"), QStringLiteral("PageFooter2"), 100, 20, QString(),
                                     memoText(QStringLiteral("Number2"), QStringLiteral("[Page#]/[TotalPages#]")));
    // Page1 prints 60 rows and Page2 100, each over two sheets. ResetPageNumbers on Page2 restarts
    // both the number and the total, so the four sheets read 1/2, 2/2, 1/2, 2/2 instead of
    // counting to 4.
    auto report = loadReport(
        pageText(bandText(QStringLiteral("TfrxMasterData"), QStringLiteral("MasterData1"), 0, 20, QStringLiteral("RowCount=\"60\"")) + footer,
                 QString(), QStringLiteral("Page1"))
        + pageText(bandText(QStringLiteral("TfrxMasterData"), QStringLiteral("MasterData2"), 0, 20, QStringLiteral("RowCount=\"100\"")) + footer2,
                   QStringLiteral("ResetPageNumbers=\"True\""), QStringLiteral("Page2")));
    RecordingPreviewPages pages;
    ASSERT_TRUE(PrepareReport(*report, pages));
    QStringList numbers;
    for (const RecordedPage& page : pages.pages)
        numbers += page.texts(QStringLiteral("Number")) + page.texts(QStringLiteral("Number2"));
    EXPECT_EQ(numbers, QStringList({"1/2", "2/2", "1/2", "2/2"}));
    EXPECT_EQ(pages.logicalNumbers, (std::vector<std::pair<int, int>>{{1, 2}, {2, 2}, {1, 2}, {2, 2}}));
}

TEST(TextsTest, PicturesComeFromDataFieldsAndFiles)
{
    const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(24, '\0');
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("logo.png")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(png);
    file.close();
    // Row 0 holds picture bytes and a path to the file holding the same bytes. Row 1 holds bytes
    // that are no picture and an empty path, and both of its views are expected to come out empty.
    TableDataSet data(QStringLiteral("Rows"), {{{"Photo", png}, {"Path", file.fileName()}}, {{"Photo", QByteArray("not a picture")}, {"Path", QString()}}});
    // Photo reads its picture from the Photo field. Linked evaluates the expression in FileLink to
    // a file path and loads that file.
    const auto result = run(QStringLiteral("<TfrxPictureView Name=\"Photo\" Left=\"0\" Top=\"0\" Width=\"50\" Height=\"20\" DataSetName=\"Rows\" DataField=\"Photo\"/>"
                                           "<TfrxPictureView Name=\"Linked\" Left=\"60\" Top=\"0\" Width=\"50\" Height=\"20\" FileLink=\"[Rows.&#34;Path&#34;]\"/>"),
                            data);
    const RecordedPage& page = result->pages.pages.at(0);
    const auto picture = [&](int row, int view) {
        return static_cast<const TfrxPictureView*>(page.band(QStringLiteral("MasterData1"), row)->Object(view));
    };
    EXPECT_EQ(picture(0, 0)->Picture.GraphicClass(), QStringLiteral("TPngImage"));
    EXPECT_TRUE(picture(1, 0)->Picture.IsEmpty());
    // The linked picture's Image equals the bytes written to the file.
    EXPECT_EQ(picture(0, 1)->Picture.Image(), png);
    EXPECT_TRUE(picture(1, 1)->Picture.IsEmpty());
    // Two pictures were loaded, the two on row 0.
    EXPECT_EQ(result->pages.pictures, 2);
}
