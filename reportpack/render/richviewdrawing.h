#pragma once

#include <QByteArray>

class QFont;
class QPainter;
class QRectF;
class TfrxRichView;
struct RichTextStyle;

// The font a rich text style is drawn in: its family through the table of
// metric-compatible substitutes that text objects use.
QFont richTextFont(const RichTextStyle& style);

// Paints a rich text object into rect, in painter units at 96 per inch: its
// fill, its document laid out inside the gaps (words wrapped at the width,
// pictures drawn by the picture code) and clipped to rect, and its frame.
// A document that is not RTF draws nothing of itself. The painter's state
// is kept; never throws.
void drawRichView(QPainter& painter, const TfrxRichView& view, const QRectF& rect);

// The height a rich text object of this width needs for its document, twice
// GapY included.
double richViewHeight(const TfrxRichView& view, double width);
