#pragma once

#include "reportpack/render/reportcolor.h"

class QPainter;
class QRectF;

// A view's BrushStyle, in the order of report files.
enum class BrushStyle {
    bsSolid,
    bsClear,
    bsHorizontal,
    bsVertical,
    bsFDiagonal, // "\" from top left to bottom right
    bsBDiagonal, // "/" from bottom left to top right
    bsCross,
    bsDiagCross,
};

// Fills rect, in painter units at 96 per inch, with color in brush style.
// Hatches are lines one unit wide every eight units from rect's top left
// corner, as Windows hatch brushes at 96 per inch, and they scale with the
// painter; the background between them stays as it is. Nothing for clNone,
// bsClear or an empty rect.
void drawFill(QPainter& painter, const QRectF& rect, ReportColor color, BrushStyle style);
