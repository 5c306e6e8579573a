#pragma once

#include "reportpack/render/framestyle.h"
#include "reportpack/render/memostyle.h"

#include <QString>

class QPainter;
class QRectF;

// Paints a text object into rect, in painter units at 96 per inch (a
// painter scaled by dpi / 96 paints at dpi): the fill of style's Color and
// BrushStyle, the text laid out by MemoTextLayout, the underlines and the
// frame. Rotated text is laid out in the rotated box (width and height
// swapped when the angle is nearer 90 or 270 degrees than 0 or 180) and
// turned counter-clockwise about rect's centre. Clipped cuts the text, not
// the frame, at rect. Underlines rule a line at the bottom of every text
// line (its height plus LineSpacing) across the inner width, in the colour
// and width of the frame's bottom line. Text goes out as text (drawText), so
// a PDF painter gives selectable text. The painter's state is kept.
void drawMemo(QPainter& painter, const QRectF& rect, const QString& text, const MemoStyle& style,
              const FrameStyle& frame = {});
