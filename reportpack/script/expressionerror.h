#pragma once

#include <QString>

// An expression that cannot be evaluated, or a conversion or format that
// Delphi would refuse (EConvertError and the like); message() is the text
// printed in place of the expression, in the wording of Delphi's messages
// where there is one.
class ExpressionError
{
public:
    explicit ExpressionError(QString message) : m_message(std::move(message)) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};
