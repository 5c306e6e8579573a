/*
 * Reads a text object's text as paragraph lines for the text exports and tells whether an object
 * leaves a mark; an empty text yields no lines.
 */
#include "reportpack/exports/memolines.h"

#include "reportfile/memoview.h"
#include "reportpack/render/memotext.h"

QStringList memoLines(const TfrxCustomMemoView& memo)
{
    QStringList lines;
    const QString text = memo.Text();
    if (text.isEmpty())
        return lines;
    for (const MemoParagraph& paragraph : splitMemoText(text, memo.AllowHTMLTags))
        lines.append(paragraph.text);
    return lines;
}

bool memoDrawsSomething(const TfrxCustomMemoView& memo)
{
    return !memo.Memo.Text().isEmpty() || memo.Frame.Typ != 0 || memo.Color != clNone || memo.Fill.isSet();
}
