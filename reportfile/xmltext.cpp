/*
 * Converts text to and from the escaped form used in attribute values, and renders QVariant values
 * as such text. frxStrToXML and frxXMLToStr return their input untouched when a first check finds
 * nothing to change. Otherwise they build a new string in one pass. frxValueToXML chooses a
 * rendering by the variant's type and escapes only the string-like types.
 */
#include "reportfile/xmltext.h"

#include "reportfile/charactersearch.h"
#include "reportfile/reportfileerrors.h"
#include "reportfile/unitcopy.h"
#include "reportfile/valuetext.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QVariant>

#include <cstring>

namespace {

bool needsEscape(char16_t c)
{
    // Every other UTF-16 unit, surrogate halves included, passes through unchanged.
    return c == 0 || c == 10 || c == 13 || c == '"' || c == '&' || c == '<' || c == '>';
}

void appendReference(QString& out, char16_t code)
{
    // Writes the unit in decimal, e.g. '<' (60) becomes "&#60;" and LF becomes "&#10;".
    out += QLatin1String("&#");
    out += QString::number(code);
    out += QLatin1Char(';');
}

} // namespace

QString frxStrToXML(const QString& s)
{
    const qsizetype length = s.size();
    const char16_t* data = reinterpret_cast<const char16_t*>(s.constData());
    qsizetype first = 0;
    while (first < length && !needsEscape(data[first]))
        ++first;
    if (first == length)
        return s;

    static constexpr char16_t kQuot[] = u"&quot;";
    QString out;
    // Sixteen units of headroom, since each escaped unit grows to several.
    out.reserve(length + 16);
    out.append(s.constData(), first);
    for (qsizetype i = first; i < length; ++i) {
        const char16_t c = data[i];
        if (!needsEscape(c)) {
            out += QChar(c);
            continue;
        }
        // The whole "&quot;" is consumed: i skips five here and the loop's ++i skips the sixth. So
        // "a&quot;b" becomes "a&#34;b" instead of escaping only the '&'.
        if (c == '&' && i + 6 <= length && std::char_traits<char16_t>::compare(data + i, kQuot, 6) == 0) {
            out += QLatin1String("&#34;");
            i += 5;
        } else if (c == 0 && length >= 32) {
            out += QLatin1Char(' ');
        } else {
            appendReference(out, c);
        }
    }
    return out;
}

QString frxXMLToStr(const QString& s)
{
    // Under two units there is nothing to decode, because the view version never examines the last
    // unit.
    if (s.size() < 2 || !s.contains(QLatin1Char('&')))
        return s;
    return frxXMLToStr(QStringView(s));
}

QString frxXMLToStr(QStringView s)
{
    const qsizetype length = s.size();
    const char16_t* data = s.utf16();
    // Decoding only shortens: the result is written into a buffer of the
    // input's size, without a capacity check per character.
    QString out(length, Qt::Uninitialized);
    char16_t* target = reinterpret_cast<char16_t*>(out.data());
    qsizetype written = 0;
    const auto startsWith = [&](qsizetype at, const char* entity, qsizetype size) {
        if (at + size > length)
            return false;
        for (qsizetype k = 0; k < size; ++k)
            if (data[at + k] != static_cast<char16_t>(entity[k]))
                return false;
        return true;
    };
    qsizetype i = 0;
    // The last unit is held back and copied after the loop, so a lone '&' at the very end is kept
    // as it stands.
    while (i < length - 1) {
        const char16_t c = data[i];
        if (c != u'&') {
            // The text between references in one piece, not a character at a time.
            qsizetype run = findCharacter(QStringView(data, length - 1), u'&', i + 1);
            if (run < 0)
                run = length - 1;
            copyUnits(target + written, data + i, run - i);
            written += run - i;
            i = run;
            continue;
        }
        // A numeric reference needs '&', '#' and at least two more units. Without a ';' after
        // them, the '&' is copied and scanning resumes at the '#'.
        if (i + 3 < length && data[i + 1] == u'#') {
            qsizetype end = i + 3;
            while (end < length && data[end] != u';')
                ++end;
            if (end < length) {
                const QStringView digits(data + i + 2, end - i - 2);
                bool ok;
                const qint64 code = frxTryStrToInt64(digits, &ok);
                // Values outside int fail the same way as bad digits. In range, only the low 16
                // bits are kept: "&#65601;" gives 'A', since 65601 & 0xFFFF = 65.
                if (!ok || code < std::numeric_limits<int>::min() || code > std::numeric_limits<int>::max())
                    throw EConvertError(QStringLiteral("'%1' is not a valid integer value")
                                            .arg(digits.toString()).toStdString());
                target[written++] = static_cast<char16_t>(static_cast<quint32>(code) & 0xFFFF);
                i = end + 1;
                continue;
            }
            target[written++] = c;
            ++i;
            continue;
        }
        // Named entities match case-sensitively. An unknown one leaves the '&' and continues with
        // the next unit.
        if (startsWith(i + 1, "quot;", 5)) {
            target[written++] = u'"';
            i += 6;
        } else if (startsWith(i + 1, "amp;", 4)) {
            target[written++] = u'&';
            i += 5;
        } else if (startsWith(i + 1, "lt;", 3)) {
            target[written++] = u'<';
            i += 4;
        } else if (startsWith(i + 1, "gt;", 3)) {
            target[written++] = u'>';
            i += 4;
        } else {
            target[written++] = c;
            ++i;
        }
    }
    // Here i is length - 1 unless a reference ended exactly at the end of the text.
    if (i < length)
        target[written++] = data[i];
    // Cuts off the uninitialised tail; written never passes length, because each step writes at
    // most as many units as it consumes.
    out.truncate(written);
    return out;
}

QString frxValueToXML(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return v.toString();
    case QMetaType::Float:
    case QMetaType::Double:
        return frxFloatToStr(v.toDouble());
    case QMetaType::QDate:
        // Uses the default locale at the time of the call. For QDateTime only the date part is
        // written, and the time is dropped.
        return QLocale().toString(v.toDate(), QLocale::ShortFormat);
    case QMetaType::QDateTime:
        return QLocale().toString(v.toDateTime().date(), QLocale::ShortFormat);
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::QChar:
        return frxStrToXML(v.toString());
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return QString();
    }
}
