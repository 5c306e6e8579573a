/*
 * Reads the text of a prepared memo back into the value it shows. sheetValueOf first makes the
 * line breaks plain, then chooses a reader by the display format's kind. numberShownIn reads
 * numeric formats, qtPatternOf with Qt's parsing reads date formats, and a strict pattern reads
 * texts without a format. Whatever fails to read keeps Kind::Text with its text unchanged. The
 * spreadsheet number format comes from the sheetnumberformat conversions of the same display
 * format.
 */
#include "reportpack/exports/sheetvalue.h"

#include "reportfile/memoview.h"
#include "reportfile/views.h"
#include "reportpack/exports/sheetnumberformat.h"
#include "reportpack/script/delphiformat.h"
#include "reportpack/script/formatsettings.h"

#include <QRegularExpression>

#include <cmath>
#include <optional>

namespace {

// "1234.5", "-0.25", "1e5", after separators were made plain.
std::optional<double> plainNumber(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^[-+]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][-+]?\\d+)?$"));
    if (!number.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The number inside a text that a numeric display format wrote.
std::optional<double> numberShownIn(QString text, const TfrxFormat& format)
{
    // Allowed literals are the currency string, "%", "$", "€", and every character of the format
    // that is neither a digit nor "#". Trace with "," as decimal separator: "(1 234,50 $)" loses
    // its parentheses and becomes negative, then its spaces, giving "1234,50$", then "1234.50$".
    // The surrounding "$" is a literal, so the result is -1234.5.
    const FormatSettings settings;
    QString literals = settings.currencyString + QStringLiteral("%$€");
    for (const QChar c : format.FormatStr()) {
        if (!c.isDigit() && c != u'#')
            literals += c;
    }
    // With no separator on the format, the locale's decimal separator applies.
    const QString decimal = QString(format.DecimalSeparator).isEmpty() ? QString(settings.decimalSeparator)
                                                                       : QString(format.DecimalSeparator);
    const QString thousands = format.ThousandSeparator;
    text = text.trimmed();
    bool negative = false;
    if (text.startsWith(QLatin1Char('(')) && text.endsWith(QLatin1Char(')'))) {
        negative = true;
        text = text.mid(1, text.size() - 2);
    }
    if (!thousands.isEmpty())
        text.remove(thousands);
    // No-break and narrow no-break spaces are removed as well, since digit grouping may write
    // them.
    text.remove(QChar(0x00A0));
    text.remove(QChar(0x202F));
    text.remove(QLatin1Char(' '));
    if (decimal != QLatin1String("."))
        text.replace(decimal, QStringLiteral("."));
    // A currency sign or other literal before or after the number.
    qsizetype first = 0;
    // The scan stops at a digit, a sign or a point, so "-5" and ".5" keep their first character.
    while (first < text.size() && !text.at(first).isDigit() && text.at(first) != u'-' && text.at(first) != u'+'
           && text.at(first) != u'.')
        ++first;
    qsizetype last = text.size();
    while (last > first && !text.at(last - 1).isDigit())
        --last;
    // Only signs the format itself may write stand around the number, so
    // that "Итого: 42" stays the text it is.
    const QString around = text.left(first) + text.mid(last);
    for (const QChar c : around) {
        if (!literals.contains(c))
            return std::nullopt;
    }
    // Negation comes only from the parentheses; a minus sign is read by plainNumber itself.
    std::optional<double> value = plainNumber(text.mid(first, last - first));
    if (value && negative)
        *value = -*value;
    return value;
}

// Qt's date-time pattern for the numeric fields of a FormatDateTime text;
// empty when the text has names of months or days, which are read no further.
QString qtPatternOf(const QString& format)
{
    // Walks the format in runs of one letter. "dd.mm.yyyy hh:nn" becomes "dd.MM.yyyy hh:mm": "mm"
    // after "dd." is months, and "nn" is minutes. In "hh:mm" the "m" follows "h:" and so also
    // means minutes. Three or more "d" or "m", and any other character, give an empty pattern, so
    // the text stays text.
    QString pattern;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i).toLower();
        qsizetype length = 1;
        while (i + length < format.size() && format.at(i + length).toLower() == c)
            ++length;
        switch (c.unicode()) {
        case 'd':
            if (length > 2)
                return QString();
            pattern += QString(length, QLatin1Char('d'));
            break;
        case 'm':
            if (length > 2)
                return QString();
            // After hours it means minutes, as in FormatDateTime.
            pattern += QString(length, pattern.endsWith(QLatin1Char('h')) || pattern.endsWith(QLatin1String("h:"))
                                           ? QLatin1Char('m') : QLatin1Char('M'));
            break;
        case 'y':
            // One or two "y" read a two-digit year, and three or more read four digits.
            pattern += length <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
            break;
        case 'h':
            pattern += QString(std::min<qsizetype>(length, 2), QLatin1Char('h'));
            break;
        case 'n':
            pattern += QString(std::min<qsizetype>(length, 2), QLatin1Char('m'));
            break;
        case 's':
            pattern += QString(std::min<qsizetype>(length, 2), QLatin1Char('s'));
            break;
        case 'z':
            pattern += QStringLiteral("zzz");
            break;
        // "/" is read as ".".
        case '/':
            pattern += QLatin1Char('.');
            break;
        case '.':
        case ':':
        case ' ':
        case '-':
        case ',':
            pattern += QString(length, c);
            break;
        default:
            return QString();
        }
        i += length;
    }
    return pattern;
}

