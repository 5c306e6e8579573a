/*
 * Formats and parses numbers, dates and variants for the delphi-prefixed entry points: Format,
 * FormatFloat, FloatToStr, FormatDateTime, the string-to-number and string-to-date conversions,
 * and the serial day numbers. Separators, names and currency layout come from a FormatSettings.
 * Each float formatter first turns the double into an 18-digit Decimal with toDecimal, rounds it
 * with roundDigits, and then reads digits out of it with digitAt, integerDigits and
 * fractionDigits, so rounding follows that decimal text. Date formatting walks the pattern in runs
 * of equal letters and recurses into the settings' own patterns for tokens such as c, t and ddddd.
 * Bad input throws ExpressionError.
 */
#include "reportpack/script/delphiformat.h"

#include <QDate>
#include <QTime>

#include <cfenv>
#include <cmath>
#include <cstdio>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// A finite non-negative number as decimal digits: value = 0.digits x 10^exponent.
struct Decimal {
    // Stored as ASCII digit characters; toDecimal and roundDigits both chop trailing zeros, so the
    // last digit, when there is one, is never '0'.
    QByteArray digits; // no leading zeros; empty for zero
    // Position of the decimal point counted from the left of digits: 0.25 is "25" with exponent 0,
    // 12 is "12" with exponent 2, 0.0625 is "625" with exponent -1.
    int exponent = 0;
};

// Delphi converts a double to 18 significant digits (Extended) before it
// rounds to the requested places, so rounding works on that decimal text.
Decimal toDecimal(double value, int significant = 18)
{
    // The empty result stands for zero, and also for infinities and NaN.
    Decimal result;
    // The sign is dropped; the formatting functions test the original value and add the minus
    // themselves.
    value = std::fabs(value);
    if (value == 0 || !std::isfinite(value))
        return result;
    char buffer[64];
    // Scientific notation with significant-1 digits after the point gives exactly `significant`
    // digits, e.g. 12 prints as 1.20000000000000000e+01.
    std::snprintf(buffer, sizeof buffer, "%.*e", significant - 1, value);
    const QByteArray text(buffer);
    const qsizetype e = text.indexOf('e');
    // Copies every digit before the 'e' and skips the point; no sign can appear because the value
    // is already non-negative.
    for (qsizetype i = 0; i < e; ++i) {
        if (text[i] >= '0' && text[i] <= '9')
            result.digits.append(text[i]);
    }
    // The printed exponent counts from after the first digit and this type counts from before it,
    // hence the +1: e+01 for 12 becomes 2.
    result.exponent = text.mid(e + 1).toInt() + 1;
    while (result.digits.endsWith('0'))
        result.digits.chop(1);
    return result;
}

// Keeps count significant digits, rounding half away from zero.
void roundDigits(Decimal& decimal, int count)
{
    // Nothing to cut: already short enough, which includes the empty zero.
    if (decimal.digits.size() <= count)
        return;
    // A negative count means the whole value lies below the last kept place, so it rounds to zero:
    // 0.0004 to two places gives count -1.
    if (count < 0) {
        decimal.digits.clear();
        return;
    }
    // Only the first dropped digit decides, so halves round away from zero: 0.125 to two digits
    // gives 0.13, while 0.1249 gives 0.12.
    const bool up = decimal.digits[count] >= '5';
    decimal.digits.truncate(count);
    if (up) {
        int i = count - 1;
        // Carries through trailing nines: "1996" kept to 2 digits becomes "19", then "20", and the
        // final chop leaves "2" with the exponent unchanged.
        while (i >= 0 && decimal.digits[i] == '9') {
            decimal.digits[i] = '0';
            --i;
        }
        // Every kept digit was a nine, or count is 0: the result is a single 1 one place higher.
        // "999" to 2 digits gives "1" with exponent +1, and 0.5 to 0 digits gives "1" at exponent
        // 1, that is 1.
        if (i < 0) {
            decimal.digits.prepend('1');
            decimal.digits.truncate(qMax(count, 1));
            ++decimal.exponent;
        } else {
            decimal.digits[i] = static_cast<char>(decimal.digits[i] + 1);
        }
    }
    while (decimal.digits.endsWith('0'))
        decimal.digits.chop(1);
}

// Turns a number of places after the point into a significant-digit count: 123.456 (exponent 3) to
// 2 places keeps 5 digits and gives 123.46.
void roundToPlaces(Decimal& decimal, int places)
{
    roundDigits(decimal, decimal.exponent + places);
}

// Reading past either end yields '0'; callers rely on this to pad integers and fractions without
// checking lengths.
char digitAt(const Decimal& decimal, int index)
{
    return index >= 0 && index < decimal.digits.size() ? decimal.digits[index] : '0';
}

// Integer digits of a rounded decimal, "0" for none.
QString integerDigits(const Decimal& decimal)
{
    QString result;
    // Positions beyond the stored digits read as '0': digits "12" with exponent 4 yields "1200".
    for (int i = 0; i < decimal.exponent; ++i)
        result += QLatin1Char(digitAt(decimal, i));
    return result.isEmpty() ? u"0"_s : result;
}

