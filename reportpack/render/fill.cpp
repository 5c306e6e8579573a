#include "reportpack/render/fill.h"

#include "reportpack/render/paintarea.h"

#include <QColor>
#include <QPainter>
#include <QPen>

#include <cmath>

namespace {

constexpr qreal hatchStep = 8;

// Lines of one family of a hatch: x + slope·y = c for every c a step apart,
// within area, from rect's corner on.
void drawHatchLines(QPainter& painter, const QRectF& rect, const QRectF& area, int slope)
{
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
    const qreal cMin = std::min({dxLeft + slope * dyTop, dxLeft + slope * dyBottom});
    const qreal cMax = std::max({dxRight + slope * dyTop, dxRight + slope * dyBottom});
    for (qreal c = std::ceil(cMin / hatchStep) * hatchStep; c <= cMax; c += hatchStep)
        painter.drawLine(lineAt(c + 0.5));
}

void drawHorizontalLines(QPainter& painter, const QRectF& rect, const QRectF& area)
{
    const qreal first = std::ceil((area.top() - rect.top()) / hatchStep) * hatchStep;
    for (qreal y = rect.top() + first; y <= area.bottom(); y += hatchStep)
        painter.drawLine(QLineF(area.left(), y + 0.5, area.right(), y + 0.5));
}

} // namespace

void drawFill(QPainter& painter, const QRectF& rect, ReportColor color, BrushStyle style)
{
    const QColor fillColor = reportColorToQColor(color);
    const QRectF area = saneRect(rect);
    if (style == BrushStyle::bsClear || fillColor.alpha() == 0 || area.isEmpty())
        return;
    if (style == BrushStyle::bsSolid) {
        painter.fillRect(area, fillColor);
        return;
    }
    const QRectF visible = area & visiblePaintArea(painter);
    if (visible.isEmpty())
        return;
    painter.save();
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
