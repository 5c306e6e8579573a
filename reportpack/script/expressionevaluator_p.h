#pragma once

// Not API: the evaluator's state, shared with its table of functions.

#include "reportpack/script/delphiformat.h"
#include "reportpack/script/expressionevaluator.h"
#include "reportpack/script/scriptcode_p.h"
#include "reportpack/script/scripterror.h"
#include "reportpack/script/scriptlimits.h"
#include "reportpack/script/scriptvalue.h"
#include "reportpack/script/scripttree.h"

#include <QDateTime>
#include <QHash>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>

class ScriptHost;
struct ExpressionFunction;

struct ParsedExpression {
    std::unique_ptr<ScriptTree> tree;
    const ScriptNode* root = nullptr;
    std::unique_ptr<ScriptCode> code;
    QString error; // set when the text does not parse or compile
};

class ExpressionEvaluatorPrivate
{
public:
    ExpressionEvaluatorPrivate(ScriptLanguage scriptLanguage, ExpressionContext& expressionContext, FormatSettings formatSettings)
        : language(scriptLanguage), context(expressionContext), settings(std::move(formatSettings)) {}

    QVariant evaluateText(const QString& text);
    // The value of a node of an expression or script, compiled on first use.
    QVariant evaluate(const ScriptNode* node);
    const ParsedExpression& parsed(const QString& text);

    std::optional<QVariant> resolveName(const QString& name);
    QVariant resolveReference(const QString& text);
    QVariant evaluateVariable(const QString& name, const QString& expression);
    QVariant unary(ScriptOperator op, const QVariant& value, const ScriptNode* node);
    // Operators whose both sides are evaluated (not the short-circuit ones).
    QVariant binary(ScriptOperator op, const QVariant& a, const QVariant& b, const ScriptNode* node);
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

    // The script: what it declares, the frame of its globals, the host that
    // gives it the report's objects.
    std::unique_ptr<ScriptProgram> program;
    ScriptFrame globalFrame;
    ScriptHost* host = nullptr;
    // Routines of the program by the spellings callers used, none for none.
    QHash<QString, const CompiledRoutine*> routineSpellings;
    // Host names that stay the same for the run (objects), once looked up.
    QHash<QString, QVariant> lastingNames;
    // Compiled code of nodes met outside a parsed text (aggregate arguments).
    QHash<const ScriptNode*, std::shared_ptr<ScriptCode>> nodeCode;

    // Safety: steps of the current entry into the script, calls deep, and
    // the message that ended the script for good.
    ScriptLimits limits;
    const std::atomic_bool* terminated = nullptr;
    qint64 steps = 0;
    // The step at which the budget and the termination flag are looked at next.
    qint64 nextCheck = 0;
    int callDepth = 0;
    int entryDepth = 0;
    // Where the stack stood at the outermost entry: calls deep in big
    // expressions must not run the thread out of stack before the depth
    // limit counts them.
    quintptr stackBase = 0;
    QString abortMessage;
    // The statement being run, for the position of an error.
    const ScriptNode* position = nullptr;
    // Objects of the with statements being run, innermost last.
    std::vector<QVariant> withObjects;
    // Exceptions being handled, innermost last (for a bare raise).
    std::vector<ScriptExceptionValue> handling;

    // Counts a step at node: throws ScriptAbort once the budget is spent or
    // preparing was stopped.
    void step(const ScriptNode* node)
    {
        position = node;
        if (++steps >= nextCheck) [[unlikely]]
            checkLimits();
    }
    void checkLimits();
    // Runs body as one entry into the script: the step budget starts anew
    // unless the entry is inside another one; a script ended for good
    // refuses it.
    template <class Body>
    QVariant runEntry(Body&& body)
    {
        if (!abortMessage.isEmpty()) [[unlikely]]
            throw ScriptAbort(abortMessage);
        if (entryDepth == 0) {
            steps = 0;
            nextCheck = std::min<qint64>(limits.stepBudget + 1, 1024);
            char marker = 0;
            stackBase = reinterpret_cast<quintptr>(&marker);
        }
        ++entryDepth;
        struct Leave {
            int& depth;
            ~Leave() { --depth; }
        } leave{entryDepth};
        return body();
    }
    [[noreturn]] void abort(const QString& message);
    // Runs a routine of the script with the argument codes of a call in
    // frame (or with the values, when codes is none).
    QVariant callRoutine(const CompiledRoutine& routine, const ScriptCodes* codes, ScriptFrame* frame,
                         const QVariantList* values, const ScriptNode* at);
    // A name that nothing declares: with objects, report names, host names.
    QVariant dynamicName(const QString& name, const ScriptNode* node);
    // Member, method and index of a value (a host object, an array, a string).
    QVariant member(const QVariant& object, const QString& name, const ScriptNode* node);
    void setMember(const QVariant& object, const QString& name, const QVariant& value, const ScriptNode* node);
    QVariant callMethod(const QVariant& object, const QString& name, const QVariantList& arguments, const ScriptNode* node);
    QVariant item(const QVariant& object, const QVariantList& indexes, const ScriptNode* node);
    // The container with the item at indexes replaced.
    QVariant withItem(const QVariant& object, const QVariantList& indexes, const QVariant& value, const ScriptNode* node);
    ScriptHost& requireHost(const ScriptNode* node);
};

// The arguments of one call, each evaluated when asked for: IIF evaluates
// one branch only, and the aggregates and Format read the nodes themselves.
class FunctionArguments
{
public:
    // call is the Call node (its first child names the function), or the
    // bare name of a function that takes no arguments.
    FunctionArguments(ExpressionEvaluatorPrivate& owner, const ScriptNode* callNode, const ScriptCodes* codes,
                      ScriptFrame* frame)
        : evaluator(owner), call(callNode), m_codes(codes), m_frame(frame), m_count(codes ? codes->size() : 0) {}

    std::size_t count() const { return m_count; }
    // Throws "Not enough actual parameters" or "Too many actual parameters"
    // where count() is not within low and high.
    void requireCount(std::size_t low, std::size_t high) const;

    const ScriptNode* node(std::size_t i) const { return call->children[i + 1]; }
    QVariant value(std::size_t i) const { return (*m_codes)[i]->evaluate(evaluator, *m_frame); }
    QString text(std::size_t i) const { return evaluator.toString(value(i)); }
    double number(std::size_t i) const { return evaluator.toDouble(value(i)); }
    qint64 integer(std::size_t i) const { return evaluator.toInteger(value(i)); }
    QDateTime dateTime(std::size_t i) const { return evaluator.toDateTime(value(i)); }
    const FormatSettings& settings() const { return evaluator.settings; }

    ExpressionEvaluatorPrivate& evaluator;
    const ScriptNode* call;

private:
    const ScriptCodes* m_codes;
    ScriptFrame* m_frame;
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
