#include "datarefs/attributelookup.h"

#include "reportfile/xmltext.h"

namespace {

// Case folding as the case-insensitive string search folds, with the ASCII
// letters (nearly every character of an attribute name) decided inline.
char16_t folded(char16_t c)
{
    if (c < 0x80)
        return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
    return QChar(c).toCaseFolded().unicode();
}

bool nameAt(QStringView text, qsizetype at, QLatin1StringView name)
{
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (folded(text[at + i].unicode()) != folded(static_cast<unsigned char>(name[i].toLatin1())))
            return false;
    }
    return true;
}

} // namespace

QString attributeValue(QStringView text, QLatin1StringView name)
{
    const qsizetype length = name.size();
    if (length == 0)
        return QString();
    // A match needs a blank (or the start) before it and ="  after it.
    qsizetype at = 0;
    while (at + length + 1 < text.size()) {
        if (nameAt(text, at, name) && text[at + length] == u'=' && text[at + length + 1] == u'"') {
            const qsizetype start = at + length + 2;
            qsizetype end = text.indexOf(u'"', start);
            if (end < 0)
                end = text.size();
            const QStringView value = text.sliced(start, end - start);
            // Most values hold no reference; they need no decoding pass.
            if (!value.contains(u'&'))
                return value.toString();
            return frxXMLToStr(value.toString());
        }
        const qsizetype blank = text.indexOf(u' ', at);
        if (blank < 0)
            break;
        at = blank + 1;
    }
    return QString();
}
