#pragma once

#include "reportpack/script/formatsettings.h"

#include <QString>
#include <QStringList>
#include <QVariant>

class ExpressionEvaluator;

// Kind of a text object's display format, as the report format names it.
enum class TfrxFormatKind { fkText, fkNumeric, fkDateTime, fkBoolean };

// A text object's DisplayFormat. Empty separators take the evaluator's
// format settings.
struct DisplayFormat {
    TfrxFormatKind kind = TfrxFormatKind::fkText;
    // fkNumeric: a Format text when it holds "%" ("%2.2f"), else a
    // FormatFloat text ("#,##0.00"); fkDateTime: a FormatDateTime text;
    // fkBoolean: "false text,true text". Empty: the value's plain text.
    QString formatStr;
    QString decimalSeparator;
    QString thousandSeparator;
};

// The opening and closing marks of expressions in a text, "[" and "]" by
// default; either may be several characters long ("<%", "%>").
struct ExpressionDelimiters {
    QString open = QStringLiteral("[");
    QString close = QStringLiteral("]");

    // Reads the ExpressionDelimiters property ("open,close"); the default
    // pair for a text without a comma or with an empty side.
    static ExpressionDelimiters fromProperty(const QString& property);
};

// How a text object turns its text into what it prints.
struct MemoTextOptions {
    DisplayFormat displayFormat;
    ExpressionDelimiters delimiters;
    bool allowExpressions = true; // off: the text is printed as it is
    bool hideZeros = false;       // a value equal to zero prints nothing
};

// A text with its expressions replaced.
struct MemoExpansion {
    QString text;
    // One message per expression that could not be evaluated; its message
    // also stands in the text in its place.
    QStringList errors;
};

// Replaces each expression between the delimiters by its value formatted by
// the display format. Delimiters nest, and delimiters inside quoted strings
// of an expression do not end it; an opening delimiter without its closing
// one leaves the rest of the text as it is. Never throws.
MemoExpansion expandMemoText(const QString& text, ExpressionEvaluator& evaluator, const MemoTextOptions& options);

// Where the first expression at or after from lies in text: begin at its
// opening delimiter, end after its closing one; begin is -1 when there is
// none (the rules of expandMemoText).
struct ExpressionSpan {
    qsizetype begin = -1;
    qsizetype end = -1;
};
ExpressionSpan findExpression(const QString& text, qsizetype from, const ExpressionDelimiters& delimiters);

// A value as a text object with this format prints it (HideZeros included).
// Values the format cannot take (text under fkNumeric) print as plain text.
QString formatDisplayValue(const QVariant& value, const MemoTextOptions& options, const FormatSettings& settings);
