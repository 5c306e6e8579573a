#include "datarefs/datareferencescanner.h"

#include "datarefs/commonpascalexpression.h"
#include "datarefs/scanneddatasets.h"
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

QString withoutApostrophes(QStringView text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == u'\'')
        ++first;
    while (last > first && text[last - 1] == u'\'')
        --last;
    return text.sliced(first, last - first).toString();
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
        const bool allowed = c == U'_' || isLetter(c) || (!first && QChar::isDigit(c));
        if (!allowed)
            return false;
        first = false;
    }
    return true;
}

void ParseDatasetAndField(const QString& Text, QString& DataSetName, QString& FieldName)
{
    DataSetName.clear();
    FieldName.clear();
    const qsizetype bracket = Text.indexOf(u'<');
    const qsizetype start = bracket >= 0 ? bracket + 1 : 0;
    const qsizetype dot = Text.indexOf(u".\"", start);
    if (dot < 0)
        return;
    const qsizetype quote = Text.indexOf(u'"', dot + 2);
    if (quote < 0)
        return;
    DataSetName = Text.sliced(start, dot - start);
    FieldName = Text.sliced(dot + 2, quote - dot - 2);
}

bool TryAppendDatasetAndField(TScanContext& Context, const QString& FieldName,
                              const QString& DataSetName)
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
        dataSet = &Context.Sets.append(DataSetName);
        result = true;
    }
    if (FieldName.isEmpty())
        return result;
    return ScannedDataSets::appendField(*dataSet, FieldName) || result;
}

bool ScanOneFieldOrExpression(TScanContext& Context, const QString& Text, bool AllowExpression)
{
    QString dataSetName;
    QString fieldName;
    ParseDatasetAndField(Text, dataSetName, fieldName);
    if (!dataSetName.isEmpty() && !fieldName.isEmpty())
        return TryAppendDatasetAndField(Context, fieldName, dataSetName);
    if (AllowExpression)
        return ScanExpression(Context, Text);
    return false;
}

bool ScanBrackedExpression(TScanContext& Context, const QString& Text)
{
    if (Text.isEmpty())
        return false;
    bool result = false;
    // 1-based like the positions of the format's own description, so that the
    // loop's end condition reads the same.
    qsizetype pos = 1;
    do {
        const qsizetype open = Text.indexOf(u'[', pos - 1) + 1;
        if (open == 0)
            break;
        const qsizetype close = Text.indexOf(u']', open) + 1;
        if (close == 0)
            break;
        result = ScanOneFieldOrExpression(Context, Text.sliced(open, close - open - 1), true);
        pos = close + 1;
    } while (pos < Text.size());
    return result;
}

bool ScanExpression(TScanContext& Context, const QString& Text)
{
    if (Text.isEmpty() || Context.LanguageIndex < 0 || Context.LanguageIndex > 3)
        return false;
    const auto language = static_cast<ScriptLanguage>(Context.LanguageIndex);
    if (Context.Walk == ScriptTreeWalk::SyntaxTree) {
        // Only a Get call or a <...> reference registers anything, and their
        // text must be in the expression (the wrapping holds neither): without
        // them the walk gives false whether the text parses or not.
        if (!Text.contains(u'<') && !Text.contains(u"get", Qt::CaseInsensitive))
            return false;
        if (language == ScriptLanguage::PascalScript) {
            CommonPascalExpression expression;
            if (expression.read(Text))
                return expression.walk([&Context](const QString& text) {
                    return ScanOneFieldOrExpression(Context, withoutApostrophes(text), false);
                });
        }
    }
    return ScanScript(Context, wrapScriptExpression(Text, language), false);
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

void ReadItemsRecursive(TScanContext& Context, const TfrxXMLItem* Item)
{
    // The attributes asked of elements, found in one pass over each element's
    // text; their values are still read only where they are needed.
    enum Attribute { DataField, DataSet, DataSetName, TagStr, AllowExpressions, Text, Condition, Expression, UserName, Count };
    static const QString names[Count] = {kDataField, kDataSet, kDataSetName, kTagStr, kAllowExpressions,
                                         kText, kCondition, kExpression, kUserName};
    qsizetype at[Count];
    const int count = Item->Count();
    for (int i = 0; i < count; ++i) {
        const TfrxXMLItem* element = Item->Items(i);
        element->FindProps(names, at, Count);
        const auto prop = [&](Attribute attribute) { return element->PropAt(at[attribute], names[attribute].size()); };
        bool found = false;
        const QString dataField = prop(DataField);
        if (!dataField.isEmpty()) {
            QString dataSetName = prop(DataSet);
            if (dataSetName.isEmpty())
                dataSetName = prop(DataSetName);
            found = TryAppendDatasetAndField(Context, dataField, dataSetName);
        }
        if (!found)
            found = ScanBrackedExpression(Context, prop(TagStr));
        if (!found) {
            const QString& name = element->Name();
            if (name == u"TfrxMemoView" || name == u"TfrxSysMemoView") {
                if (prop(AllowExpressions) != u"False")
                    ScanBrackedExpression(Context, prop(Text));
            } else if (name == u"TfrxGroupHeader") {
                ScanOneFieldOrExpression(Context, prop(Condition), true);
            } else if (name == u"TfrxBarCodeView" || name == u"TfrxCheckBoxView") {
                if (!ScanExpression(Context, prop(Expression)))
                    ScanBrackedExpression(Context, prop(Text));
            } else if (name == u"TfrxFDQuery" || name == u"TfrxFDTable"
                       || name == u"TfrxADOQuery" || name == u"TfrxADOTable") {
                Context.RealDataSetNames.append(prop(UserName));
            }
        }
        if (element->Count() > 0)
            ReadItemsRecursive(Context, element);
    }
}

void ReadScript(TScanContext& Context)
{
    ScanScript(Context, Context.Document->Root()->Prop(kScriptText), true);
}