SheetValue textValue(const QString& text)
{
    SheetValue value;
    value.text = text;
    return value;
}

} // namespace

// Views that are not memos give an empty Text value.
SheetValue sheetValueOf(const TfrxView& view)
{
    const auto* memo = dynamic_cast<const TfrxCustomMemoView*>(&view);
    if (!memo)
        return {};
    QString text = memo->Text();
    // The text of a string list ends with its last line break.
    if (text.endsWith(QLatin1String("\r\n")))
        text.chop(2);
    // Spreadsheets break lines in a cell at LF alone; a CR would show.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    SheetValue value = textValue(text);
    // Blank and multi-line texts are never read as values.
    if (text.trimmed().isEmpty() || text.contains(QLatin1Char('\n')))
        return value;
    const TfrxFormat& format = memo->DisplayFormat.get();
    const QString formatStr = format.FormatStr();
    const FormatSettings settings;
    switch (format.Kind) {
    case TfrxFormat::fkNumeric:
        if (const auto number = numberShownIn(text, format)) {
            value.kind = SheetValue::Kind::Number;
            value.number = *number;
            // A format containing "%" is a Format spec such as "%2.2f"; any other is a FormatFloat
            // pattern.
            value.numberFormat = formatStr.contains(QLatin1Char('%'))
                                     ? sheetFormatFromFormatSpec(formatStr, settings.currencyString)
                                     : sheetFormatFromFormatFloat(formatStr);
        }
        return value;
    case TfrxFormat::fkDateTime: {
        // An empty date format falls back to the locale's short date format.
        const QString delphiFormat = formatStr.isEmpty() ? settings.shortDateFormat : formatStr;
        const QString pattern = qtPatternOf(delphiFormat);
        if (pattern.isEmpty())
            return value;
        // The full date-time is tried first, then the date alone, whose time is set to midnight.
        QDateTime moment = QDateTime::fromString(text.trimmed(), pattern);
        if (!moment.isValid()) {
            const QDate date = QDate::fromString(text.trimmed(), pattern);
            if (!date.isValid())
                return value;
            moment = QDateTime(date, QTime(0, 0));
        }
        value.kind = SheetValue::Kind::DateTime;
        value.number = toDelphiDateTime(moment);
        value.numberFormat = sheetFormatFromFormatDateTime(delphiFormat, settings.dateSeparator);
        return value;
    }
    case TfrxFormat::fkText: {
        // The pattern admits an optional minus, no leading zero except a lone "0", up to 15
        // integer digits, and an optional fraction after "." or "," of up to 15 digits. "-3,5"
        // becomes "-3.5", while "007" and "1 234" fail. No number format is set, so the cell shows
        // General.
        static const QRegularExpression written(QStringLiteral("^-?(0|[1-9]\\d{0,14})([.,]\\d{1,15})?$"));
        if (!written.match(text).hasMatch())
            return value;
        QString plain = text;
        plain.replace(QLatin1Char(','), QLatin1Char('.'));
        if (const auto number = plainNumber(plain)) {
            value.kind = SheetValue::Kind::Number;
            value.number = *number;
        }
        return value;
    }
    default:
        return value;
    }
}