// Returns exactly `places` digits after the point, zero-padded before the first stored digit and
// after the last. 0.0625 rounded to 3 places is "63" with exponent -1 and gives "063".
QString fractionDigits(const Decimal& decimal, int places)
{
    QString result;
    for (int i = 0; i < places; ++i)
        result += QLatin1Char(digitAt(decimal, decimal.exponent + i));
    return result;
}

// Inserts the separator before every full group of three counted from the right, so "1234567" with
// a comma gives "1,234,567"; a null separator leaves the digits ungrouped.
QString groupThousands(const QString& digits, QChar separator)
{
    QString result;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        result += digits[i];
        const qsizetype left = n - 1 - i;
        if (left > 0 && left % 3 == 0 && !separator.isNull())
            result += separator;
    }
    return result;
}

// Fixed-point text for %f, %n and the currency path. The minus goes on only when rounding left
// some digit, so -0.001 at 2 places prints "0.00".
QString fixedText(double value, int places, bool thousands, const FormatSettings& settings)
{
    Decimal decimal = toDecimal(value);
    roundToPlaces(decimal, places);
    QString text = integerDigits(decimal);
    if (thousands)
        text = groupThousands(text, settings.thousandSeparator);
    if (places > 0)
        text += settings.decimalSeparator + fractionDigits(decimal, places);
    if (value < 0 && !decimal.digits.isEmpty())
        text.prepend(u'-');
    return text;
}

// Pads the absolute exponent to minimumDigits and signs it: (-5, 3, true) gives "-005", (5, 3,
// true) gives "+005", (5, 0, false) gives "5".
QString exponentText(int exponent, int minimumDigits, bool alwaysSign)
{
    QString digits = QString::number(std::abs(exponent));
    while (digits.size() < minimumDigits)
        digits.prepend(u'0');
    if (exponent < 0)
        return u'-' + digits;
    return alwaysSign ? u'+' + digits : digits;
}

// Scientific text with `precision` significant digits (Format's %e).
QString scientificText(double value, int precision, const FormatSettings& settings)
{
    // Clamped, so %.0e still shows one digit and no more than 18 ever appear.
    precision = qBound(1, precision, 18);
    Decimal decimal = toDecimal(value);
    roundDigits(decimal, precision);
    QString text(QLatin1Char(digitAt(decimal, 0)));
    if (precision > 1) {
        text += settings.decimalSeparator;
        for (int i = 1; i < precision; ++i)
            text += QLatin1Char(digitAt(decimal, i));
    }
    // Zero has empty digits and prints E+000; otherwise the exponent drops by one for the d.ddd
    // form, so 1234.5 at precision 3 gives "1.23E+003".
    text += u'E' + exponentText(decimal.digits.isEmpty() ? 0 : decimal.exponent - 1, 3, true);
    if (value < 0 && !decimal.digits.isEmpty())
        text.prepend(u'-');
    return text;
}

// General format: at most `precision` significant digits, with trailing zeros already gone by the
// Decimal invariant.
QString generalText(double value, int precision, const FormatSettings& settings)
{
    if (std::isnan(value))
        return u"NAN"_s;
    if (std::isinf(value))
        return value > 0 ? u"INF"_s : u"-INF"_s;
    precision = qBound(1, precision, 18);
    Decimal decimal = toDecimal(value);
    roundDigits(decimal, precision);
    if (decimal.digits.isEmpty())
        return u"0"_s;
    QString text;
    // Scientific only when the integer part needs more than `precision` digits or the value is
    // under 0.0001: 0.0001 (exponent -3) prints "0.0001", 0.00001 (exponent -4) prints "1E-5", and
    // 1e15 at precision 15 (exponent 16) prints "1E15".
    if (decimal.exponent > precision || decimal.exponent < -3) {
        text = QLatin1Char(decimal.digits[0]);
        if (decimal.digits.size() > 1)
            text += settings.decimalSeparator + QString::fromLatin1(decimal.digits.mid(1));
        text += u'E' + exponentText(decimal.exponent - 1, 0, false);
    } else {
        text = integerDigits(decimal);
        // The digits stored past the point; zero or less means a whole number, which integerDigits
        // pads with zeros.
        const int places = static_cast<int>(decimal.digits.size()) - decimal.exponent;
        if (places > 0)
            text += settings.decimalSeparator + fractionDigits(decimal, places);
    }
    if (value < 0)
        text.prepend(u'-');
    return text;
}

// Splits FormatFloat's sections at ";" outside quotes.
QStringList formatSections(const QString& format)
{
    QStringList sections;
    QString current;
    QChar quote;
    for (const QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u';') {
            sections << current;
            current.clear();
            continue;
        }
        // Quote characters stay in the section text; applyFloatSection interprets them.
        current += c;
    }
    // The last section is always added, so a format without ";" gives one section and "0;" gives
    // two, the second empty.
    sections << current;
    return sections;
}

