/*
 * Converts column numbers to and from letters, and reads the last column out of an absolute range
 * address.
 */
#include "wizards/excelcelladdress.h"

#include "platform/workbook.h"

QString columnLetters(int col)
{
    QString letters;
    while (col > 0) {
        // There is no zero digit. For 27 the first letter is 'a', then (27-1)/26 = 1 gives another
        // 'a', so the result is "aa". For 26 the result is 'z' and the loop stops.
        const int letter = col % 26 == 0 ? 26 : col % 26;
        letters.prepend(QChar(u'a' + letter - 1));
        col = (col - 1) / 26;
    }
    return letters;
}

QString AddrCell(int col, int row)
{
    return columnLetters(col) + QString::number(row);
}

int DecodeCol(const QString& text)
{
    int result = 0;
    for (const QChar c : text.trimmed().toLower())
        result = result * 26 + (c.unicode() - 96);
    return result;
}

int columnFromLetters(const QString& text)
{
    const QString letters = text.trimmed().toLower();
    if (letters.isEmpty())
        return 0;
    qint64 result = 0;
    for (const QChar c : letters) {
        if (c < QLatin1Char('a') || c > QLatin1Char('z'))
            return 0;
        result = result * 26 + (c.unicode() - 96);
        // Stops early: a long run of letters would overflow long before its end.
        if (result > kWorkbookMaxColumns)
            return 0;
    }
    return int(result);
}

int getNewCol(const QString& address)
{
    const int start = int(address.indexOf(QLatin1String(":$")));
    if (start < 0)
        return 0;
    const int end = int(address.indexOf(QLatin1Char('$'), start + 2));
    // For "$B$3:$D$5", the letters after ":$" run up to the next '$', so "D" gives 4.
    return DecodeCol(address.mid(start + 2, end < 0 ? -1 : end - start - 2));
}
