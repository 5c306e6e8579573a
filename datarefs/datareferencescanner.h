#pragma once

#include <QString>
#include <QStringList>

class ScannedDataSets;
class TfrxXMLDocument;
class TfrxXMLItem;

// How a parsed script is walked for Get('...') calls and <...> references.
enum class ScriptTreeWalk {
    // The syntax tree itself, read as if written in its XML form: no text is
    // written or read again, so expressions stay cheap.
    SyntaxTree,
    // The tree written as XML, loaded into a TfrxXMLDocument and walked
    // element by element; the reference the first walk is checked against.
    XmlDocument,
};

// State of one scan of a template.
struct TScanContext {
    explicit TScanContext(ScannedDataSets& sets) : Sets(sets) {}

    // Where the referenced data sets are collected.
    ScannedDataSets& Sets;
    // UserName of every query or table component met so far; duplicates kept.
    QStringList RealDataSetNames;
    // The root's ScriptLanguage attribute as written.
    QString ScriptLanguage;
    // Index of ScriptLanguage among the four languages, or -1 (no expression
    // and no script is parsed then).
    int LanguageIndex = -1;
    // The template being scanned, when read as a document; not owned.
    const TfrxXMLDocument* Document = nullptr;
    ScriptTreeWalk Walk = ScriptTreeWalk::SyntaxTree;
    // How many texts were handed to the script parser.
    int ParserRuns = 0;
};

// Scans the children of Item and their subtrees, not Item itself.
void ReadItemsRecursive(TScanContext& Context, const TfrxXMLItem* Item);
// Scans the report script, the root's ScriptText.Text attribute.
void ReadScript(TScanContext& Context);
// Parses Text as a script (MainProg) or a unit of the template's language and
// scans its syntax tree; false when it does not parse or registers nothing.
bool ScanScript(TScanContext& Context, const QString& Text, bool MainProg);
// One level of the syntax tree in XML form: the first Get('...') call of the
// level ends it, elements with children are walked; the last step's result.
bool ScanILCodeRecursive(TScanContext& Context, const TfrxXMLItem* Item);
// Wraps an expression into a function of the template's language and scans it.
bool ScanExpression(TScanContext& Context, QStringView Text);
// A plain reference, or else (when AllowExpression) an expression.
bool ScanOneFieldOrExpression(TScanContext& Context, QStringView Text, bool AllowExpression);
// Every [ ... ] part of a memo-style text; brackets do not nest.
bool ScanBrackedExpression(TScanContext& Context, QStringView Text);
// Splits the first DataSet."Field" reference of Text (after the first '<'
// when there is one); both empty when there is none.
void ParseDatasetAndField(const QString& Text, QString& DataSetName, QString& FieldName);
// The same as views into Text.
void ParseDatasetAndField(QStringView Text, QStringView& DataSetName, QStringView& FieldName);
// Registers one reference; true when a data set or field was added, or when
// a query or table component of the template provides the data set.
bool TryAppendDatasetAndField(TScanContext& Context, QStringView FieldName, QStringView DataSetName);

// Whether a text can be a data set name: a letter of any script or '_', then
// letters, decimal digits or '_'.
bool isDataSetIdentifier(QStringView name);
