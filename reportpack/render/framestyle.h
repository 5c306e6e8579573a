#pragma once

#include "reportpack/render/reportcolor.h"

#include <QFlags>
#include <QtGlobal>

class QPainter;
class QRectF;

// The sides of a frame's Typ.
enum class FrameSide {
    ftLeft = 0x1,
    ftRight = 0x2,
    ftTop = 0x4,
    ftBottom = 0x8,
};
Q_DECLARE_FLAGS(FrameSides, FrameSide)
Q_DECLARE_OPERATORS_FOR_FLAGS(FrameSides)

// A frame line's Style, in the order of report files.
enum class FrameLineStyle {
    fsSolid,
    fsDash,
    fsDot,
    fsDashDot,
    fsDashDotDot,
    fsDouble,
    fsAltDot,
    fsSquare,
};

// One side of a frame (a TfrxFrameLine); the defaults are those of a new line.
struct FrameLine {
    ReportColor color = reportColorBlack;
    FrameLineStyle style = FrameLineStyle::fsSolid;
    qreal width = 1; // in units at 96 per inch; 0 or less draws a one-pixel hairline
};

// A view's frame. Each side is drawn with its own line; the frame's own
// Color, Style and Width reach the sides through setLines, as they do in the
// report object, so an adapter copies the four lines as they are.
struct FrameStyle {
    FrameSides typ;
    FrameLine leftLine;
    FrameLine topLine;
    FrameLine rightLine;
    FrameLine bottomLine;
    bool dropShadow = false;
    ReportColor shadowColor = reportColorBlack;
    qreal shadowWidth = 4;

    void setLines(const FrameLine& line) { leftLine = topLine = rightLine = bottomLine = line; }
    const FrameLine& line(FrameSide side) const;
};

// Draws the sides of typ around rect (painter units at 96 per inch), each
// centred on its edge, and the drop shadow outside rect.
//
// Rules: solid sides are filled rectangles that meet squarely at the corners
// (each side reaches over the whole width of the side it meets); dashed
// styles follow Qt's proportions in line widths (dash 4 on 2 off, dot 1 on 2,
// dash-dot 4 2 1 2, dash-dot-dot 4 2 1 2 1 2) with flat ends, fsAltDot and
// fsSquare are squares of the line width one width apart; fsDouble is two
// lines of the side's width with a gap of the same width, centred on the edge
// (three widths in all), the outer lines meeting at the outer corners and the
// inner lines at the inner ones. The shadow is ShadowWidth wide along the
// right and bottom edges, offset by ShadowWidth to the right and down.
void drawFrame(QPainter& painter, const QRectF& rect, const FrameStyle& frame);