// Renders a non-negative value with one FormatFloat section in two passes. The first pass counts
// placeholders to decide how many digits to produce. The second walks the section again and puts
// digits, separators and literals in order.
QString applyFloatSection(const QString& section, double value, const FormatSettings& settings)
{
    // First pass: the shape of the number.
    int integerPlaceholders = 0, integerZeros = 0, fractionPlaceholders = 0, fractionZeros = 0;
    bool thousands = false, inFraction = false, seenZero = false;
    int exponentDigits = -1;
    bool exponentAlwaysSign = false;
    QChar exponentLetter;
    QChar quote;
    // integerZeros counts the integer placeholders from the first '0' on, so "#,##0" gives 4
    // placeholders and 1 zero. fractionZeros is the position of the last '0' after the point, so
    // ".0#0#" gives 4 placeholders and 3 zeros. These set the minimum digits shown on each side.
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (exponentDigits < 0 && (c == u'E' || c == u'e') && i + 1 < section.size()
                   && (section[i + 1] == u'+' || section[i + 1] == u'-')) {
            exponentLetter = c;
            exponentAlwaysSign = section[i + 1] == u'+';
            exponentDigits = 0;
            // Skips the letter and the sign and counts the zeros after them as the exponent's
            // minimum width ("E+00" gives 2). It then steps back one because the loop increments
            // i.
            i += 2;
            while (i < section.size() && section[i] == u'0') {
                ++exponentDigits;
                ++i;
            }
            --i;
        } else if (exponentDigits >= 0) {
            // Placeholders after the exponent are literals.
        } else if (c == u'.') {
            inFraction = true;
        } else if (c == u',') {
            // A comma anywhere before the point turns on grouping; commas after the point have no
            // effect.
            if (!inFraction)
                thousands = true;
        } else if (c == u'0' || c == u'#') {
            if (inFraction) {
                ++fractionPlaceholders;
                if (c == u'0')
                    fractionZeros = fractionPlaceholders;
            } else {
                ++integerPlaceholders;
                if (c == u'0')
                    seenZero = true;
                if (seenZero)
                    ++integerZeros;
            }
        }
    }
    if (integerPlaceholders + fractionPlaceholders == 0) {
        // No placeholder: the literal text alone (a minus sign still shows).
        QString text;
        quote = QChar();
        for (const QChar c : section) {
            if (!quote.isNull()) {
                if (c == quote) quote = QChar(); else text += c;
            } else if (c == u'"' || c == u'\'') {
                quote = c;
            } else {
                text += c;
            }
        }
        return text;
    }

    // The digits to place.
    QString intDigits;
    QString fraction;
    QString exponent;
    bool isZero = false;
    if (exponentDigits >= 0) {
        // Exponent form: round to as many significant digits as there are placeholders, then move
        // the point so the integer placeholders (at least one) hold digits. "0.00E+00" with 1234.5
        // keeps "123", exponent 4 minus shift 1 gives E+03, and the text is 1.23E+03.
        const int significant = qMax(integerPlaceholders, 1) + fractionPlaceholders;
        Decimal decimal = toDecimal(value);
        roundDigits(decimal, significant);
        isZero = decimal.digits.isEmpty();
        const int shift = qMax(integerPlaceholders, 1);
        const int exp = isZero ? 0 : decimal.exponent - shift;
        decimal.exponent = isZero ? 0 : shift;
        intDigits = integerPlaceholders > 0 ? integerDigits(decimal) : QString();
        // A zero integer part is dropped unless some '0' placeholder asks for it.
        if (intDigits == u"0"_s && integerZeros == 0)
            intDigits.clear();
        fraction = fractionDigits(decimal, fractionPlaceholders);
        exponent = exponentLetter + exponentText(exp, exponentDigits, exponentAlwaysSign);
    } else {
        Decimal decimal = toDecimal(value);
        // Fixed form: round at the last fraction placeholder. A value under 1 has no integer
        // digits here; the '0' placeholders pad them back below.
        roundToPlaces(decimal, fractionPlaceholders);
        isZero = decimal.digits.isEmpty();
        intDigits = decimal.exponent > 0 ? integerDigits(decimal) : QString();
        fraction = fractionDigits(decimal, fractionPlaceholders);
    }
    // Pads to the required integer zeros, e.g. "000" with 5 gives "005".
    while (intDigits.size() < integerZeros)
        intDigits.prepend(u'0');
    // Trailing zeros are removed only where '#' placeholders stand: "0.0#" gives fraction "5" for
    // 1.5 and keeps "25" for 1.25.
    while (fraction.size() > fractionZeros && fraction.endsWith(u'0'))
        fraction.chop(1);

    // Second pass: digits and literals in place. Surplus integer digits go
    // with the first placeholder; "#" beyond the digits prints nothing.
    QString out;
    const qsizetype digitCount = intDigits.size();
    qsizetype nextDigit = 0;
    int integerSeen = 0;
    int fractionSeen = 0;
    bool fractionStarted = false;
    bool exponentDone = false;
    // Emits one integer digit and, when whole groups of three remain to its right, a thousands
    // separator. The position counts within intDigits, not within the section.
    auto emitDigit = [&](qsizetype index) {
        out += intDigits[index];
        const qsizetype left = digitCount - 1 - index;
        if (thousands && left > 0 && left % 3 == 0)
            out += settings.thousandSeparator;
    };
    quote = QChar();
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (!quote.isNull()) {
            if (c == quote) quote = QChar(); else out += c;
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (!exponentDone && exponentDigits >= 0 && (c == u'E' || c == u'e') && i + 1 < section.size()
                   && (section[i + 1] == u'+' || section[i + 1] == u'-')) {
            out += exponent;
            exponentDone = true;
            i += 2;
            while (i < section.size() && section[i] == u'0')
                ++i;
            --i;
        } else if ((c == u'0' || c == u'#') && !exponentDone) {
            // Each integer placeholder prints the digits that the placeholders still to come
            // cannot hold: "#0" with 123 prints "12" at the first and "3" at the second, and
            // literals between placeholders stay where they are.
            if (!fractionStarted) {
                ++integerSeen;
                const qsizetype placesLeft = integerPlaceholders - integerSeen; // placeholders after this one
                // The digit index this placeholder stands for, counted from the right.
                while (nextDigit < digitCount && digitCount - nextDigit > placesLeft)
                    emitDigit(nextDigit++);
            } else {
                // Placeholders past the trimmed fraction print nothing, which is how trailing '#'
                // disappear.
                if (fractionSeen < fraction.size())
                    out += fraction[fractionSeen];
                ++fractionSeen;
            }
        } else if (c == u'.' && !fractionStarted && !exponentDone) {
            // The point flushes any integer digits not yet placed and prints the separator only if
            // a fraction digit survived, so "0.##" with 2 gives "2".
            fractionStarted = true;
            while (nextDigit < digitCount)
                emitDigit(nextDigit++);
            if (!fraction.isEmpty())
                out += settings.decimalSeparator;
        } else if (c == u',' && !exponentDone) {
            // The thousands flag only.
        } else {
            out += c;
        }
    }
    // Any integer digits that no placeholder or point has placed are appended at the end.
    while (nextDigit < digitCount)
        out += intDigits[nextDigit++];
    Q_UNUSED(isZero);
    return out;
}

