/*
 * Draws a view's frame. For each side set in typ, drawFrame splits the side's line into strokes:
 * one, two for fsDouble, or a hairline. drawStroke then draws each stroke along its edge as a
 * filled rectangle, a dashed pen line or a cosmetic line. cornerReach sets how far each stroke
 * runs past its ends from the neighbouring side's line, so that corners meet squarely. The shadow
 * is painted first, and the painter state is saved and restored around all drawing.
 */
#include "reportpack/render/framestyle.h"

#include "reportpack/render/paintarea.h"

#include <QColor>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace {

// Caps line and shadow widths. Shapes are trimmed to the visible area widened by twice this value
// on every side.
constexpr qreal maximumWidth = 1000;

qreal lineWidth(const FrameLine& line)
{
    // A non-finite width draws as 1. Negative widths pass through and later select the hairline.
    return std::isfinite(line.width) ? std::min(line.width, maximumWidth) : 1;
}

// How far a side's ink reaches out of its edge.
qreal outerExtent(const FrameLine& line)
{
    const qreal width = std::max(qreal(0), lineWidth(line));
    // A double line's outer stroke sits one width out and is one width thick, so it reaches 1.5
    // widths past the edge.
    return line.style == FrameLineStyle::fsDouble ? 1.5 * width : width / 2;
}

// A line of ink along a side: offset from the edge inwards, thickness.
struct Stroke {
    qreal offset;
    qreal thickness;
};

QList<qreal> dashPattern(FrameLineStyle style)
{
    // Lengths are multiples of the pen width, as Qt reads custom dash patterns. Solid and double
    // have none.
    switch (style) {
    case FrameLineStyle::fsDash: return {4, 2};
    case FrameLineStyle::fsDot: return {1, 2};
    case FrameLineStyle::fsDashDot: return {4, 2, 1, 2};
    case FrameLineStyle::fsDashDotDot: return {4, 2, 1, 2, 1, 2};
    case FrameLineStyle::fsAltDot:
    case FrameLineStyle::fsSquare: return {1, 1};
    case FrameLineStyle::fsSolid:
    case FrameLineStyle::fsDouble: break;
    }
    return {};
}

struct SideGeometry {
    FrameSide side;
    FrameSide startNeighbour; // the side met at the start (top or left end)
    FrameSide endNeighbour;
};

// Sides are drawn in this order, so where two different colours overlap at a corner, the later
// side shows.
constexpr SideGeometry sides[] = {
    {FrameSide::ftLeft, FrameSide::ftTop, FrameSide::ftBottom},
    {FrameSide::ftTop, FrameSide::ftLeft, FrameSide::ftRight},
    {FrameSide::ftRight, FrameSide::ftTop, FrameSide::ftBottom},
    {FrameSide::ftBottom, FrameSide::ftLeft, FrameSide::ftRight},
};

// How far a stroke reaches beyond the corner where neighbour meets it:
// outer and single strokes cover the neighbour's outer ink, inner strokes of
// a double line stop where the neighbour's ink inside begins.
qreal cornerReach(const FrameStyle& frame, FrameSide neighbour, const Stroke& stroke)
{
    // With no neighbour, a stroke ends at the corner point. For example, with both sides double
    // and 2 wide, the left inner stroke (x 1 to 3) starts 1 below the top edge, where the top
    // inner stroke begins, so the two overlap in a square.
    if (!frame.typ.testFlag(neighbour))
        return 0;
    const FrameLine& line = frame.line(neighbour);
    if (stroke.offset <= 0)
        return outerExtent(line);
    return -std::max(qreal(0), lineWidth(line)) / 2;
}

