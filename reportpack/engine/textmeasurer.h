#pragma once

#include <QSizeF>
#include <QString>

class TfrxCustomMemoView;
class TfrxRichView;

// A text object's text cut where a height ends, for a text that goes on in
// the next page or column.
struct TextSplit {
    QString fitted; // the lines that fit, as source text (tags kept)
    QString rest;   // the source text from the first line that does not fit
    // The cut lies inside a paragraph: the fitted part gets LastParaBreak,
    // the rest FirstParaBreak.
    bool breaksParagraph = false;
};

// Measures text objects' texts for the report engine: stretching
// (smActualHeight) and splitting across pages. Only Qt Core types, so that
// the engine stays free of Qt Gui; the Qt implementation lies in
// QtTextMeasurer. Measures ignore Rotation: the caller passes the box the text
// is laid out in.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;

    // The height a box of this width needs for all of text: its laid-out
    // lines, each with its LineSpacing, plus twice GapY. Only the gaps for an
    // empty text.
    virtual qreal textHeight(const QString& text, const TfrxCustomMemoView& memo, qreal width) const = 0;
    // The width a box needs so that no line wraps: the widest line plus
    // twice GapX (AutoWidth).
    virtual qreal textWidth(const QString& text, const TfrxCustomMemoView& memo) const = 0;
    // text split after the lines that fit into a box of size; fitted is
    // empty when not even the first line fits, rest empty when all do.
    virtual TextSplit splitText(const QString& text, const TfrxCustomMemoView& memo, const QSizeF& size) const = 0;
    // The height a rich text object of this width needs for its document,
    // twice GapY included; below 0 when this measurer cannot lay rich text
    // out (the object keeps its height).
    virtual qreal richTextHeight(const TfrxRichView& view, qreal width) const
    {
        Q_UNUSED(view);
        Q_UNUSED(width);
        return -1;
    }
};