// Used by delphiFormat for malformed specs and for arguments of the wrong kind; it always throws.
void throwFormatError(const QString& format)
{
    throw ExpressionError(u"Format '%1' invalid or incompatible with argument"_s.arg(format));
}

// Currency text for %m. The magnitude is grouped and then combined with the currency string by
// currencyFormat (0 to 3) or, for negatives, by negativeCurrencyFormat (0 to 15); values beyond
// those ranges take the last layout.
QString currencyText(double value, int places, const FormatSettings& settings)
{
    const QString number = fixedText(std::fabs(value), places, true, settings);
    const QString& c = settings.currencyString;
    // A negative that rounds to the zero text is laid out as positive, so it never shows a sign or
    // parentheses. With "$" and "1,234.50", negative layout 1 gives "-$1,234.50" and layout 8
    // gives "-1,234.50 $".
    if (value >= 0 || number == fixedText(0, places, true, settings)) {
        switch (settings.currencyFormat) {
        case 0: return c + number;
        case 1: return number + c;
        case 2: return c + u' ' + number;
        default: return number + u' ' + c;
        }
    }
    switch (settings.negativeCurrencyFormat) {
    case 0: return u'(' + c + number + u')';
    case 1: return u'-' + c + number;
    case 2: return c + u'-' + number;
    case 3: return c + number + u'-';
    case 4: return u'(' + number + c + u')';
    case 5: return u'-' + number + c;
    case 6: return number + u'-' + c;
    case 7: return number + c + u'-';
    case 8: return u'-' + number + u' ' + c;
    case 9: return u'-' + c + u' ' + number;
    case 10: return number + u' ' + c + u'-';
    case 11: return c + u' ' + number + u'-';
    case 12: return c + u' ' + u'-' + number;
    case 13: return number + u'-' + u' ' + c;
    case 14: return u'(' + c + u' ' + number + u')';
    default: return u'(' + number + u' ' + c + u')';
    }
}

QString twoDigits(int value)
{
    // At least two digits: 5 gives "05", and a wider number is left whole.
    return QString::number(value).rightJustified(2, u'0');
}

bool startsWithNoCase(const QString& text, qsizetype at, QStringView word)
{
    return QStringView(text).mid(at).startsWith(word, Qt::CaseInsensitive);
}

