/*
 * Escapes text for a link target and splits text at a delimiter, each in one pass over the input.
 */
#include "output/textencoding.h"

void Encode(QString& output, qsizetype& pos, QStringView replacement)
{
    // Writes without bounds checks: the caller must have sized output so that pos plus the
    // replacement's length stays inside it.
    for (const QChar c : replacement)
        output[pos++] = c;
}

QString HTMLEncode(const QString& text)
{
    // The longest replacement, "&quot;", is six characters: reserving six per
    // input character lets every replacement write in place.
    QString output(text.size() * 6, Qt::Uninitialized);
    qsizetype pos = 0;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case ' ': Encode(output, pos, u"%20"); break;
        case '"': Encode(output, pos, u"&quot;"); break;
        case '&': Encode(output, pos, u"&amp;"); break;
        case '<': Encode(output, pos, u"&lt;"); break;
        case '>': Encode(output, pos, u"&gt;"); break;
        default: output[pos++] = c; break;
        }
    }
    // For "a b", 18 characters are reserved and pos ends at 5, leaving "a%20b".
    output.truncate(pos);
    return output;
}

QStringList SplitString(const QString& text, const QString& delimiter)
{
    QStringList pieces;
    if (delimiter.isEmpty()) {
        if (!text.isEmpty())
            pieces.append(text);
        return pieces;
    }
    qsizetype position = 0;
    for (qsizetype found = text.indexOf(delimiter, position); found >= 0;
         found = text.indexOf(delimiter, position)) {
        // Empty pieces are skipped: "a,,b," split at "," gives "a" and "b".
        if (found > position)
            pieces.append(text.mid(position, found - position));
        position = found + delimiter.size();
    }
    if (position < text.size())
        pieces.append(text.mid(position));
    return pieces;
}
