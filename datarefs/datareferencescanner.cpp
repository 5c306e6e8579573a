#include "datarefs/datareferencescanner.h"

#include "datarefs/commonpascalexpression.h"
#include "datarefs/elementscan_p.h"
#include "datarefs/scanneddatasets.h"
#include "reportfile/charactersearch.h"
#include "reportfile/xmldocument.h"
#include "reportfile/xmlitem.h"
#include "reportpack/script/scriptparser.h"
#include "reportpack/script/scripttree.h"
#include "reportpack/script/scripttreexml.h"

#include <QBuffer>

namespace {

const QString kDataField = QStringLiteral("DataField");
const QString kDataSet = QStringLiteral("DataSet");
const QString kDataSetName = QStringLiteral("DataSetName");
const QString kTagStr = QStringLiteral("TagStr");
const QString kText = QStringLiteral("Text");
const QString kAllowExpressions = QStringLiteral("AllowExpressions");
const QString kCondition = QStringLiteral("Condition");
const QString kExpression = QStringLiteral("Expression");
const QString kUserName = QStringLiteral("UserName");
const QString kScriptText = QStringLiteral("ScriptText.Text");
const QString kLowerText = QStringLiteral("text");

QStringView withoutApostrophes(QStringView text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == u'\'')
        ++first;
    while (last > first && text[last - 1] == u'\'')
        --last;
    return text.sliced(first, last - first);
}

// The tree walk below reads a ScriptTree as if it had been written by
// writeScriptTreeXml: a Call is element "dsgn" holding its callee (an
// Identifier callee as a childless "node" whose text is "Get" for any case of
// Get) and one "expr" per argument; a Reference is such a Get call with one
// string; every other node is one element with its children's elements.
// "node", "expr" and "dsgn" arise nowhere else, and "string" only from String.

bool elementHasChildren(const ScriptNode* node)
{
    return node->kind == ScriptNodeKind::Call || node->kind == ScriptNodeKind::Reference
        || !node->children.empty();
}

bool walkElement(TScanContext& context, const ScriptNode* node);

// An "expr" element: its one child is the argument's element.
bool walkArgument(TScanContext& context, const ScriptNode* argument)
{
    return elementHasChildren(argument) ? walkElement(context, argument) : false;
}

bool walkCall(TScanContext& context, const ScriptNode* call)
{
    bool result = false;
    const ScriptNode* callee = call->children.front();
    if (callee->kind == ScriptNodeKind::Identifier) {
        const ScriptNode* first = call->child(1);
        if (first && first->kind == ScriptNodeKind::String
            && callee->text.compare(u"Get", Qt::CaseInsensitive) == 0)
            return ScanOneFieldOrExpression(context, withoutApostrophes(first->text), false);
    } else if (elementHasChildren(callee)) {
        result = walkElement(context, callee);
    }
    for (std::size_t i = 1; i < call->children.size(); ++i)
        result = walkArgument(context, call->children[i]);
    return result;
}

bool walkElement(TScanContext& context, const ScriptNode* node)
{
    switch (node->kind) {
    case ScriptNodeKind::Call:
        return walkCall(context, node);
    case ScriptNodeKind::Reference:
        return ScanOneFieldOrExpression(context, withoutApostrophes(node->text), false);
    default:
        break;
    }
    bool result = false;
    for (const ScriptNode* child : node->children) {
        if (elementHasChildren(child))
            result = walkElement(context, child);
    }
    return result;
}

bool isLetter(char32_t c)
{
    return QChar::isLetter(c);
}

// Where the first ." stands at or after from, or -1.
qsizetype indexOfDotQuote(QStringView text, qsizetype from)
{
    for (;;) {
        const qsizetype dot = findCharacter(text, u'.', from);
        if (dot < 0 || dot + 1 >= text.size())
            return -1;
        if (text[dot + 1] == u'"')
            return dot;
        from = dot + 1;
    }
}