// Appends value formatted with a date-time pattern. depth counts nested expansions of the
// settings' own patterns (c, t, ddddd, dddddd), so a pattern that refers back to itself stops
// after two levels.
void appendDateTime(QString& out, const QString& format, const QDateTime& value,
                    const FormatSettings& settings, int depth)
{
    if (depth > 2) // "c" inside the short date format would loop
        return;
    const QDate date = value.date();
    const QTime time = value.time();
    // An am/pm marker anywhere in the pattern switches every h token to a 12-hour clock, including
    // one that comes before the marker.
    const bool twelveHour = format.contains(u"am/pm"_s, Qt::CaseInsensitive)
        || format.contains(u"a/p"_s, Qt::CaseInsensitive) || format.contains(u"ampm"_s, Qt::CaseInsensitive);
    bool afterHour = false;
    qsizetype i = 0;
    const qsizetype n = format.size();
    while (i < n) {
        const QChar c = format[i];
        const QChar lower = c.toLower();
        qsizetype run = 1;
        // A token is a run of the same letter in either case, so "dD" is one two-letter day token.
        while (i + run < n && format[i + run].toLower() == lower)
            ++run;
        if (c == u'"' || c == u'\'') {
            // Quoted text is copied without its quotes, and an unclosed quote copies the rest of
            // the pattern. This branch skips the afterHour update, so quoted text between an hour
            // and "m" still leaves it minutes.
            const qsizetype end = format.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? n : end;
            out += QStringView(format).mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        if (lower == u'a') {
            const int hour = time.hour();
            // am/pm falls back to "am" or "pm" when the settings strings are empty, while ampm
            // uses them even when empty. An "a" that starts none of the three markers is copied as
            // literal text by the default case.
            if (startsWithNoCase(format, i, u"am/pm")) {
                out += hour < 12 ? (settings.timeAmString.isEmpty() ? u"am"_s : settings.timeAmString)
                                 : (settings.timePmString.isEmpty() ? u"pm"_s : settings.timePmString);
                i += 5;
                continue;
            }
            if (startsWithNoCase(format, i, u"a/p")) {
                out += hour < 12 ? u"a"_s : u"p"_s;
                i += 3;
                continue;
            }
            if (startsWithNoCase(format, i, u"ampm")) {
                out += hour < 12 ? settings.timeAmString : settings.timePmString;
                i += 4;
                continue;
            }
        }
        bool hour = false;
        switch (lower.unicode()) {
        case u'd':
            switch (run) {
            case 1: out += QString::number(date.day()); break;
            case 2: out += twoDigits(date.day()); break;
            // dayOfWeek is 1 for Monday to 7 for Sunday, so % 7 makes Sunday 0 and the name lists
            // are read Sunday first; value() gives empty text if a list is short.
            case 3: out += settings.shortDayNames.value(date.dayOfWeek() % 7); break;
            case 4: out += settings.longDayNames.value(date.dayOfWeek() % 7); break;
            case 5: appendDateTime(out, settings.shortDateFormat, value, settings, depth + 1); break;
            default: appendDateTime(out, settings.longDateFormat, value, settings, depth + 1); break;
            }
            break;
        case u'm':
            // m or mm right after an hour token means minutes; any other m run, and mmm or longer
            // anywhere, means the month.
            if (afterHour && run <= 2) {
                out += run == 1 ? QString::number(time.minute()) : twoDigits(time.minute());
            } else {
                switch (run) {
                case 1: out += QString::number(date.month()); break;
                case 2: out += twoDigits(date.month()); break;
                case 3: out += settings.shortMonthNames.value(date.month() - 1); break;
                default: out += settings.longMonthNames.value(date.month() - 1); break;
                }
            }
            break;
        case u'y':
            // y and yy give the last two digits (2024 gives "24"); three or more letters give the
            // full year padded to four digits.
            out += run <= 2 ? twoDigits(date.year() % 100) : QString::number(date.year()).rightJustified(4, u'0');
            break;
        case u'h': {
            int h = time.hour();
            if (twelveHour) {
                // Hours 0 and 12 both show as 12, and 13 shows as 1.
                h %= 12;
                if (h == 0)
                    h = 12;
            }
            out += run == 1 ? QString::number(h) : twoDigits(h);
            hour = true;
            break;
        }
        case u'n': out += run == 1 ? QString::number(time.minute()) : twoDigits(time.minute()); break;
        case u's': out += run == 1 ? QString::number(time.second()) : twoDigits(time.second()); break;
        case u'z':
            // z and zz print milliseconds unpadded; zzz and longer pad them to three digits.
            out += run < 3 ? QString::number(time.msec()) : QString::number(time.msec()).rightJustified(3, u'0');
            break;
        case u't':
            appendDateTime(out, run == 1 ? settings.shortTimeFormat : settings.longTimeFormat, value, settings,
                           depth + 1);
            break;
        case u'c': {
            // A pure time (day zero) prints without its date, midnight without its time.
            const bool hasTime = time != QTime(0, 0);
            // Day zero (1899-12-30) with a time other than midnight prints only the time, and any
            // other date at midnight prints only the date. Day zero at midnight still prints its
            // date, so the output is never empty.
            const bool hasDate = date != QDate(1899, 12, 30) || !hasTime;
            if (hasDate)
                appendDateTime(out, settings.shortDateFormat, value, settings, depth + 1);
            if (hasTime) {
                if (hasDate)
                    out += u' ';
                appendDateTime(out, settings.longTimeFormat, value, settings, depth + 1);
            }
            break;
        }
        case u'/': out += QString(run, settings.dateSeparator); break;
        case u':': out += QString(run, settings.timeSeparator); break;
        default: out += QStringView(format).mid(i, run); break;
        }
        // Separators and literals between an hour and "m" keep it minutes.
        if (lower.isLetter())
            afterHour = hour;
        i += run;
    }
}

const QDateTime& delphiEpoch()
{
    // Day zero of the serial day numbers, at midnight UTC; the function-local static is built
    // once, on first use.
    static const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
    return epoch;
}

} // namespace

// Fifteen significant digits in general format: 0.1 prints "0.1" and 1e20 prints "1E20".
QString delphiFloatToStr(double value, const FormatSettings& settings)
{
    return generalText(value, 15, settings);
}

