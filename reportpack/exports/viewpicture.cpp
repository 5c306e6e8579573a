/*
 * Renders one view into a transparent PNG held in memory, sized from its bounds, margin and scale.
 * viewPicture is the case with no margin and a box at the origin.
 */
#include "reportpack/exports/viewpicture.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QtMath>

#include <cmath>

namespace {

// Larger images are of no use in a document and would take all memory.
constexpr int maximumSide = 10000;

} // namespace

QByteArray viewPictureWithMargin(const TfrxView& view, const QRectF& bounds, qreal margin, const PictureSource& pictures,
                                 qreal scale)
{
    const QSizeF size = bounds.normalized().size();
    // A bad scale or margin, sizes that overflow, or a side longer than maximumSide give an empty
    // array. With a width of 10.2, a margin of 1 and a scale of 2, the image is ceil(12.2 × 2) =
    // 25 pixels wide.
    if (!std::isfinite(scale) || scale <= 0 || !std::isfinite(margin) || margin < 0)
        return QByteArray();
    const QSizeF grown(size.width() + 2 * margin, size.height() + 2 * margin);
    if (!std::isfinite(grown.width()) || !std::isfinite(grown.height()))
        return QByteArray();
    const QSize pixels(qCeil(grown.width() * scale), qCeil(grown.height() * scale));
    if (pixels.isEmpty() || pixels.width() > maximumSide || pixels.height() > maximumSide)
        return QByteArray();
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // At scale 1 this is 3780 dots a metre, about 96 per inch.
    const int dotsPerMetre = qRound(96 * scale / 0.0254);
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    {
        QPainter painter(&image);
        painter.scale(scale, scale);
        // The bounds' normalised top-left moves to (margin, margin), and their sign is kept. The
        // painter is closed before saving, so the drawing is complete.
        drawView(painter, view, bounds.translated(QPointF(margin, margin) - bounds.normalized().topLeft()), pictures);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

QByteArray viewPicture(const TfrxView& view, const QSizeF& size, const PictureSource& pictures, qreal scale)
{
    if (size.width() <= 0 || size.height() <= 0)
        return QByteArray();
    return viewPictureWithMargin(view, QRectF(QPointF(0, 0), size), 0, pictures, scale);
}
