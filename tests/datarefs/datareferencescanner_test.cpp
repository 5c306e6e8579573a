/*
 * Tests scanTemplateDataReferences, which reads a report template from a file or stream and
 * registers, in order, each data set and field its objects and script refer to, along with its
 * helpers ParseDatasetAndField and isDataSetIdentifier. Templates are built from a body, a script
 * language and a script attribute, scanned under both ScriptTreeWalk values and compared through
 * fieldListText, which writes each DataSet.Field entry followed by the separator. parserRuns
 * counts runs of the full parser, so tests can show which texts bypass it. Corpus and example
 * templates check that both walks agree on real files.
 */
#include "datarefs/datareferencescanner.h"
#include "datarefs/scanneddatasets.h"
#include "datarefs/templatescan.h"

#include "corpustemplates.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>

namespace {

// A template of the given body, script language and (unescaped) script.
QByteArray templateBytes(const QString& body, const QString& language = QStringLiteral("PascalScript"),
                         const QString& scriptAttribute = QString())
{
    // %1 is the language, %2 an optional ScriptText.Text attribute and %3 the body; the script
    // goes in unescaped, so callers write XML entities such as &#13;&#10; themselves.
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\n"
                                  "<TfrxReport Version=\"4.15.10\" ScriptLanguage=\"%1\"%2>%3</TfrxReport>\n")
                       .arg(language,
                            scriptAttribute.isEmpty() ? QString()
                                                      : QStringLiteral(" ScriptText.Text=\"%1\"").arg(scriptAttribute),
                            body);
    return text.toUtf8();
}

struct ScanOutcome {
    bool isTemplate = false;
    QString list;
    int parserRuns = 0;
};

ScanOutcome scan(const QByteArray& bytes, ScriptTreeWalk walk = ScriptTreeWalk::SyntaxTree)
{
    // QBuffer needs a non-const byte array, hence the copy.
    QByteArray copy = bytes;
    QBuffer stream(&copy);
    stream.open(QIODevice::ReadOnly);
    ScannedDataSets sets;
    ScanOutcome outcome;
    // An empty file name makes the scan read the stream.
    outcome.isTemplate = scanTemplateDataReferences(sets, QString(), &stream, walk, &outcome.parserRuns);
    outcome.list = sets.fieldListText();
    return outcome;
}

QString star(const char* entries)
{
    // The tables write the separator as '|' for legibility.
    return QString::fromUtf8(entries).replace(u'|', QChar(0x2605));
}

struct SplitCase {
    const char* text;
    const char* dataSet;
    const char* field;
};

TEST(ParseDatasetAndFieldTest, SplitsTheFirstReferenceAfterTheFirstBracket)
{
    // The data set starts after the first '<', or at the start without one, and ends at .", the
    // field runs to the next quote; without a complete reference both come out empty, and in the
    // IIF case the first '<' is the comparison, giving " 3, <Customers".
    const SplitCase cases[] = {
        {"<Customers.\"Name\">", "Customers", "Name"},
        {"Customers.\"Name\"", "Customers", "Name"},
        {"Sum(<Orders.\"Total\">)", "Orders", "Total"},
        {"[a] + <x.\"y\">", "x", "y"},
        {"<a.\"b\"> + <c.\"d\">", "a", "b"},
        {"a.\"b\" < 5", "", ""},
        {"Orders.\"Total", "", ""},
        {"Orders.Total", "", ""},
        {"", "", ""},
        {"<.\"f\">", "", "f"},
        {"<ds.\"\">", "ds", ""},
        {"IIF(x < 3, <Customers.\"City\">, '')", " 3, <Customers", "City"},
    };
    for (const SplitCase& c : cases) {
        // Stale values show that both outputs are overwritten even when nothing is found.
        QString dataSet = QStringLiteral("stale");
        QString field = QStringLiteral("stale");
        ParseDatasetAndField(QString::fromUtf8(c.text), dataSet, field);
        EXPECT_EQ(dataSet, QString::fromUtf8(c.dataSet)) << c.text;
        EXPECT_EQ(field, QString::fromUtf8(c.field)) << c.text;
    }
}

