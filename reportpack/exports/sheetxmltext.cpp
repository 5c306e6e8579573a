/*
 * Escapes text for spreadsheet XML, and writes colours as "#RRGGBB" for it.
 */
#include "reportpack/exports/sheetxmltext.h"

QString sheetXmlText(QStringView text)
{
    QString result;
    // An eighth more room is reserved for the longer entities.
    result.reserve(text.size() + text.size() / 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&':
            result += QLatin1String("&amp;");
            break;
        case '<':
            result += QLatin1String("&lt;");
            break;
        case '>':
            result += QLatin1String("&gt;");
            break;
        case '"':
            result += QLatin1String("&quot;");
            break;
        default:
            // Characters below 0x20 other than tab, LF and CR, and U+FFFE and U+FFFF, are skipped.
            if ((c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c.unicode() == 0xFFFE
                || c.unicode() == 0xFFFF)
                break;
            result += c;
        }
    }
    return result;
}

QString sheetHtmlColor(quint32 rgb)
{
    // The value is zero-padded to six capital hex digits: 0xAB becomes "#0000AB". Bits above 24
    // are masked off.
    return QStringLiteral("#%1").arg(rgb & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
}
