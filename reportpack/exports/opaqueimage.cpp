/*
 * Converts image to format. When it has an alpha channel, it first paints it over a white canvas
 * of the same size and resolution.
 */
#include "reportpack/exports/opaqueimage.h"

#include <QPainter>

QImage opaqueImage(const QImage& image, QImage::Format format)
{
    if (!image.hasAlphaChannel())
        return image.convertToFormat(format);
    QImage result(image.size(), format);
    result.setDotsPerMeterX(image.dotsPerMeterX());
    result.setDotsPerMeterY(image.dotsPerMeterY());
    result.fill(Qt::white);
    QPainter painter(&result);
    painter.drawImage(0, 0, image);
    return result;
}