// Whether "get" stands in the text in any letter case; no other character
// folds to one of its letters.
bool holdsGet(QStringView text)
{
    const qsizetype size = text.size();
    for (qsizetype i = 0; i + 2 < size; ++i) {
        if ((text[i].unicode() | 0x20) == u'g' && (text[i + 1].unicode() | 0x20) == u'e'
            && (text[i + 2].unicode() | 0x20) == u't')
            return true;
    }
    return false;
}

} // namespace

bool isDataSetIdentifier(QStringView name)
{
    if (name.isEmpty())
        return false;
    bool first = true;
    for (qsizetype i = 0; i < name.size(); ++i) {
        char32_t c = name[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(name[i], name[i + 1]);
            ++i;
        }
        const bool allowed = c < 0x80
            ? c == U'_' || ((c | 0x20) >= U'a' && (c | 0x20) <= U'z') || (!first && c >= U'0' && c <= U'9')
            : isLetter(c) || (!first && QChar::isDigit(c));
        if (!allowed)
            return false;
        first = false;
    }
    return true;
}

void ParseDatasetAndField(QStringView Text, QStringView& DataSetName, QStringView& FieldName)
{
    DataSetName = QStringView();
    FieldName = QStringView();
    const qsizetype bracket = findCharacter(Text, u'<');
    const qsizetype start = bracket >= 0 ? bracket + 1 : 0;
    const qsizetype dot = indexOfDotQuote(Text, start);
    if (dot < 0)
        return;
    const qsizetype quote = findCharacter(Text, u'"', dot + 2);
    if (quote < 0)
        return;
    DataSetName = Text.sliced(start, dot - start);
    FieldName = Text.sliced(dot + 2, quote - dot - 2);
}

void ParseDatasetAndField(const QString& Text, QString& DataSetName, QString& FieldName)
{
    QStringView dataSetName;
    QStringView fieldName;
    ParseDatasetAndField(QStringView(Text), dataSetName, fieldName);
    DataSetName = dataSetName.toString();
    FieldName = fieldName.toString();
}

bool TryAppendDatasetAndField(TScanContext& Context, QStringView FieldName, QStringView DataSetName)
{
    if (!isDataSetIdentifier(DataSetName))
        return false;
    bool result = false;
    ScannedDataSet* dataSet = Context.Sets.find(DataSetName);
    if (!dataSet) {
        // Query and table components of the template bring their own data.
        for (const QString& real : std::as_const(Context.RealDataSetNames)) {
            if (sameText(real, DataSetName))
                return true;
        }
        dataSet = &Context.Sets.append(DataSetName.toString());
        result = true;
    }
    if (FieldName.isEmpty())
        return result;
    return ScannedDataSets::appendField(*dataSet, FieldName) || result;
}

bool ScanOneFieldOrExpression(TScanContext& Context, QStringView Text, bool AllowExpression)
{
    QStringView dataSetName;
    QStringView fieldName;
    ParseDatasetAndField(Text, dataSetName, fieldName);
    if (!dataSetName.isEmpty() && !fieldName.isEmpty())
        return TryAppendDatasetAndField(Context, fieldName, dataSetName);
    if (AllowExpression)
        return ScanExpression(Context, Text);
    return false;
}

bool ScanBrackedExpression(TScanContext& Context, QStringView Text)
{
    if (Text.isEmpty())
        return false;
    bool result = false;
    // 1-based like the positions of the format's own description, so that the
    // loop's end condition reads the same.
    qsizetype pos = 1;
    do {
        const qsizetype open = findCharacter(Text, u'[', pos - 1) + 1;
        if (open == 0)
            break;
        const qsizetype close = findCharacter(Text, u']', open) + 1;
        if (close == 0)
            break;
        result = ScanOneFieldOrExpression(Context, Text.sliced(open, close - open - 1), true);
        pos = close + 1;
    } while (pos < Text.size());
    return result;
}

