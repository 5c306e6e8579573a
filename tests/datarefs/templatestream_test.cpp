// The scan of a template's bytes read straight against the scan of its loaded
// document: the same result, list, error and stream position for every input,
// well-formed or not; the straight reading must also decide the ordinary
// templates itself rather than hand them to the document.
#include "datarefs/scanneddatasets.h"
#include "datarefs/templatescan.h"

#include "corpustemplates.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <random>
#include <typeinfo>

namespace {

// What one scan leaves behind, compared field by field between the two readers; position stays -1
// for scans by file name, so it can only differ for in-memory scans.
struct Outcome {
    bool isTemplate = false;
    QString list;
    int parserRuns = 0;
    std::string error; // the thrown class and message, empty when none
    qint64 position = -1;
    // Passed to the scan by address; expectSameScan returns this value from the streaming run to
    // tell whether that reader decided the result itself.
    TemplateReader used = TemplateReader::Document;
};

// Runs one scan with the chosen reader into a fresh ScannedDataSets and turns any std::exception
// into its dynamic class name plus message, so throwing readers must agree on both. With a file
// name the tests pass empty bytes, and the path names the file to read.
Outcome scanWith(const QByteArray& bytes, TemplateReader reader, const QString& fileName = QString())
{
    QByteArray copy = QByteArray("??") + bytes; // read from a position other than 0
    QBuffer stream(&copy);
    stream.open(QIODevice::ReadOnly);
    stream.seek(2);
    ScannedDataSets sets;
    Outcome outcome;
    try {
        outcome.isTemplate = scanTemplateDataReferences(sets, fileName, &stream, ScriptTreeWalk::SyntaxTree,
                                                        &outcome.parserRuns, reader, &outcome.used);
    } catch (const std::exception& error) {
        // typeid on a reference to the polymorphic std::exception gives the thrown class, so two
        // readers throwing different classes with the same message still compare unequal.
        outcome.error = std::string(typeid(error).name()) + ": " + error.what();
    }
    // Read after the try block, so anything gathered before a throw must also match between the
    // readers.
    outcome.list = sets.fieldListText();
    // The position includes the two prefix bytes, for example 2 plus the number of bytes consumed,
    // and is recorded only when the buffer was the source.
    if (fileName.isEmpty())
        outcome.position = stream.pos();
    return outcome;
}

// Both readers agree; returns the reader that decided the streaming scan.
TemplateReader expectSameScan(const QByteArray& bytes, const std::string& label, const QString& fileName = QString())
{
    // Each call builds its own copy and buffer, so the document scan starts from the same state
    // the streaming scan did.
    const Outcome streamed = scanWith(bytes, TemplateReader::Streaming, fileName);
    const Outcome document = scanWith(bytes, TemplateReader::Document, fileName);
    EXPECT_EQ(streamed.error, document.error) << label;
    EXPECT_EQ(streamed.isTemplate, document.isTemplate) << label;
    EXPECT_EQ(streamed.list, document.list) << label;
    EXPECT_EQ(streamed.parserRuns, document.parserRuns) << label;
    // After an error only the error text, flag, list and parser run count must agree; where each
    // reader left the stream is not checked.
    if (document.error.empty()) {
        EXPECT_EQ(streamed.position, document.position) << label;
    }
    // This is the streaming run's reader, so callers can require that the streaming scan decided
    // itself rather than passing the template to the document reader.
    return streamed.used;
}

// Wraps a body in a UTF-8 header ending in CRLF and a TfrxReport root. For example,
// withTemplate("<a/>") gives the header, CRLF, <TfrxReport
// ScriptLanguage="PascalScript"><a/></TfrxReport> and a final CRLF. Callers with a QByteArray of
// attributes pass constData().
QByteArray withTemplate(const char* body, const char* rootAttributes = "ScriptLanguage=\"PascalScript\"")
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\r\n<TfrxReport ") + rootAttributes
        + ">" + body + "</TfrxReport>\r\n";
}

// One malformed or unusual input; behaviour labels failures in the test output.
struct OddCase {
    const char* behaviour;
    QByteArray bytes;
};

