#pragma once

#include "reportpack/script/expressioncontext.h"
#include "reportpack/script/expressionevaluator.h"

#include <QHash>
#include <QList>

// A context over fixed tables: data fields keyed "DataSet.Field", variables
// with their expression texts, system variables; aggregates are recorded
// and answer with their expression's value for the one current record.
class TestExpressionContext : public ExpressionContext
{
public:
    std::optional<QVariant> dataField(const QString& dataSetName, const QString& fieldName) const override
    {
        const auto found = fields.constFind(dataSetName + u'.' + fieldName);
        return found == fields.constEnd() ? std::nullopt : std::optional<QVariant>(*found);
    }
    std::optional<QString> variableExpression(const QString& name) const override
    {
        const auto found = variables.constFind(name);
        return found == variables.constEnd() ? std::nullopt : std::optional<QString>(*found);
    }
    std::optional<QVariant> systemVariable(const QString& name) const override
    {
        const auto found = system.constFind(name);
        return found == system.constEnd() ? std::nullopt : std::optional<QVariant>(*found);
    }
    QDateTime currentDateTime() const override
    {
        return now.isValid() ? now : ExpressionContext::currentDateTime();
    }
    QVariant aggregate(const AggregateCall& call) override
    {
        calls.append(call);
        if (!evaluator || !call.expression)
            return qint64(1);
        return evaluator->evaluateNode(call.expression);
    }

    QHash<QString, QVariant> fields;
    QHash<QString, QString> variables;
    QHash<QString, QVariant> system;
    // The clock of Now, Date and Time; invalid: the current time.
    QDateTime now;
    QList<AggregateCall> calls;
    ExpressionEvaluator* evaluator = nullptr;
};

// Format settings with a plain blank as thousands separator, so that
// expected texts read easily.
inline FormatSettings testFormatSettings()
{
    FormatSettings settings;
    settings.thousandSeparator = u' ';
    settings.currencyString = QStringLiteral("р.");
    return settings;
}
