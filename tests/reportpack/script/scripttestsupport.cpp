/*
 * Helpers for the parser tests that parse a text, format its error as "line:column: message", and
 * pull Get references out of a tree written as XML. readXml turns the XML into a tree of Element
 * values, keeping only each element's name and text attribute. collect and scannerWalk then search
 * that tree in two different ways. parses and referencesOfScript build on parseErrorOf and
 * getReferencesOfXml.
 */
#include "scripttestsupport.h"

#include "reportpack/script/scriptparser.h"
#include "reportpack/script/scripttreexml.h"

#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Only the element name and its "text" attribute are kept; other attributes and character data are
// dropped.
struct Element {
    QString name;
    QString text;
    std::vector<std::unique_ptr<Element>> children;
};

// The returned root is an extra element whose children are the document's top-level elements. The
// stack holds the chain of open elements, so each start element is appended to the one on top. A
// read error adds a test failure, but the partial tree is still returned.
std::unique_ptr<Element> readXml(const QByteArray& xml)
{
    QXmlStreamReader reader(xml);
    auto root = std::make_unique<Element>();
    std::vector<Element*> stack{root.get()};
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            auto element = std::make_unique<Element>();
            element->name = reader.name().toString();
            element->text = reader.attributes().value(QLatin1String("text")).toString();
            Element* raw = element.get();
            stack.back()->children.push_back(std::move(element));
            stack.push_back(raw);
        } else if (reader.isEndElement()) {
            stack.pop_back();
        }
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return root;
}

QString withoutApostrophes(QString text);

// This matches a dsgn whose first child is node text "Get" and whose second is an expr holding
// exactly one string. A match with extra children still records its reference but adds a failure.
// Recursion then visits every child, matches included, so references come out in document order.
void collect(const Element& element, QStringList& references)
{
    const auto& children = element.children;
    if (element.name == u"dsgn" && children.size() >= 2 && children[0]->name == u"node"
        && children[0]->text == u"Get" && children[1]->name == u"expr"
        && children[1]->children.size() == 1 && children[1]->children[0]->name == u"string") {
        EXPECT_EQ(children.size(), 2u) << "a Get dsgn holds more than its node/expr pair";
        references.append(withoutApostrophes(children[1]->children[0]->text));
    }
    for (const auto& child : children)
        collect(*child, references);
}

// Every leading and trailing apostrophe is removed, so 'A."B"' becomes A."B"; apostrophes inside
// the text stay.
QString withoutApostrophes(QString text)
{
    while (text.startsWith(u'\''))
        text.remove(0, 1);
    while (text.endsWith(u'\''))
        text.chop(1);
    return text;
}

// Unlike collect, this matches siblings: a Get node followed by an expr holding one string. After
// the first match the function returns, so later siblings at that level and their subtrees are
// never visited. Earlier siblings have already been descended into.
void scannerWalk(const Element& element, QStringList& references)
{
    const auto& children = element.children;
    for (std::size_t i = 0; i < children.size(); ++i) {
        const Element& child = *children[i];
        if (child.name == u"node" && child.text == u"Get" && i + 1 < children.size()
            && children[i + 1]->children.size() == 1 && children[i + 1]->name == u"expr"
            && children[i + 1]->children[0]->name == u"string") {
            references.append(withoutApostrophes(children[i + 1]->children[0]->text));
            return;
        }
        if (!child.children.empty())
            scannerWalk(child, references);
    }
}

} // namespace

QStringList scannerWalkReferences(const QByteArray& xml)
{
    QStringList references;
    const auto document = readXml(xml);
    // The walk starts at the children of the root element.
    if (!document->children.empty())
        scannerWalk(*document->children.front(), references);
    return references;
}

QStringList getReferencesOfXml(const QByteArray& xml)
{
    QStringList references;
    collect(*readXml(xml), references);
    return references;
}

// An empty string means a tree was built; the error fields are read only when parseScript returned
// none.
QString parseErrorOf(const QString& text, ScriptLanguage language, bool unitMode)
{
    ScriptParseError error;
    const auto tree = parseScript(text, language,
        unitMode ? ScriptParseMode::Unit : ScriptParseMode::MainProgram, &error);
    if (tree)
        return {};
    return QStringLiteral("%1:%2: %3").arg(error.line).arg(error.column).arg(error.message);
}

// The text is parsed twice, once through parseErrorOf and once directly, and both parses must
// succeed.
bool parses(const QString& text, ScriptLanguage language, bool unitMode)
{
    return parseErrorOf(text, language, unitMode).isEmpty()
        && parseScript(text, language, unitMode ? ScriptParseMode::Unit : ScriptParseMode::MainProgram);
}

// Always main program mode; on failure it returns an empty list after adding a failure, so the
// caller's expected list is also compared.
QStringList referencesOfScript(const QString& text, ScriptLanguage language)
{
    ScriptParseError error;
    const auto tree = parseScript(text, language, ScriptParseMode::MainProgram, &error);
    if (!tree) {
        ADD_FAILURE() << "does not parse: " << error.line << ":" << error.column << " "
                      << error.message.toStdString() << "\n" << text.toStdString();
        return {};
    }
    return getReferencesOfXml(writeScriptTreeXml(*tree));
}
