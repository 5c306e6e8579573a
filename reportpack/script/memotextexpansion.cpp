/*
 * Expands the expressions written between delimiters in a text object's text and formats each
 * value by the object's display format. matchingClose does the scanning for both findExpression
 * and expandMemoText, so both see the same spans. It counts nesting levels and steps over quoted
 * strings. expandMemoText copies the literal text between spans, evaluates each inner expression
 * with the given evaluator and passes the value to formatDisplayValue. formatDisplayValue chooses
 * a path by format kind, applies separator overrides through withSeparators, and falls back to the
 * plain text of the value when the format throws ExpressionError.
 */
#include "reportpack/script/memotextexpansion.h"

#include "reportpack/script/delphiformat.h"
#include "reportpack/script/expressionevaluator.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// End of the quoted string that starts at `at`, or -1 when it is not closed.
qsizetype quoteEnd(const QString& text, qsizetype at)
{
    // The same quote character closes the string. A doubled quote therefore ends one string at its
    // first half, and the scan treats the second half as the start of another string. `at` must be
    // a valid index into text.
    return text.indexOf(text[at], at + 1);
}

// Position of the closing delimiter that matches an opening one ending
// before `from`, or -1.
qsizetype matchingClose(const QString& text, qsizetype from, const ExpressionDelimiters& delimiters)
{
    // Starts at level 1 because the caller has already passed the opening delimiter. With
    // "[a[b]c]" and from 1: the "[" at 2 raises the level to 2, the "]" at 4 lowers it to 1, and
    // the "]" at 6 lowers it to 0, so 6 is returned.
    int level = 1;
    qsizetype i = from;
    const qsizetype n = text.size();
    while (i < n) {
        const QChar c = text[i];
        if (c == u'\'' || c == u'"') {
            const qsizetype end = quoteEnd(text, i);
            // A quote that is never closed is treated as an ordinary character, and scanning goes
            // on with the next one.
            if (end > 0) {
                i = end + 1;
                continue;
            }
        }
        // The first character decides most positions without a comparison call.
        if (c == delimiters.close[0] && QStringView(text).mid(i).startsWith(delimiters.close)) {
            if (--level == 0)
                return i;
            // Steps over the whole multi-character delimiter, so that its later characters, such
            // as the ">" of "%>", are not read again on their own.
            i += delimiters.close.size();
        } else if (c == delimiters.open[0] && QStringView(text).mid(i).startsWith(delimiters.open)) {
            ++level;
            i += delimiters.open.size();
        } else {
            ++i;
        }
    }
    return -1;
}

// Only integer and floating variants can count as zero. A string "0" does not, so HideZeros leaves
// such text printed.
bool isZero(const QVariant& value)
{
    if (isIntegerVariant(value))
        return value.toLongLong() == 0;
    if (isNumericVariant(value))
        return value.toDouble() == 0;
    return false;
}

// The settings with the display format's separators; copies only when the
// format overrides one, since this runs for every printed value.
const FormatSettings& withSeparators(const FormatSettings& settings, const DisplayFormat& format,
                                     std::optional<FormatSettings>& storage)
{
    // The returned reference may point into storage, so storage must live as long as the caller
    // uses the result. Only the first character of each separator string is used.
    if (format.decimalSeparator.isEmpty() && format.thousandSeparator.isEmpty())
        return settings;
    FormatSettings& result = storage.emplace(settings);
    if (!format.decimalSeparator.isEmpty())
        result.decimalSeparator = format.decimalSeparator[0];
    if (!format.thousandSeparator.isEmpty())
        result.thousandSeparator = format.thousandSeparator[0];
    return result;
}

} // namespace

// The property is split at its first comma: "<%,%>" gives "<%" and "%>". A comma at index 0 or at
// the last index, or no comma at all (-1), means one side is empty, so the default "[" and "]"
// apply.
ExpressionDelimiters ExpressionDelimiters::fromProperty(const QString& property)
{
    const qsizetype comma = property.indexOf(u',');
    if (comma <= 0 || comma == property.size() - 1)
        return {};
    return {property.left(comma), property.mid(comma + 1)};
}

