/*
 * Converts between numbers and their report-file text. Floats are written from a 15-digit
 * scientific rendering of the value, rearranged into plain or exponent notation. They are read
 * first by a narrow exact path and otherwise by normalising the text for std::from_chars. Integers
 * are read by a short-decimal fast path before a general one that takes signs, leading blanks and
 * hexadecimal; the throwing functions wrap frxTryStrToInt64, and frxStrToInt adds the range check
 * of int.
 */
#include "reportfile/valuetext.h"

#include "reportfile/reportfileerrors.h"

#include <QLocale>

#include <charconv>
#include <cstdint>
#include <cmath>
#include <limits>

QChar frxDecimalSeparator()
{
    const QString point = QLocale().decimalPoint();
    // An empty decimal point from the locale falls back to '.'.
    return point.isEmpty() ? QLatin1Char('.') : point.front();
}

QString frxFloatToStr(double value, QChar decimalSeparator)
{
    // Negative zero compares equal to 0 and also gives "0".
    if (value == 0 || !std::isfinite(value)) {
        if (std::isnan(value))
            return QStringLiteral("NAN");
        if (std::isinf(value))
            return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
        return QStringLiteral("0");
    }
    // Whole numbers below 10^15 keep all their digits within the 15
    // significant ones and need neither point nor exponent.
    if (std::fabs(value) < 1e15 && value == std::trunc(value)) {
        char digits[24];
        // For example 123.0 gives "123" and -5.0 gives "-5"; the magnitude bound keeps the cast
        // inside qint64.
        const auto written = std::to_chars(digits, digits + sizeof digits, static_cast<qint64>(value));
        return QString::fromLatin1(digits, written.ptr - digits);
    }
    // 15 significant digits, then the exponent tells where the point goes.
    char buffer[64];
    // Precision 14 counts the digits after the point, 15 with the leading one, so 0.1 becomes
    // "1.00000000000000e-01".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
    const std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));
    const size_t e = text.find('e');
    const bool negative = text.front() == '-';
    std::string digits;
    for (char c : text.substr(0, e))
        if (c >= '0' && c <= '9')
            digits += c;
    int exponent = 0;
    // Integer from_chars rejects a leading '+', so it is skipped; a '-' is read as the sign.
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);
    // Trailing zeros are dropped, so 0.1 leaves digits "1" and exponent -1.
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    QString out;
    out.reserve(32);
    if (negative)
        out += QLatin1Char('-');
    const double magnitude = std::fabs(value);
    if (magnitude < 0.00001 || exponent >= 15) {
        out += QLatin1Char(digits[0]);
        if (digits.size() > 1) {
            out += decimalSeparator;
            out += QLatin1String(digits.data() + 1, static_cast<qsizetype>(digits.size() - 1));
        }
        out += QLatin1Char('E');
        out += QString::number(exponent);
        return out;
    }
    // Below one: exponent -1 gives "0" and the separator with no extra zeros, and -3 adds two
    // zeros, so 0.1 is "0.1" and 0.00125 is "0.00125".
    if (exponent < 0) {
        out += QLatin1Char('0');
        out += decimalSeparator;
        out += QString(-exponent - 1, QLatin1Char('0'));
        out += QLatin1String(digits.data(), static_cast<qsizetype>(digits.size()));
        return out;
    }
    const size_t integerDigits = static_cast<size_t>(exponent) + 1;
    // Rounding to 15 digits can leave fewer digits than integer places: 99.99999999999999 rounds
    // to 1e+02, digits "1" against three integer places, giving "100".
    if (digits.size() <= integerDigits) {
        out += QLatin1String(digits.data(), static_cast<qsizetype>(digits.size()));
        out += QString(static_cast<qsizetype>(integerDigits - digits.size()), QLatin1Char('0'));
        return out;
    }
    // Otherwise the separator splits the digits: 123.456 has exponent 2, so "123", the separator,
    // then "456".
    out += QLatin1String(digits.data(), static_cast<qsizetype>(integerDigits));
    out += decimalSeparator;
    out += QLatin1String(digits.data() + integerDigits, static_cast<qsizetype>(digits.size() - integerDigits));
    return out;
}

namespace {

// The common shape of numbers in report files: an optional minus, digits and
// at most one separator followed by digits, 15 significant digits or fewer.
// Such a number is an integer below 2^53 divided by a power of ten up to
// 10^22; both are exact doubles, so the one division is correctly rounded,
// the same value the general conversion gives. False for anything else.
bool quickStrToFloat(QStringView text, double* value)
{
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11,
        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const char16_t* p = text.utf16();
    const char16_t* const end = p + text.size();
    const bool negative = p < end && *p == u'-';
    if (negative)
        ++p;
    std::uint64_t mantissa = 0;
    int digits = 0;
    const char16_t* const integerStart = p;
    for (; p < end && *p >= u'0' && *p <= u'9'; ++p, ++digits)
        mantissa = mantissa * 10 + (*p - u'0');
    // At least one integer digit is needed, so "", "-" and ".5" go to the general path.
    if (p == integerStart)
        return false;
    int scale = 0;
    if (p < end) {
        if (*p != u'.' && *p != u',' && *p != u'/')
            return false;
        const char16_t* const fractionStart = ++p;
        for (; p < end && *p >= u'0' && *p <= u'9'; ++p, ++digits)
            mantissa = mantissa * 10 + (*p - u'0');
        scale = static_cast<int>(p - fractionStart);
        // A separator must be followed by digits that end the text, so "12." and "1.2x" fail here.
        if (p != end || scale == 0)
            return false;
    }
    // 19 digits cannot overflow; the mantissa must also be exact as a double.
    if (digits > 19 || mantissa > (std::uint64_t(1) << 53) || scale > 22)
        return false;
    // For example "-12,5" gives mantissa 125 and scale 1, so 125 / 10 = 12.5, then negated.
    const double magnitude = static_cast<double>(mantissa) / kPowersOfTen[scale];
    *value = negative ? -magnitude : magnitude;
    return true;
}

} // namespace

