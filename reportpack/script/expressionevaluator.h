#pragma once

#include "reportpack/script/expressioncontext.h"
#include "reportpack/script/expressionerror.h"
#include "reportpack/script/formatsettings.h"
#include "reportpack/script/scriptlanguage.h"

#include <QString>
#include <QVariant>

#include <memory>

class ExpressionEvaluatorPrivate;
struct ScriptNode;

// Evaluates expressions of report texts ("<Orders."Total"> * 2",
// "IIF(<Page#> = 1, 'first', '')") in one script language, over the script
// parser's syntax tree compiled by the script interpreter, with Delphi's
// variant semantics. A ScriptInterpreter is an evaluator whose expressions
// also see the declarations of the report's script. Parsed expressions
// are cached by text for the evaluator's lifetime, so that a text evaluated
// once per record is parsed once. Not thread-safe.
class ExpressionEvaluator
{
public:
    // The context must outlive the evaluator.
    ExpressionEvaluator(ScriptLanguage language, ExpressionContext& context,
                        FormatSettings settings = FormatSettings());
    ~ExpressionEvaluator();
    ExpressionEvaluator(const ExpressionEvaluator&) = delete;
    ExpressionEvaluator& operator=(const ExpressionEvaluator&) = delete;

    ScriptLanguage language() const;
    const FormatSettings& formatSettings() const;
    void setFormatSettings(const FormatSettings& settings);

    // The value of the expression: integer (qint64), double, string, bool,
    // QDateTime or null. Throws ExpressionError with the message to print
    // when it does not parse or cannot be evaluated; never crashes or hangs.
    QVariant evaluate(const QString& expression);
    // The value of a node met in an AggregateCall, for the current record.
    QVariant evaluateNode(const ScriptNode* node);

    // Number of parsed expressions kept.
    qsizetype cacheSize() const;

protected:
    std::unique_ptr<ExpressionEvaluatorPrivate> d;
};