QString delphiFormatFloat(const QString& format, double value, const FormatSettings& settings)
{
    // Infinities and NaN bypass the sections and print as INF, -INF or NAN.
    if (!std::isfinite(value))
        return generalText(value, 15, settings);
    if (format.isEmpty())
        return delphiFloatToStr(value, settings);
    const QStringList sections = formatSections(format);
    int index = 0;
    // Section 2 serves an exact zero and section 1 a negative, each only if it is present and
    // non-empty; otherwise section 0 is used. "#,##0.00;(#,##0.00)" formats -1234.5 as
    // "(1,234.50)".
    if (value == 0 && sections.size() >= 3 && !sections[2].isEmpty())
        index = 2;
    else if (value < 0 && sections.size() >= 2 && !sections[1].isEmpty())
        index = 1;
    // Each section receives the magnitude; only section 0 gets the minus added back.
    QString text = applyFloatSection(sections[index], std::fabs(value), settings);
    if (value < 0 && index == 0) {
        // A number that rounds to zero prints without its sign.
        bool allZero = true;
        // Only a non-zero digit in the result triggers the minus, so "0.00" with -0.001 prints
        // "0.00".
        for (const QChar c : text) {
            if (c.isDigit() && c != u'0')
                allZero = false;
        }
        if (!allZero)
            text.prepend(u'-');
    }
    return text;
}

// Expands specs of the form %[index:][-][width][.precision]type, taking arguments left to right.
// An index moves the position, and later specs continue after it. "%-6s|%5.1f" with "ab" and
// 3.14159 gives "ab    |  3.1".
QString delphiFormat(const QString& format, const QVariantList& arguments, const FormatSettings& settings)
{
    QString out;
    qsizetype argument = 0;
    const qsizetype n = format.size();
    qsizetype i = 0;
    // Reads a width, precision or index, either as digits (capped at 100000) or as '*', which
    // takes the next argument, requires an integer and clamps it to 0..4096. Returns false,
    // consuming nothing, when neither is present.
    auto readNumber = [&](int& number) -> bool {
        if (i < n && format[i] == u'*') {
            ++i;
            if (argument >= arguments.size() || !isIntegerVariant(arguments[argument]))
                throwFormatError(format);
            number = static_cast<int>(qBound(qint64(0), arguments[argument++].toLongLong(), qint64(4096)));
            return true;
        }
        if (i >= n || !format[i].isDigit())
            return false;
        qint64 value = 0;
        while (i < n && format[i].isDigit()) {
            value = qMin<qint64>(value * 10 + format[i].digitValue(), 100000);
            ++i;
        }
        number = static_cast<int>(value);
        return true;
    };
    while (i < n) {
        const QChar c = format[i++];
        if (c != u'%') {
            out += c;
            continue;
        }
        if (i < n && format[i] == u'%') {
            out += u'%';
            ++i;
            continue;
        }
        int number = 0;
        bool left = false;
        int width = -1, precision = -1;
        if (readNumber(number)) {
            // A number followed by ':' is an argument index; otherwise it was the width, and no
            // '-' flag is read after it.
            if (i < n && format[i] == u':') {
                ++i;
                argument = number;
            } else {
                width = number;
            }
        }
        if (width < 0) {
            if (i < n && format[i] == u'-') {
                left = true;
                ++i;
            }
            if (readNumber(number))
                width = number;
        }
        if (i < n && format[i] == u'.') {
            ++i;
            if (!readNumber(precision))
                precision = 0;
        }
        // The spec reached the end of the format without a type letter.
        if (i >= n)
            throwFormatError(format);
        // Type letters are matched case-insensitively.
        const QChar type = format[i++].toLower();
        if (argument >= arguments.size())
            throw ExpressionError(u"No argument for format '%1'"_s.arg(format));
        const QVariant& value = arguments[argument++];
        QString text;
        switch (type.unicode()) {
        case u'd':
        case u'u':
        case u'x': {
            if (!isIntegerVariant(value))
                throwFormatError(format);
            const qint64 v = value.toLongLong();
            if (type == u'x') {
                // %x prints the 64-bit two's complement, so -1 gives FFFFFFFFFFFFFFFF; %u keeps
                // the low 32 bits, so -1 gives 4294967295.
                text = QString::number(static_cast<quint64>(v), 16).toUpper();
            } else if (type == u'u') {
                text = QString::number(static_cast<quint32>(v));
            } else {
                // The magnitude is computed in unsigned arithmetic, which also covers the lowest
                // qint64. The sign goes on after zero padding, so %.3d with -5 gives "-005".
                text = v < 0 ? QString::number(static_cast<quint64>(0) - static_cast<quint64>(v))
                             : QString::number(v);
            }
            if (precision > 0 && text.size() < precision)
                text = text.rightJustified(qMin(precision, 4096), u'0');
            if (type == u'd' && v < 0)
                text.prepend(u'-');
            break;
        }
        case u'e':
        case u'f':
        case u'g':
        case u'n':
        case u'm': {
            // Delphi takes only floats here; integers pass too, because
            // expression values lose that distinction often (data fields).
            if (!isNumericVariant(value))
                throwFormatError(format);
            const double v = value.toDouble();
            if (!std::isfinite(v)) {
                text = generalText(v, 15, settings);
                break;
            }
            // Precision above 18 is capped. Without a precision, e and g use 15 significant
            // digits, f and n use 2 places, and m uses the settings' currency decimals.
            const int places = qMin(precision, 18);
            switch (type.unicode()) {
            case u'e': text = scientificText(v, precision < 0 ? 15 : places, settings); break;
            case u'f': text = fixedText(v, precision < 0 ? 2 : places, false, settings); break;
            case u'g': text = generalText(v, precision < 0 ? 15 : places, settings); break;
            case u'n': text = fixedText(v, precision < 0 ? 2 : places, true, settings); break;
            default: text = currencyText(v, precision < 0 ? settings.currencyDecimals : places, settings); break;
            }
            break;
        }
        case u's':
            text = delphiVariantToString(value, settings);
            // For %s the precision is a maximum length: %.2s turns "abcd" into "ab".
            if (precision >= 0 && text.size() > precision)
                text.truncate(precision);
            break;
        default:
            throwFormatError(format);
        }
        // Width is capped at 4096 and only pads, never truncates; the '-' flag pads on the right.
        width = qMin(width, 4096);
        if (width > text.size())
            text = left ? text.leftJustified(width, u' ') : text.rightJustified(width, u' ');
        out += text;
    }
    return out;
}

