/*
 * Translates the format strings of report text objects into spreadsheet number format codes.
 * sheetFormatFromFormatSpec converts a single printf-style conversion along with the text around
 * it, and returns an empty string when there is no conversion or the conversion is %g.
 * sheetFormatFromFormatFloat and sheetFormatFromFormatDateTime scan their patterns character by
 * character. Text the spreadsheet could read as codes collects into a literal run, which quoted
 * writes inside double quotes, while placeholders and date and time codes pass through as codes.
 */
#include "reportpack/exports/sheetnumberformat.h"

#include <QRegularExpression>

namespace {

QString quoted(const QString& literal)
{
    // Empty text gives nothing rather than a pair of empty quotes. Inner quotes are doubled, so
    // a"b becomes "a""b".
    if (literal.isEmpty())
        return QString();
    QString text = literal;
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString decimals(int count)
{
    // A count of 3 gives .000, more than 30 is capped at 30 zeros, and 0 or less gives nothing.
    return count > 0 ? QLatin1Char('.') + QString(std::min(count, 30), QLatin1Char('0')) : QString();
}

// Characters a spreadsheet shows as they are in a number format.
bool isPlainLiteral(QChar c)
{
    return c == u' ' || c == u'-' || c == u'+' || c == u'(' || c == u')' || c == u':' || c == u'/'
        || c == u'$' || c == u'^' || c == u'&' || c == u'~' || c == u'{' || c == u'}' || c == u'<'
        || c == u'>' || c == u'=' || c == u'!';
}

} // namespace

QString sheetFormatFromFormatSpec(const QString& format, const QString& currency)
{
    // Matches the first conversion: an optional index with a colon, an optional minus, a width, an
    // optional precision after a dot and a type letter in either case. Only the precision and the
    // letter shape the result.
    static const QRegularExpression conversion(QStringLiteral("%(?:\\d+:)?-?(\\d*)(?:\\.(\\d+))?([dufegnmDUFEGNM])"));
    const QRegularExpressionMatch match = conversion.match(format);
    if (!match.hasMatch())
        return QString();
    // "%%" writes a percent sign, which the quotes keep from scaling.
    const QString prefix = format.left(match.capturedStart()).replace(QLatin1String("%%"), QLatin1String("%"));
    const QString suffix = format.mid(match.capturedEnd()).replace(QLatin1String("%%"), QLatin1String("%"));
    const bool hasPrecision = match.capturedLength(2) > 0;
    const int precision = match.captured(2).toInt();
    QString body;
    switch (match.captured(3).at(0).toLower().unicode()) {
    case 'd':
    case 'u':
        // %.5d gives 00000, and without a precision a single 0.
        body = hasPrecision && precision > 0 ? QString(std::min(precision, 30), QLatin1Char('0')) : QStringLiteral("0");
        break;
    case 'f':
        // Two decimals by default, while %.3f gives 0.000.
        body = QLatin1Char('0') + decimals(hasPrecision ? precision : 2);
        break;
    case 'e':
        // Precision counts all shown digits, so %.4e gives 0.000E+000. Without a precision 14
        // decimals are used.
        body = QLatin1Char('0') + decimals(hasPrecision ? std::max(precision - 1, 0) : 14) + QStringLiteral("E+000");
        break;
    case 'g':
        return QString();
    case 'n':
        body = QStringLiteral("#,##0") + decimals(hasPrecision ? precision : 2);
        break;
    case 'm':
        // %m is %n followed by a space and the currency, written as quoted text.
        body = QStringLiteral("#,##0") + decimals(hasPrecision ? precision : 2) + quoted(QLatin1Char(' ') + currency);
        break;
    }
    // For example, Total %.2f gives the quoted word Total with its space, then 0.00.
    return quoted(prefix) + body + quoted(suffix);
}

QString sheetFormatFromFormatFloat(const QString& format)
{
    QString result;
    QString literal;
    const auto flush = [&] {
        result += quoted(literal);
        literal.clear();
    };
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        // Text in single or double quotes joins the literal run without its quotes. An unclosed
        // quote takes the rest of the string.
        if (c == u'\'' || c == u'"') {
            const qsizetype end = format.indexOf(c, i + 1);
            literal += format.mid(i + 1, end < 0 ? -1 : end - i - 1);
            if (end < 0)
                break;
            i = end;
        } else if (c == u'0' || c == u'#' || c == u'.' || c == u',' || c == u';') {
            flush();
            result += c;
        } else if ((c == u'E' || c == u'e') && i + 1 < format.size()
                   && (format.at(i + 1) == u'+' || format.at(i + 1) == u'-')) {
            flush();
            result += format.mid(i, 2).toUpper();
            ++i;
        } else if (isPlainLiteral(c) && literal.isEmpty()) {
            result += c;
        } else {
            literal += c;
        }
    }
    flush();
    return result;
}