bool ScanExpression(TScanContext& Context, QStringView Text)
{
    if (Text.isEmpty() || Context.LanguageIndex < 0 || Context.LanguageIndex > 3)
        return false;
    const auto language = static_cast<ScriptLanguage>(Context.LanguageIndex);
    if (Context.Walk == ScriptTreeWalk::SyntaxTree) {
        // Only a Get call or a <...> reference registers anything, and their
        // text must be in the expression (the wrapping holds neither): without
        // them the walk gives false whether the text parses or not.
        if (findCharacter(Text, u'<') < 0 && !holdsGet(Text))
            return false;
        if (language == ScriptLanguage::PascalScript) {
            // One reader per thread keeps its buffers from text to text; the
            // walk below never reaches this point again.
            static thread_local CommonPascalExpression expression;
            if (expression.read(Text))
                return expression.walk([&Context](QStringView text) {
                    return ScanOneFieldOrExpression(Context, withoutApostrophes(text), false);
                });
        }
    }
    return ScanScript(Context, wrapScriptExpression(Text.toString(), language), false);
}

bool ScanScript(TScanContext& Context, const QString& Text, bool MainProg)
{
    // An empty text gives an empty tree; it needs no parser run.
    if (Text.isEmpty() || Context.LanguageIndex < 0 || Context.LanguageIndex > 3)
        return false;
    const auto language = static_cast<ScriptLanguage>(Context.LanguageIndex);
    const ScriptParseMode mode = MainProg ? ScriptParseMode::MainProgram : ScriptParseMode::Unit;
    ++Context.ParserRuns;
    const std::unique_ptr<ScriptTree> tree = parseScript(Text, language, mode);
    if (!tree || !tree->root())
        return false;
    if (Context.Walk == ScriptTreeWalk::SyntaxTree)
        return walkElement(Context, tree->root());

    QByteArray xml = writeScriptTreeXml(*tree);
    if (xml.isEmpty())
        return false;
    QBuffer stream(&xml);
    stream.open(QIODevice::ReadOnly);
    TfrxXMLDocument document;
    document.LoadFromStream(&stream);
    return ScanILCodeRecursive(Context, document.Root());
}

bool ScanILCodeRecursive(TScanContext& Context, const TfrxXMLItem* Item)
{
    bool result = false;
    const int count = Item->Count();
    for (int i = 0; i < count; ++i) {
        const TfrxXMLItem* element = Item->Items(i);
        if (element->Name() == u"node" && element->Prop(kLowerText) == u"Get" && i + 1 < count) {
            const TfrxXMLItem* next = Item->Items(i + 1);
            if (next->Count() == 1 && next->Name() == u"expr"
                && next->Items(0)->Name() == u"string")
                return ScanOneFieldOrExpression(
                    Context, withoutApostrophes(next->Items(0)->Prop(kLowerText)), false);
        }
        if (element->Count() > 0)
            result = ScanILCodeRecursive(Context, element);
    }
    return result;
}

namespace {

// An element of a loaded document as the element step reads it: all its
// attributes found in one pass over its text, values decoded on demand.
class DocumentElement
{
public:
    explicit DocumentElement(const TfrxXMLItem* item) : m_item(item)
    {
        item->FindProps(scannedAttributeNames(), m_at, scannedAttributeCount);
    }
    bool isNamed(QLatin1String name) const { return m_item->Name() == name; }
    QString value(ScannedAttribute attribute) const
    {
        const int k = static_cast<int>(attribute);
        return m_item->PropAt(m_at[k], scannedAttributeNames()[k].size());
    }

private:
    const TfrxXMLItem* m_item;
    qsizetype m_at[scannedAttributeCount];
};

} // namespace

const QString* scannedAttributeNames()
{
    static const QString names[scannedAttributeCount] = {kDataField, kDataSet, kDataSetName, kTagStr,
                                                         kAllowExpressions, kText, kCondition, kExpression,
                                                         kUserName};
    return names;
}

void ReadItemsRecursive(TScanContext& Context, const TfrxXMLItem* Item)
{
    const int count = Item->Count();
    for (int i = 0; i < count; ++i) {
        const TfrxXMLItem* element = Item->Items(i);
        scanElementReferences(Context, DocumentElement(element));
        if (element->Count() > 0)
            ReadItemsRecursive(Context, element);
    }
}

void ReadScript(TScanContext& Context)
{
    ScanScript(Context, Context.Document->Root()->Prop(kScriptText), true);
}