double frxStrToFloat(QStringView text)
{
    if (double quick; quickStrToFloat(text, &quick))
        return quick;
    std::string ascii;
    ascii.reserve(static_cast<size_t>(text.size()));
    bool valid = true;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == ' ')
            continue;
        if (u == ',' || u == '.' || u == '/')
            ascii += '.';
        else if ((u >= '0' && u <= '9') || u == '+' || u == '-' || u == 'e' || u == 'E')
            ascii += static_cast<char>(u);
        else {
            valid = false;
            break;
        }
    }
    double value = 0;
    // Empty text, or text of blanks only, leaves ascii empty and throws.
    if (valid && !ascii.empty()) {
        const char* begin = ascii.data();
        const char* end = begin + ascii.size();
        const bool negative = *begin == '-';
        if (*begin == '+' || *begin == '-')
            ++begin;
        // from_chars takes no sign of its own; a second sign is an error there.
        if (begin < end && (*begin == '.' || (*begin >= '0' && *begin <= '9'))) {
            // After one sign only a digit or a point may follow, which rejects "--1", "+-1" and
            // "e5". A value beyond double's range sets ec, and a second separator, as in "1.2.3",
            // stops ptr early; both throw.
            const auto result = std::from_chars(begin, end, value);
            valid = result.ec == std::errc() && result.ptr == end;
            if (negative)
                value = -value;
        } else {
            valid = false;
        }
    } else {
        valid = false;
    }
    if (!valid)
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value")
                                .arg(text.toString()).toStdString());
    return value;
}

qint64 frxTryStrToInt64(QStringView text, bool* ok)
{
    // Most values of a file are a few decimal digits, maybe after a minus:
    // up to eighteen digits cannot overflow.
    const char16_t* data = text.utf16();
    const qsizetype n = text.size();
    const qsizetype first = n > 0 && data[0] == u'-' ? 1 : 0;
    // A leading zero on more than one digit is left to the general path, so "0x1F" reaches the
    // hexadecimal branch; eighteen digits stay below 10^18.
    if (n > first && n - first <= 18 && !(n - first > 1 && data[first] == u'0')) {
        quint64 quick = 0;
        qsizetype k = first;
        for (; k < n && data[k] >= u'0' && data[k] <= u'9'; ++k)
            quick = quick * 10 + static_cast<quint64>(data[k] - u'0');
        if (k == n) {
            *ok = true;
            return first ? -static_cast<qint64>(quick) : static_cast<qint64>(quick);
        }
        // A letter in front is no number in any form: enumeration names.
        if (k == first && data[k] != u'$' && data[k] != u'+' && data[k] != u' ') {
            *ok = false;
            return 0;
        }
    }
    *ok = false;
    // From here *ok stays false on every early return. Only leading blanks are skipped, so a
    // trailing blank fails as a non-digit.
    qsizetype i = 0;
    while (i < n && text[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    int base = 10;
    if (i < n && text[i] == QLatin1Char('$')) {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == QLatin1Char('0') && (text[i + 1] == QLatin1Char('x') || text[i + 1] == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }
    // A sign or prefix with no digits after it, as in "$" or "-", is not a number.
    if (i >= n)
        return 0;
    quint64 value = 0;
    // The negative limit is one more than qint64's maximum, so "-9223372036854775808" fits, and 0
    // - value then becomes that minimum in the cast.
    const quint64 limit = negative ? quint64(std::numeric_limits<qint64>::max()) + 1 : quint64(std::numeric_limits<qint64>::max());
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return 0;
        // Checks value * base + digit <= limit without overflowing: with limit 9223372036854775807
        // and value 922337203685477580, digit 7 passes since (limit - 7) / 10 equals value, and
        // digit 8 fails since (limit - 8) / 10 is one less.
        if (value > (limit - static_cast<quint64>(digit)) / static_cast<quint64>(base))
            return 0;
        value = value * static_cast<quint64>(base) + static_cast<quint64>(digit);
    }
    *ok = true;
    return negative ? static_cast<qint64>(0 - value) : static_cast<qint64>(value);
}

qint64 frxStrToInt64(QStringView text)
{
    bool ok;
    const qint64 value = frxTryStrToInt64(text, &ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text.toString()).toStdString());
    return value;
}

int frxStrToInt(QStringView text)
{
    const qint64 value = frxStrToInt64(text);
    // Out-of-range values throw rather than wrap: "$FFFFFFFF" is 4294967295, above int's maximum.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text.toString()).toStdString());
    return static_cast<int>(value);
}