QString sheetFormatFromFormatDateTime(const QString& format, QChar dateSeparator)
{
    QString result;
    QString literal;
    const auto flush = [&] {
        result += quoted(literal);
        literal.clear();
    };
    // Length of the run of one letter, ignoring case, starting at at. For dd.mm at 0 it is 2.
    const auto run = [&](qsizetype at) {
        qsizetype length = 1;
        while (at + length < format.size() && format.at(at + length).toLower() == format.at(at).toLower())
            ++length;
        return length;
    };
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        const QChar lower = c.toLower();
        if (c == u'\'' || c == u'"') {
            const qsizetype end = format.indexOf(c, i + 1);
            literal += format.mid(i + 1, end < 0 ? -1 : end - i - 1);
            // Quoted text joins the literal run, and an unclosed quote takes the rest of the
            // string.
            i = end < 0 ? format.size() : end + 1;
            continue;
        }
        // The AM/PM markers are checked before the letter runs, so the m of am is not read as a
        // month.
        if (format.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0
            || format.mid(i, 4).compare(QLatin1String("ampm"), Qt::CaseInsensitive) == 0) {
            flush();
            result += QStringLiteral("AM/PM");
            i += format.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0 ? 5 : 4;
            continue;
        }
        if (format.mid(i, 3).compare(QLatin1String("a/p"), Qt::CaseInsensitive) == 0) {
            flush();
            result += QStringLiteral("A/P");
            i += 3;
            continue;
        }
        const qsizetype length = run(i);
        QString code;
        switch (lower.unicode()) {
        case 'd':
            // d runs of 1 to 4 pass unchanged, a run of 5 becomes the short date and 6 or more the
            // long date pattern.
            code = length >= 6 ? QStringLiteral("dddd d mmmm yyyy")
                 : length == 5 ? QStringLiteral("dd.mm.yyyy")
                               : QString(length, QLatin1Char('d'));
            break;
        case 'm':
            // Month runs are capped at 4 letters.
            code = QString(std::min<qsizetype>(length, 4), QLatin1Char('m'));
            break;
        case 'y':
            code = length <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
            break;
        case 'h':
            code = length == 1 ? QStringLiteral("h") : QStringLiteral("hh");
            break;
        case 'n':
            // An n run maps to m or mm.
            code = length == 1 ? QStringLiteral("m") : QStringLiteral("mm");
            break;
        case 's':
            code = length == 1 ? QStringLiteral("s") : QStringLiteral("ss");
            break;
        case 'z':
            // z runs of 3 or more become 000, and shorter runs become 0.
            code = length >= 3 ? QStringLiteral("000") : QStringLiteral("0");
            break;
        case 'c':
            code = QStringLiteral("dd.mm.yyyy hh:mm:ss");
            break;
        case 't':
            code = length == 1 ? QStringLiteral("hh:mm") : QStringLiteral("hh:mm:ss");
            break;
        default:
            break;
        }
        if (!code.isEmpty()) {
            flush();
            result += code;
        } else if (c == u'/') {
            literal += dateSeparator;
        } else if (c == u'.' || c == u':' || c == u' ' || c == u'-' || c == u',') {
            if (literal.isEmpty())
                result += c == u'.' || c == u',' ? QLatin1Char('\\') + QString(c) : QString(c);
            else
                literal += c;
        } else {
            literal += c;
        }
        // A code uses up its whole run, and anything else moves one character. So an unknown
        // letter such as x joins the literal run one character at a time.
        i += code.isEmpty() ? 1 : length;
    }
    flush();
    return result;
}
