/*
 * Encodes a QImage as a single-frame GIF through giflib, which writes through a callback into an
 * AtomicFile's device. The image is quantized to at most 256 colours, the palette padded to a
 * power of two, then the screen descriptor, image descriptor and each row go out in that order.
 * The file is committed only after giflib has closed the stream and written its trailer, so a
 * throw at any step leaves the old file.
 */
#include "reportpack/exports/gifwriter.h"

#include "platform/atomicfile.h"
#include "reportpack/exports/colorquantizer.h"

#include <QIODevice>
#include <QImage>

#include <gif_lib.h>

#include <memory>
#include <stdexcept>

namespace {

// giflib's output callback: UserData holds the device passed to EGifOpen.
int writeToDevice(GifFileType* gif, const GifByteType* bytes, int length)
{
    auto* device = static_cast<QIODevice*>(gif->UserData);
    return int(device->write(reinterpret_cast<const char*>(bytes), length));
}

int paletteBits(qsizetype colors)
{
    // Smallest exponent, at least 1, whose power of two holds colors: 2 colours give 1 bit, 3 give
    // 2, 200 give 8, and 0 or 1 colour give 1.
    int bits = 1;
    while ((qsizetype(1) << bits) < colors)
        ++bits;
    return bits;
}

// Closes the GIF on every path; giflib frees the handle either way.
class GifHandle {
public:
    explicit GifHandle(GifFileType* gif) : m_gif(gif) {}
    ~GifHandle()
    {
        if (m_gif) {
            int ignored = 0;
            // Reached only when close() was not called, that is after a throw; its error is
            // dropped, as the write has already failed.
            EGifCloseFile(m_gif, &ignored);
        }
    }
    GifHandle(const GifHandle&) = delete;
    GifHandle& operator=(const GifHandle&) = delete;

    GifFileType* get() const { return m_gif; }
    // The error of closing, which writes the trailer; 0 when it went well.
    int close()
    {
        int error = 0;
        const int result = EGifCloseFile(m_gif, &error);
        // Cleared whatever the result, since giflib frees the handle even when closing fails, and
        // the destructor must not close it again.
        m_gif = nullptr;
        // A failure without a reported code still gives a nonzero error.
        return result == GIF_OK ? 0 : (error ? error : E_GIF_ERR_CLOSE_FAILED);
    }

private:
    GifFileType* m_gif;
};

struct ColorMapDeleter {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

QString gifError(int error)
{
    const char* text = GifErrorString(error);
    return text ? QString::fromLatin1(text) : QStringLiteral("GIF error %1").arg(error);
}

} // namespace

void writeGif(const QString& fileName, const QImage& image)
{
    AtomicFile file(fileName);
    writeGif(file, image);
}

QString writeGif(AtomicFile& file, const QImage& image)
{
    const QString fileName = file.fileName();
    if (image.isNull())
        throw std::invalid_argument("writeGif: null image");
    // GIF stores sizes in 16 bits.
    if (image.width() > 65535 || image.height() > 65535)
        throw std::invalid_argument("writeGif: image larger than 65535 pixels");
    QImage indexed = quantizeColors(image, 256);
    const QList<QRgb> palette = indexed.colorTable();
    const int bits = paletteBits(palette.size());

    // Exactly 1 << bits entries, matching the colour resolution given to the screen descriptor;
    // slots beyond the palette are filled with black.
    std::unique_ptr<ColorMapObject, ColorMapDeleter> colorMap(GifMakeMapObject(1 << bits, nullptr));
    if (!colorMap)
        throw FileWriteError(fileName, gifError(E_GIF_ERR_NOT_ENOUGH_MEM));
    for (int index = 0; index < (1 << bits); ++index) {
        const QRgb color = index < palette.size() ? palette[index] : qRgb(0, 0, 0);
        colorMap->Colors[index] = {GifByteType(qRed(color)), GifByteType(qGreen(color)), GifByteType(qBlue(color))};
    }
    int error = 0;
    GifHandle gif(EGifOpen(&file.device(), writeToDevice, &error));
    if (!gif.get())
        throw FileWriteError(fileName, gifError(error));
    // The colour map is global in the screen descriptor; the image descriptor covers the whole
    // screen, not interlaced, with no map of its own.
    if (EGifPutScreenDesc(gif.get(), indexed.width(), indexed.height(), bits, 0, colorMap.get()) != GIF_OK
        || EGifPutImageDesc(gif.get(), 0, 0, indexed.width(), indexed.height(), false, nullptr) != GIF_OK)
        throw FileWriteError(fileName, gifError(gif.get()->Error));
    for (int y = 0; y < indexed.height(); ++y) {
        // Each row of the indexed image is handed over as palette indices.
        if (EGifPutLine(gif.get(), indexed.scanLine(y), indexed.width()) != GIF_OK)
            throw FileWriteError(fileName, gifError(gif.get()->Error));
    }
    if (const int closeError = gif.close())
        throw FileWriteError(fileName, gifError(closeError));
    // Committing last means any failure above leaves an existing file as it was.
    return file.commit();
}