QString delphiFormatDateTime(const QString& format, const QDateTime& value, const FormatSettings& settings)
{
    QString out;
    // An empty pattern means "c", the short date plus the long time.
    appendDateTime(out, format.isEmpty() ? u"c"_s : format, value, settings, 0);
    return out;
}

double delphiStrToFloat(const QString& text, const FormatSettings& settings)
{
    QString t = text.trimmed();
    // Each occurrence of the settings' decimal separator becomes a point before Qt parses the
    // text.
    t.replace(settings.decimalSeparator, u'.');
    bool ok = false;
    const double value = t.toDouble(&ok);
    if (!ok || t.isEmpty() || t.contains(u'x', Qt::CaseInsensitive) || t.contains(u'n', Qt::CaseInsensitive))
        throw ExpressionError(u"'%1' is not a valid floating point value"_s.arg(text));
    return value;
}

qint64 delphiStrToInt(const QString& text)
{
    const QString t = text.trimmed();
    bool ok = false;
    qint64 value = 0;
    // A $ or 0x prefix selects hex ("$FF" gives 255), otherwise decimal; stray characters or
    // overflow make toLongLong report failure.
    if (t.startsWith(u'$'))
        value = t.mid(1).toLongLong(&ok, 16);
    else if (t.startsWith(u"0x"_s, Qt::CaseInsensitive))
        value = t.mid(2).toLongLong(&ok, 16);
    else
        value = t.toLongLong(&ok, 10);
    if (!ok)
        throw ExpressionError(u"'%1' is not a valid integer value"_s.arg(text));
    return value;
}

QDateTime delphiStrToDateTime(const QString& text, const FormatSettings& settings)
{
    // The order of day, month and year follows the short date format.
    QString order;
    // The first d, m and y in the short date format decide which number is which: "mm/dd/yyyy"
    // gives "mdy". A format lacking one of them falls back to "dmy".
    for (const QChar c : settings.shortDateFormat) {
        const QChar l = c.toLower();
        if ((l == u'd' || l == u'm' || l == u'y') && !order.contains(l))
            order += l;
    }
    if (order.size() != 3)
        order = u"dmy"_s;
    QList<int> numbers;
    qsizetype i = 0;
    const QString t = text.trimmed();
    // Any non-digit separates numbers, and a run longer than six digits is split. At most six
    // numbers are read: three date parts, then hour, minute and second.
    while (i < t.size() && numbers.size() < 6) {
        if (!t[i].isDigit()) {
            ++i;
            continue;
        }
        int value = 0;
        int digits = 0;
        while (i < t.size() && t[i].isDigit() && digits < 6) {
            value = value * 10 + t[i].digitValue();
            ++i;
            ++digits;
        }
        numbers << value;
    }
    const auto fail = [&]() { return ExpressionError(u"'%1' is not a valid date"_s.arg(text)); };
    if (numbers.size() < 3)
        throw fail();
    int day = 0, month = 0, year = 0;
    for (int k = 0; k < 3; ++k) {
        const QChar part = order[k];
        if (part == u'd') day = numbers[k]; else if (part == u'm') month = numbers[k]; else year = numbers[k];
    }
    // Years below 100 pivot at 50: 49 becomes 2049 and 50 becomes 1950.
    if (year < 100)
        year += year < 50 ? 2000 : 1900;
    const QDate date(year, month, day);
    // Missing time parts default to 0 through value(). "31.12.24 13:05" with "dd.mm.yyyy" reads
    // 31, 12, 24, 13, 5 and gives 2024-12-31 13:05:00.
    const QTime time(numbers.value(3), numbers.value(4), numbers.value(5));
    if (!date.isValid() || !time.isValid())
        throw fail();
    return QDateTime(date, time, Qt::UTC);
}

