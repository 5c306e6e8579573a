/*
 * Reads every .fr3 template in the corpus folder and uses regular expressions to pull out its
 * script language, its script text and the bracketed expressions in its Text, Condition and
 * Expression attributes. It then checks that each script parses as a main program and that each
 * expression parses once wrapped as a unit of its language. Both tests skip when the folder yields
 * no templates, and they record their counts as test properties.
 */
#include "reportpack/script/scriptlanguage.h"
#include "reportpack/script/scriptparser.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Decodes XML attribute entities: the five named ones, decimal "&#NN;" and hex "&#xHH;". A '&'
// with no later ';' is copied as is. An unknown name is copied whole, '&' to ';', so "a & b; c"
// comes back unchanged.
QString decodeAttribute(QStringView raw)
{
    QString text;
    text.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] != u'&') {
            text.append(raw[i]);
            continue;
        }
        // Searches for the first ';' anywhere after the '&', so an entity may span text up to that
        // ';'.
        const qsizetype end = raw.indexOf(u';', i);
        if (end < 0) {
            text.append(raw[i]);
            continue;
        }
        const QStringView entity = raw.mid(i + 1, end - i - 1);
        if (entity == u"quot") text.append(u'"');
        else if (entity == u"amp") text.append(u'&');
        else if (entity == u"lt") text.append(u'<');
        else if (entity == u"gt") text.append(u'>');
        else if (entity == u"apos") text.append(u'\'');
        else if (entity.startsWith(u"#x")) text.append(QChar(entity.mid(2).toUShort(nullptr, 16)));
        else if (entity.startsWith(u'#')) text.append(QChar(entity.mid(1).toUShort()));
        else text.append(raw.mid(i, end - i + 1));
        // Jumps to the ';'; the loop's ++i then resumes right after the entity.
        i = end;
    }
    return text;
}

// One template's extracted values. Language and script stay empty when the attribute is absent,
// because captured(1) of a failed match is empty.
struct CorpusTemplate {
    QString fileName;
    QString language;
    QString script;
    QStringList expressions; // bracketed memo parts and conditions that are not plain references
};

// True when text contains the shape DataSet."Field", optionally after a '<'. At least one
// character must come before the dot and at least one between the quotes. Example: for
// <Orders."Total">, start is 1, dot is 7 and the closing quote is at 14, giving true; "1 + 2" has
// no dot-quote and gives false. Only the shape is checked, so text around it does not matter.
bool isPlainReference(const QString& text)
{
    const qsizetype less = text.indexOf(u'<');
    const qsizetype start = less >= 0 ? less + 1 : 0;
    const qsizetype dot = text.indexOf(u".\""_s, start);
    if (dot < 0)
        return false;
    const qsizetype quote = text.indexOf(u'"', dot + 2);
    return quote >= 0 && dot > start && quote > dot + 2;
}

// The folder comes from a build-time macro. Files are taken in name order, and any that cannot be
// opened are skipped silently.
QList<CorpusTemplate> corpusTemplates()
{
    QList<CorpusTemplate> templates;
    const QDir folder(QStringLiteral(LARKSPUR_CORPUS_DIR));
    // Each pattern needs whitespace before the name, so "ScriptText.Text" does not also match the
    // Text pattern. "[^"]*" is enough because quotes inside values are encoded and decoded only
    // after matching.
    const QRegularExpression language(uR"re(\sScriptLanguage="([^"]*)")re"_s);
    const QRegularExpression script(uR"re(\sScriptText\.Text="([^"]*)")re"_s);
    const QRegularExpression text(uR"re(\s(?:Text|Condition|Expression)="([^"]*)")re"_s);
    for (const QString& name : folder.entryList({u"*.fr3"_s}, QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString content = QString::fromUtf8(file.readAll());
        CorpusTemplate entry;
        entry.fileName = name;
        // Only the first ScriptLanguage and ScriptText.Text attribute of a file is used; every
        // Text, Condition and Expression attribute is scanned.
        entry.language = decodeAttribute(language.match(content).captured(1));
        entry.script = decodeAttribute(script.match(content).captured(1));
        for (auto it = text.globalMatch(content); it.hasNext();) {
            const QString value = decodeAttribute(it.next().captured(1));
            // Each '[' pairs with the next ']', with no nesting. Setting open to close makes the
            // next search start past the pair, and a '[' with no ']' ends the scan. Example:
            // "[a[b]c]" yields the single part "a[b".
            for (qsizetype open = value.indexOf(u'['); open >= 0; open = value.indexOf(u'[', open + 1)) {
                const qsizetype close = value.indexOf(u']', open + 1);
                if (close < 0)
                    break;
                const QString part = value.mid(open + 1, close - open - 1);
                // Empty parts and plain field references are not kept as expressions.
                if (!part.isEmpty() && !isPlainReference(part))
                    entry.expressions.append(part);
                open = close;
            }
        }
        templates.append(entry);
    }
    return templates;
}

} // namespace

// Each template with a known language and non-blank script must parse as a main program. A failure
// prints the file, the error's line:column and its message.
TEST(ScriptCorpusTest, everyScriptOfTheCorpusParses)
{
    const QList<CorpusTemplate> templates = corpusTemplates();
    if (templates.isEmpty())
        GTEST_SKIP() << "no corpus at " << LARKSPUR_CORPUS_DIR;
    int parsed = 0;
    for (const CorpusTemplate& entry : templates) {
        const int index = scriptLanguageIndex(entry.language);
        // scriptLanguageIndex gives a negative index for language names it does not know; those
        // templates are skipped, as are empty scripts.
        if (index < 0 || entry.script.trimmed().isEmpty())
            continue;
        ScriptParseError error;
        const auto tree = parseScript(entry.script, static_cast<ScriptLanguage>(index),
                                      ScriptParseMode::MainProgram, &error);
        EXPECT_TRUE(tree) << entry.fileName.toStdString() << " " << error.line << ":" << error.column
                          << " " << error.message.toStdString();
        parsed += tree ? 1 : 0;
    }
    // RecordProperty writes the count into the test's XML output.
    RecordProperty("parsed", parsed);
    // At least one script must parse, so a corpus whose scripts were all skipped does not pass.
    EXPECT_GT(parsed, 0);
}

// Expressions are wrapped by wrapScriptExpression in the template's language and parsed as a unit.
// This test has no minimum count; it only records parsed and total.
TEST(ScriptCorpusTest, expressionsOfTheCorpusParseWhenWrapped)
{
    const QList<CorpusTemplate> templates = corpusTemplates();
    if (templates.isEmpty())
        GTEST_SKIP() << "no corpus at " << LARKSPUR_CORPUS_DIR;
    int total = 0;
    int parsed = 0;
    for (const CorpusTemplate& entry : templates) {
        const int index = scriptLanguageIndex(entry.language);
        if (index < 0)
            continue;
        for (const QString& expression : entry.expressions) {
            const auto language = static_cast<ScriptLanguage>(index);
            ScriptParseError error;
            const bool ok = parseScript(wrapScriptExpression(expression, language), language,
                                        ScriptParseMode::Unit, &error) != nullptr;
            ++total;
            parsed += ok ? 1 : 0;
            EXPECT_TRUE(ok) << entry.fileName.toStdString() << ": [" << expression.toStdString() << "] "
                            << error.message.toStdString();
        }
    }
    RecordProperty("parsed", parsed);
    RecordProperty("total", total);
}