void drawStroke(QPainter& painter, const QRectF& rect, const SideGeometry& geometry, const FrameLine& line,
                const Stroke& stroke, qreal startReach, qreal endReach, const QRectF& visible)
{
    const bool vertical = geometry.side == FrameSide::ftLeft || geometry.side == FrameSide::ftRight;
    qreal position = 0;
    switch (geometry.side) {
    // Right and bottom subtract the offset, so a positive offset always points into the rect.
    case FrameSide::ftLeft: position = rect.left() + stroke.offset; break;
    case FrameSide::ftTop: position = rect.top() + stroke.offset; break;
    case FrameSide::ftRight: position = rect.right() - stroke.offset; break;
    case FrameSide::ftBottom: position = rect.bottom() - stroke.offset; break;
    }
    const qreal start = (vertical ? rect.top() : rect.left()) - startReach;
    const qreal end = (vertical ? rect.bottom() : rect.right()) + endReach;
    // The negative reaches of inner double strokes can leave nothing on a short side.
    if (end <= start)
        return;
    const QColor color = reportColorToQColor(line.color);
    const QList<qreal> pattern = dashPattern(line.style);
    // Qt draws a zero-width pen one device pixel wide. Every dashed style becomes Qt's dotted line
    // here.
    if (stroke.thickness <= 0) {
        // A hairline: one device pixel at any scale.
        QPen pen(color, 0, pattern.isEmpty() ? Qt::SolidLine : Qt::DotLine);
        painter.setPen(pen);
        painter.drawLine(vertical ? QLineF(position, start, position, end) : QLineF(start, position, end, position));
        return;
    }
    const qreal half = stroke.thickness / 2;
    if (pattern.isEmpty()) {
        const QRectF ink = vertical ? QRectF(QPointF(position - half, start), QPointF(position + half, end))
                                    : QRectF(QPointF(start, position - half), QPointF(end, position + half));
        painter.fillRect(ink & visible, color);
        return;
    }
    // Dashes start at the corner whatever part is visible, so the phase
    // follows from how much of the line is cut away.
    const qreal visibleStart = std::max(start, vertical ? visible.top() : visible.left());
    const qreal visibleEnd = std::min(end, vertical ? visible.bottom() : visible.right());
    if (visibleEnd <= visibleStart)
        return;
    qreal period = 0;
    for (qreal length : pattern)
        period += length * stroke.thickness;
    // Skipping whole periods keeps the dash phase. For example, thickness 2 with fsDash gives a
    // period of (4 + 2)·2 = 12, and a visible start 50 past the line's start draws from 48.
    const qreal skipped = std::floor((visibleStart - start) / period) * period;
    QPen pen(color, stroke.thickness, Qt::CustomDashLine, Qt::FlatCap);
    pen.setDashPattern(pattern);
    painter.setPen(pen);
    const qreal from = start + skipped;
    painter.drawLine(vertical ? QLineF(position, from, position, visibleEnd) : QLineF(from, position, visibleEnd, position));
}

} // namespace

const FrameLine& FrameStyle::line(FrameSide side) const
{
    switch (side) {
    case FrameSide::ftLeft: return leftLine;
    case FrameSide::ftRight: return rightLine;
    case FrameSide::ftTop: return topLine;
    case FrameSide::ftBottom: return bottomLine;
    }
    return leftLine;
}

void drawFrame(QPainter& painter, const QRectF& rect, const FrameStyle& frame)
{
    const QRectF area = saneRect(rect);
    const QRectF visible = visiblePaintArea(painter).adjusted(-2 * maximumWidth, -2 * maximumWidth, 2 * maximumWidth, 2 * maximumWidth);
    painter.save();
    painter.setBrush(Qt::NoBrush);
    // Edges stay crisp at every resolution; antialiased they would blur
    // into two half-toned pixels at 96 per inch.
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The two shadow strips do not overlap, and the sides are drawn over them.
    if (frame.dropShadow && std::isfinite(frame.shadowWidth) && frame.shadowWidth > 0) {
        const qreal shadow = std::min(frame.shadowWidth, maximumWidth);
        const QColor color = reportColorToQColor(frame.shadowColor);
        painter.fillRect(QRectF(QPointF(area.right(), area.top() + shadow), QPointF(area.right() + shadow, area.bottom() + shadow)) & visible, color);
        painter.fillRect(QRectF(QPointF(area.left() + shadow, area.bottom()), QPointF(area.right(), area.bottom() + shadow)) & visible, color);
    }
    for (const SideGeometry& geometry : sides) {
        if (!frame.typ.testFlag(geometry.side))
            continue;
        const FrameLine& line = frame.line(geometry.side);
        const qreal width = lineWidth(line);
        QList<Stroke> strokes;
        // Double strokes at offsets −width and +width, each one width thick, cover 1.5 to 0.5
        // widths outside the edge and 0.5 to 1.5 inside.
        if (width <= 0)
            strokes = {Stroke{0, 0}};
        else if (line.style == FrameLineStyle::fsDouble)
            strokes = {Stroke{-width, width}, Stroke{width, width}};
        else
            strokes = {Stroke{0, width}};
        for (const Stroke& stroke : strokes) {
            drawStroke(painter, area, geometry, line, stroke, cornerReach(frame, geometry.startNeighbour, stroke),
                       cornerReach(frame, geometry.endNeighbour, stroke), visible);
        }
    }
    painter.restore();
}
