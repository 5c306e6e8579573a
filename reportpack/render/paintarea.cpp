/*
 * Bounds painting to what a painter's device can show and keeps rectangle coordinates finite and
 * within a fixed range.
 */
#include "reportpack/render/paintarea.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal limit = 1e7;

qreal sane(qreal value)
{
    return std::isfinite(value) ? std::clamp(value, -limit, limit) : 0;
}

} // namespace

QRectF visiblePaintArea(const QPainter& painter)
{
    // With no device, or with a transform that cannot be inverted (a zero scale, say), the whole
    // ±1e7 square counts as reachable.
    QRectF area(-limit, -limit, 2 * limit, 2 * limit);
    if (const QPaintDevice* device = painter.device()) {
        bool invertible = false;
        const QTransform inverse = painter.combinedTransform().inverted(&invertible);
        if (invertible)
            area = inverse.mapRect(QRectF(0, 0, device->width(), device->height()));
    }
    if (painter.hasClipping())
        area &= painter.clipBoundingRect();
    return area;
}

QRectF saneRect(const QRectF& rect)
{
    const QPointF topLeft(sane(rect.left()), sane(rect.top()));
    const QPointF bottomRight(sane(rect.right()), sane(rect.bottom()));
    // Each corner is clamped before the rectangle is normalised: left 5 and width -10 give corners
    // 5 and -5, which normalise to left -5, width 10.
    return QRectF(topLeft, bottomRight).normalized();
}
