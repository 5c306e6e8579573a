#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>

struct ScriptNode;

// The aggregate functions of report texts.
enum class AggregateFunction { Sum, Count, Average, Minimum, Maximum };

// One aggregate met while evaluating, e.g. SUM(<Orders."Total">, MasterData1, 1).
struct AggregateCall {
    AggregateFunction function = AggregateFunction::Sum;
    // The expression summed up (null for COUNT, which counts records). It
    // belongs to the evaluator's cache and stays valid, and the same object,
    // for as long as the evaluator lives; ExpressionEvaluator::evaluateNode
    // evaluates it for the current record.
    const ScriptNode* expression = nullptr;
    // The band over which the values accumulate; empty when not given.
    QString bandName;
    // The flags argument (1: count invisible bands, 2: running total); 0 when absent.
    int flags = 0;
};

// What an expression can read from the report being prepared. The engine
// implements it; lookups return nothing for an unknown name, and the
// evaluator then reports "Undeclared identifier". Names match without
// regard to case where the report pack does so (the implementer's choice).
class ExpressionContext
{
public:
    virtual ~ExpressionContext() = default;

    // Value of a field of a data set, by the data set's user name.
    virtual std::optional<QVariant> dataField(const QString& dataSetName, const QString& fieldName) const = 0;
    // The expression text a report variable holds; it is evaluated in turn.
    virtual std::optional<QString> variableExpression(const QString& name) const = 0;
    // Page, Page#, TotalPages, TotalPages#, Line, Line#, CopyName#...
    virtual std::optional<QVariant> systemVariable(const QString& name) const = 0;
    // The moment Now gives; Date and Time are its day and its time of day.
    // By default the current local time, asked anew each time; a report
    // being prepared gives one moment for all of its texts.
    virtual QDateTime currentDateTime() const { return QDateTime::currentDateTime(); }
    // The aggregate's current value; may throw ExpressionError.
    virtual QVariant aggregate(const AggregateCall& call) = 0;
};
