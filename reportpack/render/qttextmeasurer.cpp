/*
 * Measures text for the layout engine with the same MemoTextLayout that painting uses. The
 * text-object overloads convert the object with memoStyleOf and forward to the style overloads.
 * splitText lays the text out once and cuts the source text at the last line that fits the given
 * height. It carries any open HTML formatting over to the rest.
 */
#include "reportpack/render/qttextmeasurer.h"

#include "reportpack/render/reportstyles.h"
#include "reportpack/render/richviewdrawing.h"
#include "reportpack/render/textlayout.h"

qreal QtTextMeasurer::textHeight(const QString& text, const TfrxCustomMemoView& memo, qreal width) const
{
    return textHeight(text, memoStyleOf(memo), width);
}

qreal QtTextMeasurer::richTextHeight(const TfrxRichView& view, qreal width) const
{
    return richViewHeight(view, width);
}

qreal QtTextMeasurer::textWidth(const QString& text, const TfrxCustomMemoView& memo) const
{
    return textWidth(text, memoStyleOf(memo));
}

TextSplit QtTextMeasurer::splitText(const QString& text, const TfrxCustomMemoView& memo, const QSizeF& size) const
{
    return splitText(text, memoStyleOf(memo), size);
}

qreal QtTextMeasurer::textHeight(const QString& text, const MemoStyle& style, qreal width) const
{
    return MemoTextLayout(text, style, width).boxHeight();
}

qreal QtTextMeasurer::textWidth(const QString& text, const MemoStyle& style) const
{
    // No wrapping, left alignment and a zero width give the natural width of the longest line.
    MemoStyle unwrapped = style;
    unwrapped.wordWrap = false;
    unwrapped.hAlign = HAlign::haLeft;
    return MemoTextLayout(text, unwrapped, 0).boxWidth();
}

TextSplit QtTextMeasurer::splitText(const QString& text, const MemoStyle& style, const QSizeF& size) const
{
    const MemoTextLayout layout(text, style, size.width());
    const QList<TextLine>& lines = layout.lines();
    const int count = layout.linesFitting(size.height());
    TextSplit split;
    // When every line fits, fitted is the whole text and rest stays empty.
    if (count >= lines.size()) {
        split.fitted = text;
        return split;
    }
    const TextLine& first = lines[count];
    // The split breaks a paragraph when the first left-out line is neither a paragraph start nor
    // at offset 0.
    split.breaksParagraph = !first.paragraphStart && first.start > 0;
    // With no line fitting, fitted stays empty and all of the text goes to rest.
    if (count > 0)
        split.fitted = text.left(layout.sourceEndOfLine(count - 1));
    QString rest = text.mid(layout.sourceOffsetOfLine(count));
    const MemoParagraph& paragraph = layout.paragraphs()[first.paragraph];
    // The rest reopens the tags of the span holding that line's first character, so its formatting
    // continues on the next part.
    if (style.allowHTMLTags && !paragraph.text.isEmpty()) {
        for (const TextSpan& span : paragraph.spans) {
            if (first.start >= span.start && first.start < span.start + span.length) {
                rest.prepend(openingTags(span.attributes, span.color));
                break;
            }
        }
    }
    split.rest = rest;
    return split;
}

qreal measureTextHeight(const QString& text, const MemoStyle& style, qreal width)
{
    return QtTextMeasurer().textHeight(text, style, width);
}
