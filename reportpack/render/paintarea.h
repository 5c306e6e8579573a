#pragma once

#include <QRectF>

class QPainter;

// The part of painter units that can reach the device: the device's rect
// mapped back through the painter's transform, cut by its clip. Loops that
// paint repeating things (hatches, dashes, text lines) stop at it, so that a
// huge rectangle costs no more than the device it is painted on.
QRectF visiblePaintArea(const QPainter& painter);

// rect with its numbers made usable: normalised, not finite values as 0 and
// coordinates kept within ±1e7 units (some 2.6 km at 96 per inch).
QRectF saneRect(const QRectF& rect);