// Converts to a day serial counted from delphiEpoch. The date and time are taken as they read, and
// their time zone is dropped.
double toDelphiDateTime(const QDateTime& value)
{
    const QDateTime utc(value.date(), value.time(), Qt::UTC);
    const qint64 ms = delphiEpoch().msecsTo(utc);
    // Delphi's negative dates count days backwards but the time forwards.
    const double days = std::floor(static_cast<double>(ms) / 86400000.0);
    const double time = static_cast<double>(ms - static_cast<qint64>(days) * 86400000) / 86400000.0;
    // 1899-12-29 06:00 is -18 hours: floor gives day -1, the time part is 0.25, and the result is
    // -1.25. 1899-12-31 12:00 gives 1.5.
    return days < 0 ? days - time : days + time;
}

// Inverse of toDelphiDateTime: the whole part is the day and the fraction's magnitude is the time
// after midnight, so -1.25 gives 1899-12-29 06:00 and -0.25 gives 1899-12-30 06:00. Values beyond
// 3e6 days either way throw.
QDateTime fromDelphiDateTime(double value)
{
    if (!std::isfinite(value) || std::fabs(value) > 3.0e6)
        throw ExpressionError(u"Invalid argument to date encode"_s);
    const double days = std::trunc(value);
    const double fraction = std::fabs(value - days);
    const qint64 ms = static_cast<qint64>(days) * 86400000 + std::llround(fraction * 86400000.0);
    return delphiEpoch().addMSecs(ms);
}

qint64 delphiRound(double value)
{
    // 9.2e18 lies just under the qint64 limit, so the cast below stays in range.
    if (!std::isfinite(value) || std::fabs(value) >= 9.2e18)
        throw ExpressionError(u"Invalid floating point operation"_s);
    // nearbyint follows the current floating-point rounding mode; in the default mode halves go to
    // the even neighbour, so 2.5 gives 2 and 3.5 gives 4.
    return static_cast<qint64>(std::nearbyint(value));
}

qint64 delphiTrunc(double value)
{
    if (!std::isfinite(value) || std::fabs(value) >= 9.2e18)
        throw ExpressionError(u"Invalid floating point operation"_s);
    return static_cast<qint64>(std::trunc(value));
}

// Only integer type ids count; bool, strings and doubles do not, so %d refuses True and "5".
bool isIntegerVariant(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

bool isNumericVariant(const QVariant& value)
{
    const int type = value.typeId();
    // Integers plus double and float; strings holding numbers do not count here.
    return isIntegerVariant(value) || type == QMetaType::Double || type == QMetaType::Float;
}

// Text of a variant as %s shows it: null or invalid gives empty text, a bool gives True or False,
// floats use FloatToStr, and dates use the settings' patterns.
QString delphiVariantToString(const QVariant& value, const FormatSettings& settings)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return {};
    case QMetaType::Bool:
        return value.toBool() ? u"True"_s : u"False"_s;
    case QMetaType::Double:
    case QMetaType::Float:
        return delphiFloatToStr(value.toDouble(), settings);
    case QMetaType::QDateTime:
        return delphiFormatDateTime(u"c"_s, value.toDateTime(), settings);
    case QMetaType::QDate:
        // A date alone prints at midnight with the short date pattern; a time alone is placed on
        // day zero and printed with the long time pattern.
        return delphiFormatDateTime(settings.shortDateFormat, QDateTime(value.toDate(), QTime(0, 0), Qt::UTC), settings);
    case QMetaType::QTime:
        return delphiFormatDateTime(settings.longTimeFormat, QDateTime(QDate(1899, 12, 30), value.toTime(), Qt::UTC),
                                    settings);
    default:
        // Any other null variant except a string gives empty text; the rest, integers included,
        // use QVariant::toString.
        if (value.isNull() && value.typeId() != QMetaType::QString)
            return {};
        return value.toString();
    }
}

double delphiVariantToDouble(const QVariant& value, const FormatSettings& settings)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return 0;
    case QMetaType::Bool:
        // Delphi's True is -1 as a number.
        return value.toBool() ? -1 : 0;
    case QMetaType::QDateTime:
        return toDelphiDateTime(value.toDateTime());
    case QMetaType::QDate:
        // A date alone becomes its day serial at midnight: 1899-12-31 gives 1.
        return toDelphiDateTime(QDateTime(value.toDate(), QTime(0, 0), Qt::UTC));
    case QMetaType::QString: {
        const QString text = value.toString();
        try {
            // The text is first parsed with the settings' decimal separator. If that throws, the
            // trimmed text is tried with Qt's own parsing, still refusing any n, before the
            // conversion error is thrown.
            return delphiStrToFloat(text, settings);
        } catch (const ExpressionError&) {
            // A variant also accepts the point as the decimal separator.
            bool ok = false;
            const double v = text.trimmed().toDouble(&ok);
            if (ok && !text.contains(u'n', Qt::CaseInsensitive))
                return v;
            throw ExpressionError(u"Could not convert variant of type (String) into type (Double)"_s);
        }
    }
    default:
        // The remaining integer, double and float types convert directly; any other type throws.
        if (isNumericVariant(value))
            return value.toDouble();
        throw ExpressionError(u"Could not convert variant into type (Double)"_s);
    }
}
