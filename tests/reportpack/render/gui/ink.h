#pragma once

// Looking at painted pictures: where the ink is.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>

#include <functional>

// A white picture of size at 96 per inch times scale, painted by paint with
// the painter scaled so that it works in units at 96 per inch.
inline QImage paintedImage(QSize size, qreal scale, const std::function<void(QPainter&)>& paint)
{
    QImage image(QSize(qRound(size.width() * scale), qRound(size.height() * scale)), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(scale, scale);
    paint(painter);
    painter.end();
    return image;
}

inline bool isInk(QRgb rgb)
{
    return qGray(rgb) < 160;
}

// Pixels of the given colour, within a tolerance for antialiasing.
inline bool isColor(QRgb rgb, QColor color, int tolerance = 60)
{
    return std::abs(qRed(rgb) - color.red()) + std::abs(qGreen(rgb) - color.green()) + std::abs(qBlue(rgb) - color.blue()) <= tolerance;
}

// The bounding box of the pixels that match, within area (all the image
// when empty); an empty rect when none.
inline QRect inkBox(const QImage& image, const std::function<bool(QRgb)>& matches = isInk, QRect area = {})
{
    if (area.isEmpty())
        area = image.rect();
    area &= image.rect();
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
            if (matches(line[x]))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

inline int countPixels(const QImage& image, const std::function<bool(QRgb)>& matches, QRect area = {})
{
    if (area.isEmpty())
        area = image.rect();
    area &= image.rect();
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            count += matches(image.pixel(x, y));
    }
    return count;
}

// Rows (from top to bottom) that hold ink, as runs [first, last].
inline QList<QPair<int, int>> inkRows(const QImage& image, QRect area = {})
{
    if (area.isEmpty())
        area = image.rect();
    QList<QPair<int, int>> runs;
    bool inside = false;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        bool any = false;
        for (int x = area.left(); x <= area.right() && !any; ++x)
            any = isInk(image.pixel(x, y));
        if (any && !inside)
            runs.append({y, y});
        if (any)
            runs.back().second = y;
        inside = any;
    }
    return runs;
}
