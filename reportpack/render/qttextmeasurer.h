#pragma once

#include "reportpack/engine/textmeasurer.h"
#include "reportpack/render/memostyle.h"

// TextMeasurer on MemoTextLayout: Qt's font metrics at 96 per inch, the
// same layout that drawMemo paints. Needs a QGuiApplication for fonts.
class QtTextMeasurer final : public TextMeasurer {
public:
    // The text object's settings become the drawing's text style.
    qreal textHeight(const QString& text, const TfrxCustomMemoView& memo, qreal width) const override;
    qreal textWidth(const QString& text, const TfrxCustomMemoView& memo) const override;
    TextSplit splitText(const QString& text, const TfrxCustomMemoView& memo, const QSizeF& size) const override;
    qreal richTextHeight(const TfrxRichView& view, qreal width) const override;

    // The same for a text style of the drawing code.
    qreal textHeight(const QString& text, const MemoStyle& style, qreal width) const;
    qreal textWidth(const QString& text, const MemoStyle& style) const;
    TextSplit splitText(const QString& text, const MemoStyle& style, const QSizeF& size) const;
};

// QtTextMeasurer().textHeight(text, style, width).
qreal measureTextHeight(const QString& text, const MemoStyle& style, qreal width);