std::vector<OddCase> oddCases()
{
    // A memo whose Text holds one bracketed reference with &#34; quotes; most cases embed it so
    // each oddity sits next to something the scan should find.
    const QByteArray memo = R"(<TfrxMemoView Name="M" Text="[A.&#34;x&#34;]"/>)";
    // Cases with embedded NUL bytes give their length explicitly, because constructing from a
    // plain char pointer stops at the first NUL. The "no header" case keeps only what follows the
    // first newline, dropping the declaration and its CRLF.
    std::vector<OddCase> cases = {
        {"byte order mark before the header", "\xEF\xBB\xBF" + withTemplate(memo)},
        {"header without standalone", "<?xml version=\"1.0\"?><TfrxReport>" + memo + "</TfrxReport>"},
        {"windows-1251 declaration and bytes",
         "<?xml version=\"1.0\" encoding=\"windows-1251\"?><TfrxReport ScriptLanguage=\"PascalScript\">"
         "<TfrxMemoView Text=\"\xC8\xF2\xEE\xE3\xEE [\xC7\xE0\xEA\xE0\xE7.&#34;\xD1\xF3\xEC\xEC\xE0&#34;]\"/></TfrxReport>"},
        {"windows-1251 bytes in an attribute the scan does not read",
         withTemplate("<TfrxMemoView Name=\"\xC8\xF2\xEE\xE3\xEE\" Text=\"[A.&#34;x&#34;]\"/>")},
        {"UTF-16 with its mark", QByteArray("\xFF\xFE<\0?\0x\0m\0l\0?\0>\0", 18)},
        {"CDATA section", withTemplate("<![CDATA[<TfrxMemoView Text=\"[B.&#34;y&#34;]\"/>]]>" + memo)},
        {"comments", withTemplate("<!-- <TfrxMemoView Text=\"[B.&#34;y&#34;]\"/> -->" + memo + "<!---->")},
        {"comment closed by three dashes", withTemplate("<!-- a --->" + memo + "-->")},
        {"comment that looks closed at once", withTemplate("<!-->" + memo + "-->")},
        {"unterminated comment", withTemplate("<!-- " + memo)},
        {"unterminated root", "<?xml version=\"1.0\"?><TfrxReport>" + memo},
        {"unterminated tag", "<?xml version=\"1.0\"?><TfrxReport>" + memo + "<TfrxMemoView Text=\"x\""},
        {"'<' inside a tag", withTemplate("<TfrxMemoView Text=\"a < b\"/>")},
        {"'<' among the first characters of a tag", withTemplate("<a<b/>")},
        {"mismatched end tag", withTemplate("<TfrxMasterData>" + memo + "</TfrxDetailData>")},
        {"end tag in another case", withTemplate("<TfrxMasterData>" + memo + "</tfrxmasterdata>")},
        {"nameless tags end elements", withTemplate("<TfrxMasterData>" + memo + "< x>" + memo)},
        {"empty tag", withTemplate("<TfrxMasterData>" + memo + "<>" + memo)},
        {"garbage after the root", withTemplate(memo) + "<a><<<"},
        {"no header", withTemplate(memo).mid(withTemplate(memo).indexOf('\n') + 1)},
        {"only a header", "<?xml version=\"1.0\"?>"},
        {"nothing", ""},
        {"root in another case", "<?xml version=\"1.0\"?><tfrxreport>" + memo + "</tfrxreport>"},
        {"prepared report", "<?xml version=\"1.0\"?><preparedreport>" + memo + "</preparedreport>"},
        {"duplicate attributes",
         withTemplate("<TfrxMemoView DataSet=\"A\" DataSet=\"B\" DataField=\"F\" DataField=\"G\"/>")},
        {"attribute names in other cases", withTemplate("<TfrxMemoView dataset=\"A\" DATAFIELD=\"F\"/>")},
        {"an attribute name inside a value", withTemplate("<TfrxMemoView Text=\"x DataSet=\" DataField=\"F\"/>")},
        {"long s folds to s", withTemplate("<TfrxMemoView DataSet=\"A\" DataField=\"F\" Tag\xC5\xBFtr=\"[B.&#34;y&#34;]\"/>")},
        {"Kelvin sign in a value", withTemplate("<TfrxMemoView Text=\"\xE2\x84\xAA [A.&#34;x&#34;]\"/>")},
        {"entity forms",
         withTemplate("<TfrxMemoView Text=\"[A.&quot;x&quot;] [B.&#x22;y&#x22;] [&lt;C.&#34;z&#34;&gt;] [D.&#034;w&#034;] &amp; &\"/>")},
        {"reference without digits", withTemplate("<TfrxMemoView Text=\"&#;x; [A.&#34;x&#34;]\"/>")},
        {"reference with bad digits", withTemplate("<TfrxMemoView Text=\"&#zz; [A.&#34;x&#34;]\"/>")},
        {"bad reference in an attribute not read", withTemplate("<TfrxMemoView Name=\"&#zz;\" Text=\"[A.&#34;x&#34;]\"/>")},
        {"reference beyond 16 bits", withTemplate("<TfrxMemoView Text=\"[A.&#34;x&#65570;&#34;]\"/>")},
        {"reference beyond 32 bits", withTemplate("<TfrxMemoView Text=\"[A.&#34;x&#9999999999;&#34;]\"/>")},
        {"reference at the very end", withTemplate("<TfrxMemoView Text=\"[A.&#34;x&#34;]&\"/>")},
        {"value starting with a byte order mark", withTemplate("<TfrxMemoView Text=\"\xEF\xBB\xBF[A.&#34;x&#34;]\"/>")},
        {"attribute text starting with a byte order mark",
         withTemplate("<TfrxMemoView \xEF\xBB\xBFText=\"[A.&#34;x&#34;]\"/>")},
        {"element name beyond ASCII", withTemplate("<\xD0\x9E\xD1\x82 Text=\"1\">" + memo + "</\xD0\xBE\xD1\x82>")},
        {"parking marker", withTemplate("<TfrxMasterData ld=\"0\">" + memo + "</TfrxMasterData>")},
        {"parking marker in capitals", withTemplate("<TfrxMasterData LD=\"0\" Name=\"x\">" + memo + "</TfrxMasterData>")},
        {"blank other than space after the name", withTemplate("<TfrxMemoView\tText=\"[A.&#34;x&#34;]\"/>")},
        {"slash after the name", withTemplate("<TfrxMemoView/ Text=\"[A.&#34;x&#34;]\">" + memo)},
        {"slash inside the last value", withTemplate("<TfrxMemoView Text=\"[A.&#34;x&#34;]/\">" + memo + "</TfrxMemoView>")},
        {"unterminated value", withTemplate("<TfrxMemoView DataSet=\"A\" DataField=\"F/>")},
        {"two blanks and a trailing blank", withTemplate("<TfrxMemoView  Text=\"[A.&#34;x&#34;]\"  />")},
        {"query shields later references", withTemplate("<TfrxADOQuery UserName=\"a\"/>" + memo)},
        {"script language only on the root", withTemplate(memo, "ScriptLanguage=\"JScript\" ScriptText.Text=\"Get('Q.&#34;r&#34;');\"")},
        {"script in a value beyond ASCII",
         withTemplate(memo, "ScriptLanguage=\"PascalScript\" ScriptText.Text=\"begin ShowMessage(Get('Я.&#34;ю&#34;')); end.\"")},
        {"root attribute starting with s beyond ASCII", withTemplate(memo, "\xC5\xBF" "criptLanguage=\"PascalScript\"")},
        {"NUL bytes", withTemplate(QByteArray("<TfrxMemoView Text=\"[A.&#34;x\0y&#34;]\"/>", 45))},
        {"four-byte character", withTemplate("<TfrxMemoView Text=\"[\xF0\x9D\x90\x80.&#34;\xF0\x9F\x98\x80&#34;]\"/>")},
        {"overlong form", withTemplate("<TfrxMemoView Text=\"[A.&#34;\xC0\xAF&#34;]\"/>")},
        {"encoded surrogate", withTemplate("<TfrxMemoView Text=\"[A.&#34;\xED\xA0\x80&#34;]\"/>")},
        {"beyond U+10FFFF", withTemplate("<TfrxMemoView Text=\"[A.&#34;\xF4\x90\x80\x80&#34;]\"/>")},
        {"sequence cut by the value's end", withTemplate("<TfrxMemoView Text=\"[A.&#34;x&#34;]\xD0\" Left=\"1\"/>")},
        {"comment characters in expressions",
         withTemplate("<TfrxMemoView Text=\"[IIF(Get('A.&#34;x&#34;') = '{', 1, 2)] [IIF(Get('B.&#34;y&#34;') = '(*', 1, 2)]"
                      " [Get('C.&#34;z&#34;') // c] [Get('D.&#34;w&#34;') + 1 (* c *)]\"/>")},
    };
    // The root followed by 4200 <a> start tags that are never closed, with no end tag for the root
    // either.
    QByteArray deep = "<?xml version=\"1.0\"?><TfrxReport>";
    for (int i = 0; i < 4200; ++i)
        deep += "<a>";
    cases.push_back({"nesting beyond the reader's bound", deep});
    return cases;
}

// Only agreement is required here; either reader may decide these cases.
TEST(TemplateStreamTest, OddAndMalformedBytesScanAsTheirDocument)
{
    for (const OddCase& c : oddCases())
        expectSameScan(c.bytes, c.behaviour);
}

// The same cases are written to disk and scanned by path with empty bytes, so the readers must
// also agree when they open the file themselves.
TEST(TemplateStreamTest, FilesScanAsTheirDocumentParkedElementsIncluded)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    int index = 0;
    for (const OddCase& c : oddCases()) {
        // The running index gives each case its own file: t0.fr3, t1.fr3 and so on.
        const QString path = folder.filePath(QStringLiteral("t%1.fr3").arg(index++));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        // Closed before scanning so the written bytes are on disk when the scan opens the path.
        file.close();
        expectSameScan(QByteArray(), c.behaviour, path);
    }
}

