#include "reportfile/valuetext.h"

#include "reportfile/reportfileerrors.h"

#include <QLocale>

#include <charconv>
#include <cmath>
#include <limits>

QChar frxDecimalSeparator()
{
    const QString point = QLocale().decimalPoint();
    return point.isEmpty() ? QLatin1Char('.') : point.front();
}

QString frxFloatToStr(double value, QChar decimalSeparator)
{
    if (value == 0 || !std::isfinite(value)) {
        if (std::isnan(value))
            return QStringLiteral("NAN");
        if (std::isinf(value))
            return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
        return QStringLiteral("0");
    }
    // 15 significant digits, then the exponent tells where the point goes.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
    const std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));
    const size_t e = text.find('e');
    const bool negative = text.front() == '-';
    std::string digits;
    for (char c : text.substr(0, e))
        if (c >= '0' && c <= '9')
            digits += c;
    int exponent = 0;
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    QString out;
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
    if (exponent < 0) {
        out += QLatin1Char('0');
        out += decimalSeparator;
        out += QString(-exponent - 1, QLatin1Char('0'));
        out += QLatin1String(digits.data(), static_cast<qsizetype>(digits.size()));
        return out;
    }
    const size_t integerDigits = static_cast<size_t>(exponent) + 1;
    if (digits.size() <= integerDigits) {
        out += QLatin1String(digits.data(), static_cast<qsizetype>(digits.size()));
        out += QString(static_cast<qsizetype>(integerDigits - digits.size()), QLatin1Char('0'));
        return out;
    }
    out += QLatin1String(digits.data(), static_cast<qsizetype>(integerDigits));
    out += decimalSeparator;
    out += QLatin1String(digits.data() + integerDigits, static_cast<qsizetype>(digits.size() - integerDigits));
    return out;
}

double frxStrToFloat(QStringView text)
{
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
    if (valid && !ascii.empty()) {
        const char* begin = ascii.data();
        const char* end = begin + ascii.size();
        const bool negative = *begin == '-';
        if (*begin == '+' || *begin == '-')
            ++begin;
        // from_chars takes no sign of its own; a second sign is an error there.
        if (begin < end && (*begin == '.' || (*begin >= '0' && *begin <= '9'))) {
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
    *ok = false;
    qsizetype i = 0;
    const qsizetype n = text.size();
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
    if (i >= n)
        return 0;
    quint64 value = 0;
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
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text.toString()).toStdString());
    return static_cast<int>(value);
}
