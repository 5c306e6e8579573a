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

// What a view or band is filled with: a brush (the older Color and
// BrushStyle, or the newer Fill.BackColor, ForeColor and Style), a gradient
// or glass.
struct FillStyle
{
    enum class Kind { Brush, Gradient, Glass };
    Kind kind = Kind::Brush;
    // Brush: the colour of the brush; behind hatch lines of hatchColor when
    // that is set (the newer form draws a background under its hatch).
    // Glass: the glass colour.
    ReportColor color = reportColorNone;
    BrushStyle style = BrushStyle::bsSolid;
    ReportColor hatchColor = reportColorNone;
    // Gradient: from color to endColor, in gradientStyle (gsHorizontal,
    // gsVertical, gsElliptic, gsRectangle, gsVertCenter, gsHorizCenter).
    ReportColor endColor = reportColorNone;
    int gradientStyle = 0;
    // Glass: the lighter half's share of white, hatch over it, and which
    // half is light (foVertical, foHorizontal, foVerticalMirror,
    // foHorizontalMirror).
    qreal blend = 0.3;
    bool hatch = false;
    int orientation = 0;
};

// Fills rect with fill; a brush as drawFill above.
void drawFill(QPainter& painter, const QRectF& rect, const FillStyle& fill);
