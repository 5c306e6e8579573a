#pragma once

#include <QImage>

// The image in format, an opaque one; pixels with transparency are laid on
// white, the colour of paper, as the image file formats of the exports keep
// no alpha channel.
QImage opaqueImage(const QImage& image, QImage::Format format);
