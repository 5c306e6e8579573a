#include "reportfile/xmltext.h"

#include "reportfile/reportfileerrors.h"
#include "reportfile/valuetext.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QVariant>

namespace {

bool needsEscape(char16_t c)
{
    return c == 0 || c == 10 || c == 13 || c == '"' || c == '&' || c == '<' || c == '>';
}

void appendReference(QString& out, char16_t code)
{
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
    out.reserve(length + 16);
    out.append(s.constData(), first);
    for (qsizetype i = first; i < length; ++i) {
        const char16_t c = data[i];
        if (!needsEscape(c)) {
            out += QChar(c);
            continue;
        }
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
    const qsizetype length = s.size();
    if (length < 2 || !s.contains(QLatin1Char('&')))
        return s;
    const QChar* data = s.constData();
    QString out;
    out.reserve(length);
    qsizetype i = 0;
    while (i < length - 1) {
        const QChar c = data[i];
        if (c != QLatin1Char('&')) {
            // The text between references in one piece, not a character at a time.
            qsizetype run = i + 1;
            while (run < length - 1 && data[run] != QLatin1Char('&'))
                ++run;
            out.append(data + i, run - i);
            i = run;
            continue;
        }
        if (i + 3 < length && data[i + 1] == QLatin1Char('#')) {
            const qsizetype end = s.indexOf(QLatin1Char(';'), i + 3);
            if (end >= 0) {
                const QStringView digits(data + i + 2, end - i - 2);
                bool ok;
                const qint64 code = frxTryStrToInt64(digits, &ok);
                if (!ok || code < std::numeric_limits<int>::min() || code > std::numeric_limits<int>::max())
                    throw EConvertError(QStringLiteral("'%1' is not a valid integer value")
                                            .arg(digits.toString()).toStdString());
                out += QChar(static_cast<char16_t>(static_cast<quint32>(code) & 0xFFFF));
                i = end + 1;
                continue;
            }
            out += c;
            ++i;
            continue;
        }
        const QStringView rest(data + i + 1, length - i - 1);
        if (rest.startsWith(QLatin1String("quot;"))) {
            out += QLatin1Char('"');
            i += 6;
        } else if (rest.startsWith(QLatin1String("amp;"))) {
            out += QLatin1Char('&');
            i += 5;
        } else if (rest.startsWith(QLatin1String("lt;"))) {
            out += QLatin1Char('<');
            i += 4;
        } else if (rest.startsWith(QLatin1String("gt;"))) {
            out += QLatin1Char('>');
            i += 4;
        } else {
            out += c;
            ++i;
        }
    }
    if (i < length)
        out += data[i];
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
