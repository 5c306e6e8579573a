// Pictures come from prepared report files: any bytes must decode or be
// refused, and draw without reading out of bounds.
#include "reportpack/render/picture.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Metafile texts need fonts, which need a GUI application.
    static std::unique_ptr<QGuiApplication> application = std::make_unique<QGuiApplication>(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const Picture picture = Picture::fromData(bytes);
    QImage image(64, 48, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    PictureDrawing drawing;
    picture.draw(painter, QRectF(0, 0, 64, 48), drawing);
    drawing.options = PictureOption::Transparent | PictureOption::Center;
    picture.draw(painter, QRectF(4, 4, 40, 40), drawing);
    return 0;
}