// Each example template must be decided by the streaming reader, both from memory and by path; the
// count check keeps an empty or missing folder from passing.
TEST(TemplateStreamTest, ExamplesAreScannedStraightAsTheirDocument)
{
    QDirIterator it(QStringLiteral(LARKSPUR_SOURCE_DIR "/examples"), {QStringLiteral("*.fr3")}, QDir::Files);
    int templates = 0;
    while (it.hasNext()) {
        QFile f(it.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const std::string label = f.fileName().toStdString();
        EXPECT_EQ(expectSameScan(f.readAll(), label), TemplateReader::Streaming) << label;
        EXPECT_EQ(expectSameScan(QByteArray(), label, f.fileName()), TemplateReader::Streaming) << label;
        ++templates;
    }
    EXPECT_GT(templates, 0);
}

// Skipped when no corpus folder is configured, and files that cannot be opened are left out of the
// count.
TEST(TemplateStreamTest, CorpusScansAsItsDocument)
{
    const QString corpus = corpusFolder();
    if (corpus.isEmpty())
        GTEST_SKIP() << "no corpus";
    int streamed = 0;
    int templates = 0;
    for (const QString& path : corpusTemplates(corpus)) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        streamed += expectSameScan(f.readAll(), path.toStdString()) == TemplateReader::Streaming ? 1 : 0;
        ++templates;
    }
    // The counts are attached to the test's recorded properties, so the streamed share can be read
    // from the report.
    RecordProperty("templates", templates);
    RecordProperty("streamed", streamed);
    // Integer halving: with 7 templates, 7/2 is 3, so at least 4 must have been decided by
    // streaming.
    EXPECT_GT(streamed, templates / 2);
}

