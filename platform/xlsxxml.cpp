/*
 * Converts pugixml text of spreadsheet parts to QString: it undoes the _xHHHH_ escapes of string
 * elements, reads Boolean attributes and joins the text of string items.
 */
#include "platform/xlsxxml_p.h"

QString xlsxUnescape(const char* utf8)
{
    QString text = QString::fromUtf8(utf8);
    // Text with no "_x" is returned as decoded, with no copy loop.
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // An escape takes seven units, "_xHHHH_": "_x000D_" becomes U+000D and skips six more
        // units. A run with non-hex digits is copied unchanged.
        if (text.at(i) == QLatin1Char('_') && i + 6 < text.size() && text.at(i + 1) == QLatin1Char('x')
            && text.at(i + 6) == QLatin1Char('_')) {
            bool ok = false;
            const ushort code = text.mid(i + 2, 4).toUShort(&ok, 16);
            if (ok) {
                out += QChar(code);
                i += 6;
                continue;
            }
        }
        out += text.at(i);
    }
    return out;
}

bool xlsxFlag(const pugi::xml_node& node, const char* name, bool fallback)
{
    const pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute)
        return fallback;
    const char* value = attribute.value();
    // Any other value, including "1", "true" and an empty string, is true.
    return !(std::strcmp(value, "0") == 0 || std::strcmp(value, "false") == 0 || std::strcmp(value, "off") == 0);
}

QString xlsxStringItemText(const pugi::xml_node& item)
{
    QString text;
    // Only direct t children and the t of each r run are joined. Any other child, such as a
    // phonetic run, is skipped.
    for (pugi::xml_node part = item.first_child(); part; part = part.next_sibling()) {
        if (xlsxIs(part, "t"))
            text += xlsxUnescape(part.child_value());
        else if (xlsxIs(part, "r"))
            text += xlsxUnescape(xlsxChild(part, "t").child_value());
    }
    return text;
}
