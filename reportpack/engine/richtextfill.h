#pragma once

#include <QByteArray>
#include <QStringList>

class ExpressionEvaluator;
struct MemoTextOptions;

// An RTF document with its expressions replaced.
struct RichTextExpansion {
    QByteArray rtf;
    // One message per expression that could not be evaluated; the message
    // also stands in the document in its place.
    QStringList errors;
};

// Replaces each expression between the delimiters in the visible text of
// rtf by its value, in place in the RTF: the value takes the formatting of
// the expression's first character and the formatting words inside the
// expression stay, so that the text after it looks as before. Text that is
// not RTF is returned as it is. Never throws.
RichTextExpansion expandRichText(const QByteArray& rtf, ExpressionEvaluator& evaluator, const MemoTextOptions& options);

// A plain text as an RTF document of one font, for a rich text object whose
// data field holds no RTF.
QByteArray plainTextToRtf(const QString& text);

// text written as RTF text for a place where unicodeSkip fallback
// characters follow each \u escape.
QByteArray rtfEscaped(const QString& text, int unicodeSkip);