// Templates of random elements, attributes and texts, whole and damaged.
class RandomTemplates
{
public:
    // A fixed seed repeats the same sequence on every run, so a label such as "template 17" points
    // to the same bytes each time.
    explicit RandomTemplates(unsigned seed) : m_random(seed) {}

    // Builds zero to 29 top-level elements. One time in three there is no ScriptText attribute;
    // otherwise it holds random text. The language comes from a list that includes an empty name
    // and a lowercase one.
    QByteArray next()
    {
        QByteArray body;
        const unsigned elements = pick(30);
        for (unsigned i = 0; i < elements; ++i)
            body += element(0);
        const QByteArray script = pick(3) == 0 ? QByteArray() : " ScriptText.Text=\"" + text() + "\"";
        return withTemplate(body, ("ScriptLanguage=\"" + choose(languages()) + "\"" + script).constData());
    }

    // Some bytes dropped, doubled or replaced by ones that matter to the reader.
    QByteArray damaged(QByteArray bytes)
    {
        // Bytes the reader treats specially, so replacements tend to land on syntax rather than
        // plain letters.
        static const char specials[] = {'<', '>', '"', '/', ' ', '&', '#', ';', '=', '-', '!', '\xD0', '\xC5', '\xFF'};
        // Makes one to three changes. Each position is drawn from the current size, and the loop
        // stops if removals empty the bytes, because pick needs a count of at least 1.
        const unsigned changes = 1 + pick(3);
        for (unsigned i = 0; i < changes && !bytes.isEmpty(); ++i) {
            const auto at = static_cast<qsizetype>(pick(static_cast<unsigned>(bytes.size())));
            switch (pick(3)) {
            case 0: bytes.remove(at, 1); break;
            // Doubles the byte at that position.
            case 1: bytes.insert(at, bytes[at]); break;
            default: bytes[at] = specials[pick(sizeof specials)]; break;
            }
        }
        return bytes;
    }

private:
    // Uniform in 0 to count-1. The count must be at least 1: every caller passes a positive
    // constant, a nonempty list or nonempty bytes.
    unsigned pick(unsigned count) { return std::uniform_int_distribution<unsigned>(0, count - 1)(m_random); }
    // The list must be nonempty.
    QByteArray choose(const QList<QByteArray>& list) { return list[static_cast<qsizetype>(pick(static_cast<unsigned>(list.size())))]; }
    static QList<QByteArray> languages()
    {
        return {"PascalScript", "C++Script", "BasicScript", "JScript", "", "pascalscript"};
    }

