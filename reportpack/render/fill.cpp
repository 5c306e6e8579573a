/*
 * Paints report fills: plain colour, hatch patterns of one-unit lines, gradients and glass. The
 * FillStyle overload dispatches by kind. A brush with a hatch colour paints a solid background and
 * then its hatch through the colour overload, and glass uses the same overload for its optional
 * diagonal hatch. Hatch lines stay anchored to the filled rect's top-left corner but are drawn
 * only across the part the painter can show, so the pattern keeps its phase when the page is
 * painted in pieces.
 */
#include "reportpack/render/fill.h"

#include "reportpack/render/paintarea.h"

#include <QColor>
#include <QLinearGradient>
#include <QRadialGradient>
#include <QPainter>
#include <QPen>

#include <cmath>

namespace {

// Spacing of hatch lines in painter units. Each family's lines sit at multiples of it from the
// filled rect's corner.
constexpr qreal hatchStep = 8;

// Lines of one family of a hatch: x + slope·y = c for every c a step apart,
// within area, from rect's corner on.
void drawHatchLines(QPainter& painter, const QRectF& rect, const QRectF& area, int slope)
{
    // The lines satisfy x − origin.x + slope·(y − origin.y) = c, so slope −1 gives "\", 1 gives
    // "/" and 0 gives vertical lines.
    const QPointF origin = rect.topLeft();
    const auto lineAt = [&](qreal c) {
        // Points of the line at the area's top and bottom.
        if (slope == 0)
            return QLineF(origin.x() + c, area.top(), origin.x() + c, area.bottom());
        const qreal y0 = area.top() - origin.y();
        const qreal y1 = area.bottom() - origin.y();
        return QLineF(origin.x() + c - slope * y0, area.top(), origin.x() + c - slope * y1, area.bottom());
    };
    // The range of c where the line crosses area.
    const qreal dxLeft = area.left() - origin.x();
    const qreal dxRight = area.right() - origin.x();
    const qreal dyTop = area.top() - origin.y();
    const qreal dyBottom = area.bottom() - origin.y();
    // c is linear in x and y, so its range over area lies at the left and right edges, taken at
    // area's top and bottom. For example, slope 0, origin x 10 and area from 10 to 30 give c from
    // 0 to 20, and lines at 0, 8 and 16.
    const qreal cMin = std::min({dxLeft + slope * dyTop, dxLeft + slope * dyBottom});
    const qreal cMax = std::max({dxRight + slope * dyTop, dxRight + slope * dyBottom});
    // Starting at the first multiple of the step keeps the lines on rect's grid even when area
    // starts mid-pattern. The half-unit shift makes the one-unit flat pen cover c to c + 1.
    for (qreal c = std::ceil(cMin / hatchStep) * hatchStep; c <= cMax; c += hatchStep)
        painter.drawLine(lineAt(c + 0.5));
}

void drawHorizontalLines(QPainter& painter, const QRectF& rect, const QRectF& area)
{
    // The first row is the first multiple of the step below rect's top that lies within area. Each
    // row is drawn half a unit down, so it covers y to y + 1.
    const qreal first = std::ceil((area.top() - rect.top()) / hatchStep) * hatchStep;
    for (qreal y = rect.top() + first; y <= area.bottom(); y += hatchStep)
        painter.drawLine(QLineF(area.left(), y + 0.5, area.right(), y + 0.5));
}

} // namespace

void drawFill(QPainter& painter, const QRectF& rect, ReportColor color, BrushStyle style)
{
    const QColor fillColor = reportColorToQColor(color);
    const QRectF area = saneRect(rect);
    // A colour with zero alpha counts as no fill, as does bsClear.
    if (style == BrushStyle::bsClear || fillColor.alpha() == 0 || area.isEmpty())
        return;
    if (style == BrushStyle::bsSolid) {
        painter.fillRect(area, fillColor);
        return;
    }
    // Hatches are limited to what the painter can show while their grid stays on area. When
    // nothing is visible, nothing is drawn.
    const QRectF visible = area & visiblePaintArea(painter);
    if (visible.isEmpty())
        return;
    painter.save();
    // Line ends run past area, so this clip, intersected with any clip already set, trims them.
    // Save and restore keep the clip and the pen from reaching the caller.
    painter.setClipRect(area, Qt::IntersectClip);
    painter.setPen(QPen(fillColor, 1, Qt::SolidLine, Qt::FlatCap));
    switch (style) {
    case BrushStyle::bsSolid:
    case BrushStyle::bsClear:
        break;
    case BrushStyle::bsHorizontal:
        drawHorizontalLines(painter, area, visible);
        break;
    case BrushStyle::bsVertical:
        drawHatchLines(painter, area, visible, 0);
        break;
    case BrushStyle::bsFDiagonal:
        drawHatchLines(painter, area, visible, -1);
        break;
    case BrushStyle::bsBDiagonal:
        drawHatchLines(painter, area, visible, 1);
        break;
    case BrushStyle::bsCross:
        drawHorizontalLines(painter, area, visible);
        drawHatchLines(painter, area, visible, 0);
        break;
    case BrushStyle::bsDiagCross:
        drawHatchLines(painter, area, visible, -1);
        drawHatchLines(painter, area, visible, 1);
        break;
    }
    painter.restore();
}

