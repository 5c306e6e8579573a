/*
 * Decodes a report picture once and draws it into rectangles. fromData detects the kind and
 * decodes raster kinds with the matching image reader. It converts EMF and WMF to SVG and keeps
 * them as a vector renderer. The decoded Data is immutable and shared between copies. draw places
 * the picture with pictureRect, clips to the target and, for the transparent option, keys the
 * colour out of pixels, rasterising metafiles first.
 */
#include "reportpack/render/picture.h"

#include "reportpack/render/metafilesvg.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

namespace {

// A metafile drawn through a raster image for the transparent colour is
// capped at this many device pixels a side.
constexpr int largestMaskedSide = 4096;

// Qt image reader format names; null for kinds the image reader is not used for, which sends
// fromData to the metafile branch or to failure.
const char* imageFormat(PictureKind kind)
{
    switch (kind) {
    case PictureKind::Bmp: return "bmp";
    case PictureKind::Jpeg: return "jpeg";
    case PictureKind::Png: return "png";
    case PictureKind::Gif: return "gif";
    case PictureKind::Icon: return "ico";
    case PictureKind::Unknown:
    case PictureKind::Emf:
    case PictureKind::Wmf: break;
    }
    return nullptr;
}

QImage decodeImage(const QByteArray& bytes, const char* format)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, format);
    // Only the format implied by the detected kind is tried, so bytes the kind's reader cannot
    // decode give a null image and hence a null picture.
    reader.setDecideFormatFromContent(false);
    return reader.read();
}

// The pixels of color (alpha aside) made fully transparent.
QImage withoutColor(const QImage& image, const QColor& color)
{
    QImage result = image.convertToFormat(QImage::Format_ARGB32);
    // Only RGB is compared, so any pixel of that colour matches whatever its alpha; matched pixels
    // become 0, fully transparent.
    const QRgb key = color.rgb() & RGB_MASK;
    for (int y = 0; y < result.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            if ((line[x] & RGB_MASK) == key)
                line[x] = 0;
        }
    }
    return result;
}

} // namespace

// Exactly one of image and vector is set in a picture that fromData returns, and draw relies on
// this: a null image means the vector renderer exists.
struct Picture::Data {
    PictureKind kind = PictureKind::Unknown;
    QSizeF naturalSize;
    QImage image;
    // render() is not const, but drawing leaves the renderer as it was.
    std::unique_ptr<QSvgRenderer> vector;
};

QRectF pictureRect(const QSizeF& naturalSize, const QRectF& target, const PictureDrawing& drawing)
{
    // Worked examples. Natural 200x100 into target 0,0,100,100 with Stretched and KeepAspectRatio
    // gives 100x50, and Center then moves it to 0,25. Unstretched with scale 0.5 it is 100x50 at
    // the top left. Stretched without KeepAspectRatio returns the target itself, ignoring Center
    // and scale.
    if (naturalSize.isEmpty())
        return {};
    QSizeF size = naturalSize * drawing.scale;
    if (drawing.options.testFlag(PictureOption::Stretched)) {
        if (!drawing.options.testFlag(PictureOption::KeepAspectRatio))
            return target;
        size = naturalSize.scaled(target.size(), Qt::KeepAspectRatio);
    }
    QRectF placed(target.topLeft(), size);
    if (drawing.options.testFlag(PictureOption::Center))
        placed.moveCenter(target.center());
    return placed;
}

Picture::Picture() = default;
Picture::~Picture() = default;
Picture::Picture(const Picture&) = default;
Picture& Picture::operator=(const Picture&) = default;

Picture Picture::fromData(const QByteArray& bytes)
{
    // Every failure below returns a default, null picture; d is set only after the whole decode
    // has succeeded.
    auto data = std::make_shared<Data>();
    data->kind = pictureKind(bytes);
    if (const char* format = imageFormat(data->kind)) {
        data->image = decodeImage(bytes, format);
        if (data->image.isNull())
            return {};
        data->naturalSize = data->image.size();
    } else if (data->kind == PictureKind::Emf || data->kind == PictureKind::Wmf) {
        const QByteArray svg = data->kind == PictureKind::Emf ? emfToSvg(bytes) : wmfToSvg(bytes);
        if (svg.isEmpty())
            return {};
        data->vector = std::make_unique<QSvgRenderer>(svg);
        if (!data->vector->isValid())
            return {};
        // The natural size comes from the metafile's own frame, not from the SVG renderer.
        data->naturalSize = metafileSize(bytes);
    } else {
        return {};
    }
    Picture picture;
    picture.d = std::move(data);
    return picture;
}

bool Picture::isNull() const
{
    return !d;
}

PictureKind Picture::kind() const
{
    return d ? d->kind : PictureKind::Unknown;
}

QSizeF Picture::naturalSize() const
{
    return d ? d->naturalSize : QSizeF();
}

bool Picture::draw(QPainter& painter, const QRectF& target, const PictureDrawing& drawing) const
{
    if (!d)
        return false;
    const QRectF placed = pictureRect(d->naturalSize, target, drawing);
    // A picture that lands on an empty rectangle still counts as drawn.
    if (placed.isEmpty())
        return true;
    const bool transparent = drawing.options.testFlag(PictureOption::Transparent);
    painter.save();
    // This is intersected with any clip already set, and restore() undoes it along with the render
    // hint.
    painter.setClipRect(target, Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, drawing.options.testFlag(PictureOption::HighQuality));
    if (!d->image.isNull()) {
        painter.drawImage(placed, transparent ? withoutColor(d->image, drawing.transparentColor) : d->image);
    } else if (!transparent) {
        d->vector->render(&painter, placed);
    } else {
        // A colour can only be taken out of pixels: the metafile is drawn at
        // the device's resolution first.
        const QSize pixels = painter.deviceTransform()
                                 .mapRect(placed)
                                 .size()
                                 .boundedTo(QSizeF(largestMaskedSide, largestMaskedSide))
                                 .toSize()
                                 .expandedTo(QSize(1, 1));
        QImage image(pixels, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        {
            QPainter imagePainter(&image);
            d->vector->render(&imagePainter, QRectF(QPointF(0, 0), pixels));
        }
        // Smoothing is forced because the rasterised metafile is scaled back onto placed.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(placed, withoutColor(image, drawing.transparentColor));
    }
    painter.restore();
    return true;
}

bool drawPicture(QPainter& painter, const QRectF& target, const QByteArray& bytes, const PictureDrawing& drawing)
{
    // Decodes the bytes anew on every call.
    return Picture::fromData(bytes).draw(painter, target, drawing);
}