    // Zero to three fragments are joined, so the text can be empty.
    QByteArray text()
    {
        static const QList<QByteArray> parts = {
            "[A.&#34;x&#34;]", "[a.&#34;X&#34;]", "[&#60;B.&#34;y&#34;&#62;]", "Итого: ", "[C.&quot;Сумма&quot;]",
            "[IIF(Get('D.&#34;w&#34;') &#60; 3, 'мало', FormatFloat('0.00', 1.2))]", "[1 + 2]", "[Page#]",
            "&#13;&#10;", "[E.&#34;v&#34;] + [F.&#34;u&#34;]", "[Q.&#34;r&#34;]", "[1G.&#34;t&#34;]", "x y",
            "Get('G.&#34;s&#34;')", "&#60;H.&#34;h&#34;&#62;", "[F(&#60;I.&#34;i&#34;&#62;, [c])]", "&amp;", "'",
        };
        QByteArray result;
        const unsigned count = pick(4);
        for (unsigned i = 0; i < count; ++i)
            result += choose(parts);
        return result;
    }

    // The value is chosen to suit the attribute name. Field and data set names include empty,
    // spaced, digit-led and non-ASCII values; other names get random text.
    QByteArray attribute()
    {
        static const QList<QByteArray> names = {
            "Name", "DataField", "DataSet", "DataSetName", "TagStr", "Text", "AllowExpressions", "Condition",
            "Expression", "UserName", "datafield", "Left", "Font.Name",
        };
        const QByteArray name = choose(names);
        QByteArray value;
        // Only these two spellings get field names. startsWith also sends DataSetName to the data
        // set values.
        if (name == "DataField" || name == "datafield")
            value = choose({"F", "Price", "Цена", "", "x y"});
        else if (name.startsWith("DataSet") || name == "UserName")
            value = choose({"A", "Goods", "q", "Q", "1A", "", "Товары"});
        else if (name == "AllowExpressions")
            value = choose({"False", "True", "false"});
        else
            value = text();
        return name + "=\"" + value + "\"";
    }

    // Depth 0 is a child of the root. An element is self-closed when the depth is above 2, or two
    // times in three, so nesting goes at most four levels deep. The end tag repeats the start
    // name, so undamaged output stays balanced.
    QByteArray element(int depth)
    {
        static const QList<QByteArray> classes = {
            "TfrxMemoView", "TfrxSysMemoView", "TfrxGroupHeader", "TfrxBarCodeView", "TfrxCheckBoxView",
            "TfrxFDQuery", "TfrxADOTable", "TfrxMasterData", "TfrxPictureView", "tfrxmemoview",
        };
        const QByteArray name = choose(classes);
        QByteArray tag = "<" + name;
        const unsigned attributes = pick(6);
        for (unsigned i = 0; i < attributes; ++i)
            tag += " " + attribute();
        if (depth > 2 || pick(3) != 0)
            return tag + "/>";
        tag += ">";
        const unsigned children = pick(4);
        for (unsigned i = 0; i < children; ++i)
            tag += element(depth + 1);
        return tag + "</" + name + ">";
    }

    std::mt19937 m_random;
};

// Makes 400 templates. Each whole one must be decided by the streaming reader. The three damaged
// copies of each need only agreement, and because damaged takes its bytes by value, each copy
// starts from the undamaged template.
TEST(TemplateStreamTest, GeneratedTemplatesWholeAndDamagedScanAsTheirDocument)
{
    RandomTemplates templates(20261214);
    int streamed = 0;
    for (int i = 0; i < 400; ++i) {
        const QByteArray bytes = templates.next();
        streamed += expectSameScan(bytes, "template " + std::to_string(i)) == TemplateReader::Streaming ? 1 : 0;
        for (int k = 0; k < 3; ++k)
            expectSameScan(templates.damaged(bytes), "damaged template " + std::to_string(i) + "." + std::to_string(k));
    }
    EXPECT_EQ(streamed, 400);
}

} // namespace
