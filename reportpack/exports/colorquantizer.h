#pragma once

class QImage;

// The image with at most maximumColors colours (2 to 256), as an 8-bit
// indexed image. An image with few enough colours keeps them exactly;
// otherwise the palette comes from a median cut of the colours, weighted by
// how many pixels have them, and each pixel takes the nearest palette colour
// (no dithering, which would speckle the flat areas of report pages).
// Transparent pixels are laid on white first. A null image gives a null image.
QImage quantizeColors(const QImage& image, int maximumColors = 256);
