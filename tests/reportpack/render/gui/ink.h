#pragma once

// Looking at painted pictures: where the ink is.

#include <gtest/gtest.h>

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

// Compares a painted picture with its reference file: ok when the sizes are
// equal and few pixels (under one in 200) differ clearly, as glyph edges
// differ between font engine versions. With LARKSPUR_WRITE_REFERENCE set the
// picture first becomes the reference.
inline ::testing::AssertionResult matchesReference(const QImage& image, const QString& referencePath)
{
    if (qEnvironmentVariableIsSet("LARKSPUR_WRITE_REFERENCE"))
        image.save(referencePath);
    QImage reference(referencePath);
    if (reference.isNull())
        return ::testing::AssertionFailure() << "no reference picture " << referencePath.toStdString();
    reference = reference.convertToFormat(QImage::Format_RGB32);
    if (reference.size() != image.size())
        return ::testing::AssertionFailure() << "size differs from " << referencePath.toStdString();
    int different = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            different += !isColor(image.pixel(x, y), reference.pixel(x, y), 150);
    }
    if (different >= image.width() * image.height() / 200)
        return ::testing::AssertionFailure() << different << " pixels differ from " << referencePath.toStdString();
    return ::testing::AssertionSuccess();
}
