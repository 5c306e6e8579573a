#pragma once

// Not API: the evaluator's state, shared with its table of functions.

#include "reportpack/script/delphiformat.h"
#include "reportpack/script/expressionevaluator.h"
#include "reportpack/script/scripttree.h"

#include <QDateTime>
#include <QHash>
#include <QStringList>

#include <memory>
#include <optional>

struct ExpressionFunction;

struct ParsedExpression {
    std::unique_ptr<ScriptTree> tree;
    const ScriptNode* root = nullptr;
    QString error; // set when the text does not parse
};

class ExpressionEvaluatorPrivate
{
public:
    ExpressionEvaluatorPrivate(ScriptLanguage scriptLanguage, ExpressionContext& expressionContext, FormatSettings formatSettings)
        : language(scriptLanguage), context(expressionContext), settings(std::move(formatSettings)) {}

    QVariant evaluateText(const QString& text);
    QVariant evaluate(const ScriptNode* node);
    const ParsedExpression& parsed(const QString& text);

    std::optional<QVariant> resolveName(const QString& name);
    QVariant resolveReference(const QString& text);
    QVariant evaluateVariable(const QString& name, const QString& expression);
    QVariant unary(const ScriptNode* node);
    QVariant binary(const ScriptNode* node);
    QVariant call(const ScriptNode* node);
    // The function spelled so in a text (any case), or none.
    const ExpressionFunction* findFunction(const QString& spelling);
    // The aggregate of node, a call of SUM, COUNT, AVG, MIN or MAX with the
    // arguments (expression (not for COUNT), band, flags); throws where they
    // do not fit.
    QVariant aggregate(AggregateFunction function, const ScriptNode* node);

    // Conversions with Delphi's variant rules.
    bool toBool(const QVariant& v) const;
    double toDouble(const QVariant& v) const { return delphiVariantToDouble(v, settings); }
    qint64 toInteger(const QVariant& v) const;
    QString toString(const QVariant& v) const { return delphiVariantToString(v, settings); }
    QDateTime toDateTime(const QVariant& v) const;
    int compare(const QVariant& a, const QVariant& b) const;
    QVariant arithmetic(ScriptOperator op, const QVariant& a, const QVariant& b) const;

    ScriptLanguage language;
    ExpressionContext& context;
    FormatSettings settings;
    QHash<QString, std::shared_ptr<ParsedExpression>> cache;
    // Functions by their names as spelled in the texts, so that a call needs
    // no lower-case copy of its name; none for no function.
    QHash<QString, const ExpressionFunction*> functionSpellings;
    QStringList variableStack;
    int depth = 0;
};

// The arguments of one call, each evaluated when asked for: IIF evaluates
// one branch only, and the aggregates and Format read the nodes themselves.
class FunctionArguments
{
public:
    // call is the Call node (its first child names the function), or the
    // bare name of a function that takes no arguments.
    FunctionArguments(ExpressionEvaluatorPrivate& owner, const ScriptNode* callNode, std::size_t count)
        : evaluator(owner), call(callNode), m_count(count) {}

    std::size_t count() const { return m_count; }
    // Throws "Not enough actual parameters" or "Too many actual parameters"
    // where count() is not within low and high.
    void requireCount(std::size_t low, std::size_t high) const;

    const ScriptNode* node(std::size_t i) const { return call->children[i + 1]; }
    QVariant value(std::size_t i) const { return evaluator.evaluate(node(i)); }
    QString text(std::size_t i) const { return evaluator.toString(value(i)); }
    double number(std::size_t i) const { return evaluator.toDouble(value(i)); }
    qint64 integer(std::size_t i) const { return evaluator.toInteger(value(i)); }
    QDateTime dateTime(std::size_t i) const { return evaluator.toDateTime(value(i)); }
    const FormatSettings& settings() const { return evaluator.settings; }

    ExpressionEvaluatorPrivate& evaluator;
    const ScriptNode* call;

private:
    std::size_t m_count;
};

// One function of report expressions.
struct ExpressionFunction
{
    // No upper bound: the handler checks the count itself.
    static constexpr int kUnbounded = -1;

    QStringView name; // lower case
    int minimumArguments;
    int maximumArguments;
    QVariant (*handler)(const FunctionArguments& arguments);

    // The function may stand as a bare name, without parentheses.
    bool isParameterless() const { return maximumArguments == 0; }
};

// The function named name (lower case), or none.
const ExpressionFunction* findExpressionFunction(const QString& name);
