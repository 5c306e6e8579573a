#pragma once

#include "reportpack/script/expressionerror.h"
#include "reportpack/script/scriptlanguage.h"

#include <QString>

// An exception raised by a script ("raise Exception.Create('...')") or by a
// run-time error inside it; a try statement of the script may catch it.
class ScriptException : public ExpressionError
{
public:
    ScriptException(QString className, QString message)
        : ExpressionError(std::move(message)), m_className(std::move(className)) {}
    const QString& className() const { return m_className; }

private:
    QString m_className;
};

// Ends a script for good: the step budget or the depth limit ran out, the
// script called what it may not call, or preparing was stopped. No try
// statement of the script catches it; the interpreter refuses every later
// call of the run with the same message.
class ScriptAbort : public ExpressionError
{
public:
    using ExpressionError::ExpressionError;
};

// A script error as the report's Errors list it.
struct ScriptError {
    ScriptLanguage language = ScriptLanguage::PascalScript;
    int line = 0;   // 1-based; 0 when unknown
    int column = 0; // 1-based; 0 when unknown
    QString message;

    // "PascalScript error at line 3, column 5: Division by zero".
    QString text() const;
};