QString formatDisplayValue(const QVariant& value, const MemoTextOptions& options, const FormatSettings& settings)
{
    const int type = value.typeId();
    // Unknown and null variants print nothing, before HideZeros and any format are considered.
    if (type == QMetaType::UnknownType || type == QMetaType::Nullptr)
        return {};
    if (options.hideZeros && isZero(value))
        return {};
    const DisplayFormat& format = options.displayFormat;
    std::optional<FormatSettings> storage;
    const FormatSettings& local = withSeparators(settings, format, storage);
    // Plain text still goes through the local settings, so separator overrides apply to it as
    // well.
    if (format.kind == TfrxFormatKind::fkText || format.formatStr.isEmpty())
        return delphiVariantToString(value, local);
    try {
        switch (format.kind) {
        case TfrxFormatKind::fkNumeric: {
            QVariant number = value;
            // Non-numeric values such as strings are converted to a double first. If the
            // conversion throws ExpressionError, the catch below prints the value as plain text.
            if (!isNumericVariant(number))
                number = delphiVariantToDouble(value, local);
            // A "%" in the format string selects Format-style formatting ("%2.2f"); otherwise the
            // string is a FormatFloat pattern ("#,##0.00").
            if (format.formatStr.contains(u'%')) {
                // Integers keep their type for %d and %x; the rest is Extended.
                return delphiFormat(format.formatStr, {number}, local);
            }
            return delphiFormatFloat(format.formatStr, number.toDouble(), local);
        }
        case TfrxFormatKind::fkDateTime: {
            QDateTime dateTime;
            // A QDate is taken as midnight UTC, a string is parsed with the local settings, and
            // any other value is read as a number and passed to fromDelphiDateTime.
            if (type == QMetaType::QDateTime)
                dateTime = value.toDateTime();
            else if (type == QMetaType::QDate)
                dateTime = QDateTime(value.toDate(), QTime(0, 0), Qt::UTC);
            else if (type == QMetaType::QString)
                dateTime = delphiStrToDateTime(value.toString(), local);
            else
                dateTime = fromDelphiDateTime(delphiVariantToDouble(value, local));
            return delphiFormatDateTime(format.formatStr, dateTime, local);
        }
        case TfrxFormatKind::fkBoolean: {
            // The text before the comma is the false text and the text after it the true one:
            // "No,Yes" prints "Yes" for true. Without a comma the switch breaks and the value
            // prints as plain text.
            const qsizetype comma = format.formatStr.indexOf(u',');
            if (comma < 0)
                break;
            bool truth = false;
            if (type == QMetaType::Bool)
                truth = value.toBool();
            else if (type == QMetaType::QString)
                truth = value.toString().trimmed().compare(u"true", Qt::CaseInsensitive) == 0;
            else
                truth = delphiVariantToDouble(value, local) != 0;
            return truth ? format.formatStr.mid(comma + 1) : format.formatStr.left(comma);
        }
        case TfrxFormatKind::fkText:
            break;
        }
    } catch (const ExpressionError&) {
        // A value the format cannot take prints as it is.
    }
    // Reached for a boolean format without a comma, or after the format threw ExpressionError.
    return delphiVariantToString(value, local);
}

ExpressionSpan findExpression(const QString& text, qsizetype from, const ExpressionDelimiters& delimiters)
{
    // Empty delimiters produce no span, which matches the early exit in expandMemoText.
    if (delimiters.open.isEmpty() || delimiters.close.isEmpty())
        return {};
    const qsizetype open = text.indexOf(delimiters.open, from);
    if (open < 0)
        return {};
    const qsizetype close = matchingClose(text, open + delimiters.open.size(), delimiters);
    if (close < 0)
        return {};
    // For "ab[x]c" from 0: open is 2, matchingClose starts at 3 and returns 4, so the span is {2,
    // 5}, ending past the "]".
    return {open, close + delimiters.close.size()};
}

MemoExpansion expandMemoText(const QString& text, ExpressionEvaluator& evaluator, const MemoTextOptions& options)
{
    MemoExpansion result;
    const ExpressionDelimiters& delimiters = options.delimiters;
    // Besides disabled expressions, an empty delimiter also returns the text unchanged.
    if (!options.allowExpressions || delimiters.open.isEmpty() || delimiters.close.isEmpty()) {
        result.text = text;
        return result;
    }
    result.text.reserve(text.size());
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const qsizetype open = text.indexOf(delimiters.open, i);
        if (open < 0)
            break;
        const qsizetype start = open + delimiters.open.size();
        const qsizetype close = matchingClose(text, start, delimiters);
        // An opening delimiter without its close stops the loop; the remaining text, including
        // that delimiter, is appended verbatim after the loop.
        if (close < 0)
            break;
        // Copies the literal text between the end of the previous expression and this opening
        // delimiter.
        result.text += QStringView(text).mid(i, open - i);
        const QString expression = text.mid(start, close - start);
        try {
            // An ExpressionError writes its message into the output in place of the value and adds
            // it to errors. Expansion then continues with the next expression.
            result.text += formatDisplayValue(evaluator.evaluate(expression), options, evaluator.formatSettings());
        } catch (const ExpressionError& error) {
            result.text += error.message();
            result.errors << error.message();
        }
        // Scanning resumes just after the closing delimiter, so nested delimiters inside the
        // expression are not visited again.
        i = close + delimiters.close.size();
    }
    result.text += QStringView(text).mid(i);
    return result;
}
