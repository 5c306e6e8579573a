#pragma once

#include "reportpack/engine/textmeasurer.h"

// TextMeasurer on MemoTextLayout: Qt's font metrics at 96 per inch, the
// same layout that drawMemo paints. Needs a QGuiApplication for fonts.
class QtTextMeasurer final : public TextMeasurer {
public:
    qreal textHeight(const QString& text, const MemoStyle& style, qreal width) const override;
    qreal textWidth(const QString& text, const MemoStyle& style) const override;
    TextSplit splitText(const QString& text, const MemoStyle& style, const QSizeF& size) const override;
};

// QtTextMeasurer().textHeight(text, style, width).
qreal measureTextHeight(const QString& text, const MemoStyle& style, qreal width);