TEST(DataSetIdentifierTest, AcceptsLettersOfAnyScriptDigitsAfterTheFirst)
{
    // A letter or underscore of any script first, then letters, digits of any script or
    // underscores; a letter outside the BMP counts as one character, while empty text, a leading
    // digit, '.', ' ' and '-' fail.
    const struct {
        const char* name;
        bool valid;
    } cases[] = {
        {"Orders", true}, {"_x1", true}, {"Заказы", true}, {"顧客", true}, {"Ωmega_2", true},
        {"1Orders", false}, {"", false}, {"a.b", false}, {"a b", false}, {"a-b", false},
        {"x١", true}, // Arabic-Indic digit one after a letter
        {"\xF0\x9D\x90\x80x", true}, // mathematical bold capital A, outside the BMP
    };
    for (const auto& c : cases)
        EXPECT_EQ(isDataSetIdentifier(QString::fromUtf8(c.name)), c.valid) << c.name;
}

struct TemplateCase {
    const char* behaviour;
    const char* body;
    const char* expected; // '|' stands for the separator
    const char* language = "PascalScript";
    const char* script = "";
};

// Rules shown: DataSet, else DataSetName, with DataField wins over TagStr and text unless already
// registered; names fold case as noted; a query or table shields its UserName from later
// references only; each bracket yields its first reference; bar codes and check boxes try
// Expression before Text; element names match with case; unknown or missing script languages give
// direct references only; script references follow the elements'.
const TemplateCase templateCases[] = {
    {"two bracketed references of a memo",
     R"(<TfrxMemoView Name="M" Text="[Orders.&#34;Total&#34;] [Customers.&#34;Name&#34;]"/>)",
     "Orders.Total|Customers.Name|"},
    {"memo without expressions keeps DataField and TagStr",
     R"(<TfrxMemoView Name="M" AllowExpressions="False" DataSet="A" DataField="F" Text="[B.&#34;G&#34;]"/>)"
     R"(<TfrxMemoView Name="N" AllowExpressions="False" TagStr="[C.&#34;H&#34;]" Text="[B.&#34;G&#34;]"/>)",
     "A.F|C.H|"},
    {"AllowExpressions other than exactly False scans the text",
     R"(<TfrxMemoView Name="M" AllowExpressions="false" Text="[B.&#34;G&#34;]"/>)", "B.G|"},
    {"DataSetName stands in for a missing DataSet",
     R"(<TfrxMemoView Name="M" DataField="Price" DataSetName="Goods"/>)", "Goods.Price|"},
    {"DataField without a data set falls back to TagStr",
     R"(<TfrxMemoView Name="M" DataField="Price" TagStr="[T.&#34;X&#34;]" Text="[Y.&#34;Z&#34;]"/>)", "T.X|"},
    {"a found DataField skips TagStr and text",
     R"(<TfrxMemoView Name="M" DataSet="A" DataField="F" TagStr="[T.&#34;X&#34;]" Text="[Y.&#34;Z&#34;]"/>)", "A.F|"},
    {"a repeated field does not count as found, so the text is scanned",
     R"(<TfrxMemoView Name="M" DataSet="A" DataField="F"/><TfrxMemoView Name="N" DataSet="A" DataField="F" Text="[Y.&#34;Z&#34;]"/>)",
     "A.F|Y.Z|"},
    {"a data set name beginning with a digit",
     R"(<TfrxMemoView Name="M" DataSet="1Goods" DataField="Price"/>)", ""},
    {"names differing in case are one, spelled as first met",
     R"(<TfrxMemoView Name="M" Text="[goods.&#34;price&#34;] [Goods.&#34;Price&#34;] [GOODS.&#34;Name&#34;]"/>)",
     "goods.price|goods.Name|"},
    {"data set names fold ASCII case only, field names every letter",
     R"(<TfrxMemoView Name="M" Text="[Заказ.&#34;Цена&#34;] [заказ.&#34;цена&#34;] [Заказ.&#34;ЦЕНА&#34;]"/>)",
     "Заказ.Цена|заказ.цена|"},
    {"a query shields later references only, and not a data set already met",
     R"(<TfrxMemoView Text="[Q.&#34;F&#34;]"/><TfrxFDQuery UserName="q"/><TfrxMemoView Text="[Q.&#34;G&#34;]"/>)"
     R"(<TfrxMemoView Text="[R.&#34;H&#34;]"/><TfrxADOTable UserName="r"/><TfrxMemoView Text="[S.&#34;J&#34;] [R.&#34;I&#34;]"/>)",
     "Q.F|Q.G|R.H|R.I|S.J|"},
    {"each query and table class shields",
     R"(<TfrxFDTable UserName="a"/><TfrxADOQuery UserName="B"/><TfrxFDQuery UserName="C"/><TfrxADOTable UserName="D"/>)"
     R"(<TfrxMemoView Text="[A.&#34;x&#34;][B.&#34;x&#34;][C.&#34;x&#34;][D.&#34;x&#34;][E.&#34;x&#34;]"/>)",
     "E.x|"},
    {"an expression holding two references yields the first",
     R"(<TfrxMemoView Name="M" Text="[&#60;A.&#34;x&#34;&#62; + &#60;B.&#34;y&#34;&#62;]"/>)", "A.x|"},
    {"brackets do not nest",
     R"(<TfrxMemoView Name="M" Text="[F(&#60;a.&#34;b&#34;&#62;, [c])] [d.&#34;e&#34;]"/>)", "a.b|d.e|"},
    {"the first bracket decides where a reference starts",
     R"(<TfrxMemoView Name="M" Text="[IIF(x &#60; 3, &#60;C.&#34;City&#34;&#62;, '')]"/>)", ""},
    {"an expression reaches the parser when no reference follows the first bracket",
     R"(<TfrxMemoView Name="M" Text="[IIF(Get('C.&#34;City&#34;') &#60; 'M', 1, 2)]"/>)", "C.City|"},
    {"group header condition, plain",
     R"(<TfrxGroupHeader Name="G" Condition="&#60;Orders.&#34;Date&#34;&#62;"/>)", "Orders.Date|"},
    {"group header condition, expression",
     R"(<TfrxGroupHeader Name="G" Condition="Copy(Get('Orders.&#34;Date&#34;') + '', 1, 7) &#60; 'x'"/>)", "Orders.Date|"},
    {"bar code expression is parsed, its text is then not scanned",
     R"(<TfrxBarCodeView Name="B" Expression="&#60;Goods.&#34;Code&#34;&#62;" Text="[T.&#34;X&#34;]"/>)", "Goods.Code|"},
    {"bar code text when the expression gives nothing",
     R"(<TfrxBarCodeView Name="B" Expression="'123'" Text="[T.&#34;X&#34;]"/>)", "T.X|"},
    {"check box like a bar code",
     R"(<TfrxCheckBoxView Name="C" Expression="" Text="[T.&#34;X&#34;]"/>)", "T.X|"},
    {"element names compare with case",
     R"(<tfrxmemoview Name="M" Text="[A.&#34;x&#34;]"/><TfrxMemoView Name="N" Text="[B.&#34;y&#34;]"/>)", "B.y|"},
    {"system memo, nested children",
     R"(<TfrxReportPage><TfrxMasterData><TfrxSysMemoView Text="[S.&#34;Sum&#34;]"/></TfrxMasterData></TfrxReportPage>)", "S.Sum|"},
    {"no script language: direct references only",
     R"(<TfrxMemoView Text="[A.&#34;x&#34;] [IIF(Get('B.&#34;y&#34;') &#60; 1, 1, 2)]"/><TfrxBarCodeView Expression="&#60;C.&#34;z&#34;&#62;"/>)",
     "A.x|", ""},
    {"unknown script language: direct references only",
     R"(<TfrxMemoView Text="[A.&#34;x&#34;]"/><TfrxBarCodeView Expression="&#60;C.&#34;z&#34;&#62;"/>)", "A.x|", "pascalscript"},
    {"a script statement passing a reference to a function",
     "", "Orders.Total|", "PascalScript",
     "begin&#13;&#10;  ShowMessage(FloatToStr(&#60;Orders.&#34;Total&#34;&#62;));&#13;&#10;end."},
    {"script references after the elements' references",
     R"(<TfrxMemoView Text="[B.&#34;y&#34;]"/>)", "B.y|A.x|", "PascalScript",
     "begin&#13;&#10;  ShowMessage(Get('A.&#34;x&#34;'));&#13;&#10;end."},
    {"a script that does not parse adds nothing",
     R"(<TfrxMemoView Text="[B.&#34;y&#34;]"/>)", "B.y|", "PascalScript",
     "begin ShowMessage(Get('A.&#34;x&#34;')"},
    {"one Get per call: its further arguments are not looked at",
     "", "A.x|C.z|", "PascalScript",
     "begin&#13;&#10;  F(Get('A.&#34;x&#34;', Get('B.&#34;y&#34;')), Get('C.&#34;z&#34;'));&#13;&#10;end."},
    {"a Get call's quoted text is not an expression",
     "", "", "PascalScript",
     "begin&#13;&#10;  ShowMessage(Get('IIF(Get(''A.&#34;x&#34;'') &#60; 1, 1, 2)'));&#13;&#10;end."},
    {"a data set without field from a reference with an empty field",
     R"(<TfrxMemoView DataSet="A" DataField="F"/><TfrxMemoView Text="[&#60;B.&#34;&#34;&#62;]"/>)", "A.F|"},
};

class TemplateScanTest : public testing::TestWithParam<TemplateCase> {};

TEST_P(TemplateScanTest, RegistersTheReferencesAPersonFindsInOrder)
{
    const TemplateCase& c = GetParam();
    const QByteArray bytes = templateBytes(QString::fromUtf8(c.body), QString::fromUtf8(c.language),
                                           QString::fromUtf8(c.script));
    // Each case runs under both walks, which must give the same list.
    for (const ScriptTreeWalk walk : {ScriptTreeWalk::SyntaxTree, ScriptTreeWalk::XmlDocument}) {
        const ScanOutcome outcome = scan(bytes, walk);
        EXPECT_TRUE(outcome.isTemplate) << c.behaviour;
        EXPECT_EQ(outcome.list, star(c.expected)) << c.behaviour << " walk " << int(walk);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TemplateScanTest, testing::ValuesIn(templateCases));

TEST(TemplateScanTest, EachScriptLanguageFindsScriptMemoConditionAndBarCodeReferences)
{
    // One file per script language, all expected to give the same six entries in the same order.
    const char* files[] = {"pascalscript.fr3", "cppscript.fr3", "basicscript.fr3", "jscript.fr3"};
    for (const char* file : files) {
        QFile f(QStringLiteral(LARKSPUR_TEST_DATA "/datarefs/data/") + QString::fromUtf8(file));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file;
        const QByteArray bytes = f.readAll();
        for (const ScriptTreeWalk walk : {ScriptTreeWalk::SyntaxTree, ScriptTreeWalk::XmlDocument}) {
            const ScanOutcome outcome = scan(bytes, walk);
            EXPECT_TRUE(outcome.isTemplate) << file;
            EXPECT_EQ(outcome.list, star("Clients.Region|Orders.Number|Orders.Total|Goods.Code|Заказы.Сумма|Заказы.Скидка|"))
                << file;
        }
    }
}

TEST(TemplateScanTest, PlainReferencesNeverReachTheParser)
{
    // Bracketed, angle-bracketed and bare references are resolved without any parser run.
    const ScanOutcome plain = scan(templateBytes(
        QStringLiteral(R"(<TfrxMemoView Text="[A.&#34;x&#34;] [&#60;B.&#34;y&#34;&#62;]"/><TfrxGroupHeader Condition="C.&#34;z&#34;"/>)")));
    EXPECT_EQ(plain.parserRuns, 0);
    const ScanOutcome expression = scan(templateBytes(
        QStringLiteral(R"(<TfrxMemoView Text="[Memo1.Text + Get('x')] [A.&#34;x&#34;]"/>)"), QStringLiteral("PascalScript"),
        QStringLiteral("begin end.")));
    // Two runs: the expression with Memo1.Text and Get is not a common shape, and the script is
    // parsed as well.
    EXPECT_EQ(expression.parserRuns, 2);
}

TEST(TemplateScanTest, ExpressionsWithoutGetOrReferenceAndCommonPascalExpressionsNeverReachTheParser)
{
    // In every language, expressions with neither Get nor '<' are skipped without parsing.
    for (const char* language : {"PascalScript", "C++Script", "BasicScript", "JScript"}) {
        const ScanOutcome outcome = scan(templateBytes(
            QStringLiteral(R"(<TfrxMemoView Text="[1 + 2] [Page#] [Memo1.Text] [FormatFloat('0.00', x)]"/>)"),
            QString::fromUtf8(language)));
        EXPECT_EQ(outcome.parserRuns, 0) << language;
    }
    // A common PascalScript shape holding Get is read without the parser and still registers A.x.
    const ScanOutcome common = scan(templateBytes(
        QStringLiteral(R"(<TfrxMemoView Text="[IIF(Get('A.&#34;x&#34;') &#60; 3, 'a', F(-1 * 2))]"/>)")));
    EXPECT_EQ(common.parserRuns, 0);
    EXPECT_EQ(common.list, star("A.x|"));
}

TEST(TemplateScanTest, OnlyATfrxReportRootIsATemplate)
{
    const struct {
        const char* text;
        bool isTemplate;
    } cases[] = {
        {"<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?><TfrxReport/>", true},
        {"<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?><tfrxreport/>", false},
        {"<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?><preparedreport><TfrxMemoView Text=\"[A.&#34;x&#34;]\"/></preparedreport>", false},
        {"<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\n", false},
    };
    for (const auto& c : cases) {
        const ScanOutcome outcome = scan(QByteArray(c.text));
        EXPECT_EQ(outcome.isTemplate, c.isTemplate) << c.text;
        EXPECT_TRUE(outcome.list.isEmpty()) << c.text;
    }
}

TEST(TemplateScanTest, TextThatIsNotXmlThrows)
{
    // Malformed XML throws instead of returning false.
    EXPECT_ANY_THROW(scan(QByteArray("not xml at all")));
    EXPECT_ANY_THROW(scan(QByteArray("<?xml version=\"1.0\"?><TfrxReport><a <b/></TfrxReport>")));
}

TEST(TemplateScanTest, AMissingFileWithoutStreamIsNoTemplate)
{
    ScannedDataSets sets;
    sets.append(QStringLiteral("Stale"));
    // No file and a null stream give false, and entries from before are cleared.
    EXPECT_FALSE(scanTemplateDataReferences(sets, QStringLiteral("/nonexistent/x.fr3"), nullptr));
    EXPECT_TRUE(sets.isEmpty());
}

TEST(TemplateScanTest, AnExistingFileGoesBeforeTheStream)
{
    QByteArray other("garbage");
    QBuffer stream(&other);
    stream.open(QIODevice::ReadOnly);
    ScannedDataSets sets;
    // The file is read, not the stream: the result is true and holds the four data sets of
    // jscript.fr3.
    EXPECT_TRUE(scanTemplateDataReferences(sets, QStringLiteral(LARKSPUR_TEST_DATA "/datarefs/data/jscript.fr3"), &stream));
    EXPECT_EQ(sets.items().size(), 4u);
}

// Both walks must agree on everything a template can hold; the corpus gives
// real scripts and expressions in every language.
TEST(ScriptTreeWalkTest, SyntaxTreeWalkEqualsXmlDocumentWalkOnTheCorpus)
{
    // The corpus is optional; without it the test is skipped, not failed.
    const QString corpus = corpusFolder();
    if (corpus.isEmpty())
        GTEST_SKIP() << "no corpus";
    int templates = 0;
    for (const QString& path : corpusTemplates(corpus)) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = f.readAll();
        ScanOutcome tree;
        ScanOutcome xml;
        bool treeThrew = false;
        bool xmlThrew = false;
        // Each walk is caught on its own, so one throwing still lets the other run; a scan that
        // threw leaves an empty list.
        try { tree = scan(bytes, ScriptTreeWalk::SyntaxTree); } catch (...) { treeThrew = true; }
        try { xml = scan(bytes, ScriptTreeWalk::XmlDocument); } catch (...) { xmlThrew = true; }
        EXPECT_EQ(treeThrew, xmlThrew) << path.toStdString();
        EXPECT_EQ(tree.list, xml.list) << path.toStdString();
        ++templates;
    }
    // The number of templates compared is recorded as a test property.
    RecordProperty("templates", templates);
}

TEST(ScriptTreeWalkTest, SyntaxTreeWalkEqualsXmlDocumentWalkOnTheExamples)
{
    // Only *.fr3 files directly in the examples folder, no subfolders.
    QDirIterator it(QStringLiteral(LARKSPUR_SOURCE_DIR "/examples"), {QStringLiteral("*.fr3")}, QDir::Files);
    int templates = 0;
    while (it.hasNext()) {
        QFile f(it.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
        const QByteArray bytes = f.readAll();
        EXPECT_EQ(scan(bytes, ScriptTreeWalk::SyntaxTree).list, scan(bytes, ScriptTreeWalk::XmlDocument).list)
            << f.fileName().toStdString();
        ++templates;
    }
    // Fails if the folder held no template, so the comparison cannot pass without checking
    // anything.
    EXPECT_GT(templates, 0);
}

} // namespace