namespace {

QColor lighter(const QColor& color, qreal blend)
{
    // Mixes each channel towards white by blend, clamped to 0..1. With blend 0.3, a red of 0.5
    // becomes 0.5·0.7 + 0.3 = 0.65. Alpha is kept.
    const qreal keep = 1 - std::clamp(blend, qreal(0), qreal(1));
    return QColor::fromRgbF(color.redF() * keep + (1 - keep), color.greenF() * keep + (1 - keep),
        color.blueF() * keep + (1 - keep), color.alphaF());
}

void drawGradient(QPainter& painter, const QRectF& area, const FillStyle& fill)
{
    const QColor start = reportColorToQColor(fill.color);
    const QColor end = reportColorToQColor(fill.endColor);
    switch (fill.gradientStyle) {
    // Both styles go from endColor at the centre to color at half the longer side. Qt's default
    // pad spread gives corners beyond that radius the colour color.
    case 2:   // gsElliptic
    case 3: { // gsRectangle: drawn as an ellipse of the same colours
        QRadialGradient gradient(area.center(), std::max(area.width(), area.height()) / 2);
        gradient.setColorAt(0, end);
        gradient.setColorAt(1, start);
        painter.fillRect(area, gradient);
        return;
    }
    case 4: { // gsVertCenter
        QLinearGradient gradient(area.topLeft(), area.bottomLeft());
        gradient.setColorAt(0, start);
        gradient.setColorAt(0.5, end);
        gradient.setColorAt(1, start);
        painter.fillRect(area, gradient);
        return;
    }
    case 5: { // gsHorizCenter
        QLinearGradient gradient(area.topLeft(), area.topRight());
        gradient.setColorAt(0, start);
        gradient.setColorAt(0.5, end);
        gradient.setColorAt(1, start);
        painter.fillRect(area, gradient);
        return;
    }
    default: {
        // Style 1 runs top to bottom; 0 and every value not handled above run left to right.
        QLinearGradient gradient(area.topLeft(), fill.gradientStyle == 1 ? area.bottomLeft() : area.topRight());
        gradient.setColorAt(0, start);
        gradient.setColorAt(1, end);
        painter.fillRect(area, gradient);
        return;
    }
    }
}

void drawGlass(QPainter& painter, const QRectF& area, const FillStyle& fill)
{
    const QColor base = reportColorToQColor(fill.color);
    if (base.alpha() == 0)
        return;
    painter.fillRect(area, base);
    QRectF light = area;
    // The lighter part is the left half for 1, the bottom half for 2, the right half for 3, and
    // the top half otherwise.
    switch (fill.orientation) {
    case 1: light.setWidth(area.width() / 2); break;                              // foHorizontal
    case 2: light.setTop(area.center().y()); break;                               // foVerticalMirror
    case 3: light.setLeft(area.center().x()); break;                              // foHorizontalMirror
    default: light.setHeight(area.height() / 2); break;                           // foVertical
    }
    painter.fillRect(light, lighter(base, fill.blend));
    // The hatch covers both halves, in a colour whitened by half the blend.
    if (fill.hatch)
        drawFill(painter, area, reportColorFromQColor(lighter(base, fill.blend / 2)), BrushStyle::bsDiagCross);
}

} // namespace

void drawFill(QPainter& painter, const QRectF& rect, const FillStyle& fill)
{
    const QRectF area = saneRect(rect);
    if (area.isEmpty())
        return;
    switch (fill.kind) {
    case FillStyle::Kind::Brush:
        // bsClear with a hatch colour draws nothing, not even the background.
        if (fill.hatchColor == reportColorNone || fill.style == BrushStyle::bsSolid) {
            drawFill(painter, area, fill.color, fill.style);
            return;
        }
        if (fill.style == BrushStyle::bsClear)
            return;
        drawFill(painter, area, fill.color, BrushStyle::bsSolid);
        drawFill(painter, area, fill.hatchColor, fill.style);
        return;
    case FillStyle::Kind::Gradient:
        drawGradient(painter, area, fill);
        return;
    case FillStyle::Kind::Glass:
        drawGlass(painter, area, fill);
        return;
    }
}
