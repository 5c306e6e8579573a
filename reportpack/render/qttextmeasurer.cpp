#include "reportpack/render/qttextmeasurer.h"

#include "reportpack/render/textlayout.h"

#include <limits>

qreal QtTextMeasurer::textHeight(const QString& text, const MemoStyle& style, qreal width) const
{
    return MemoTextLayout(text, style, width).boxHeight();
}

qreal QtTextMeasurer::textWidth(const QString& text, const MemoStyle& style) const
{
    MemoStyle unwrapped = style;
    unwrapped.wordWrap = false;
    return MemoTextLayout(text, unwrapped, std::numeric_limits<qreal>::max()).boxWidth();
}

TextSplit QtTextMeasurer::splitText(const QString& text, const MemoStyle& style, const QSizeF& size) const
{
    const MemoTextLayout layout(text, style, size.width());
    const QList<TextLine>& lines = layout.lines();
    const int count = layout.linesFitting(size.height());
    TextSplit split;
    if (count >= lines.size()) {
        split.fitted = text;
        return split;
    }
    const TextLine& first = lines[count];
    const MemoParagraph& paragraph = layout.paragraphs()[first.paragraph];
    split.breaksParagraph = !first.paragraphStart;
    if (count > 0) {
        const TextLine& last = lines[count - 1];
        const MemoParagraph& lastParagraph = layout.paragraphs()[last.paragraph];
        split.fitted = text.left(lastParagraph.sourceOffsets[last.end]);
    }
    QString rest = text.mid(layout.sourceOffsetOfLine(count));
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
