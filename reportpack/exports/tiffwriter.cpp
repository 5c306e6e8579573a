/*
 * Writes multipage RGB TIFF files into an AtomicFile through libtiff's client I/O, whose callbacks
 * read, write and seek the file's QIODevice. The constructor opens the TIFF stream. addPage adds
 * one LZW-compressed page per call as a new directory. commit flushes and closes the stream, then
 * commits the file, and writeTiff does all three for a list of images. recordError keeps libtiff's
 * last message in Private::lastError, and fail raises it as FileWriteError.
 */
#include "reportpack/exports/tiffwriter.h"

#include "platform/atomicfile.h"
#include "reportpack/exports/opaqueimage.h"

#include <QIODevice>
#include <QImage>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include <tiffio.h>

namespace {

// The handle is the QIODevice given to TIFFClientOpenExt.
QIODevice* deviceOf(thandle_t handle)
{
    return static_cast<QIODevice*>(handle);
}

tmsize_t readDevice(thandle_t handle, void* buffer, tmsize_t size)
{
    return tmsize_t(deviceOf(handle)->read(static_cast<char*>(buffer), qint64(size)));
}

tmsize_t writeDevice(thandle_t handle, void* buffer, tmsize_t size)
{
    return tmsize_t(deviceOf(handle)->write(static_cast<const char*>(buffer), qint64(size)));
}

// SEEK_SET uses the offset as it is, while SEEK_CUR and SEEK_END add the position or size. A
// negative or failed seek returns -1.
toff_t seekDevice(thandle_t handle, toff_t offset, int whence)
{
    QIODevice* device = deviceOf(handle);
    qint64 position = qint64(offset);
    if (whence == SEEK_CUR)
        position += device->pos();
    else if (whence == SEEK_END)
        position += device->size();
    if (position < 0 || !device->seek(position))
        return toff_t(-1);
    return toff_t(position);
}

// Closing is left to the AtomicFile that owns the device.
int closeDevice(thandle_t)
{
    return 0;
}

toff_t sizeOfDevice(thandle_t handle)
{
    return toff_t(deviceOf(handle)->size());
}

// Returning 0 refuses mapping, so libtiff reads through readDevice instead.
int mapNothing(thandle_t, void**, toff_t*)
{
    return 0;
}

void unmapNothing(thandle_t, void*, toff_t) {}

// Keeps libtiff's last error for the exception text instead of letting it
// print to standard error.
int recordError(TIFF*, void* userData, const char* module, const char* format, va_list arguments)
{
    // The message is cut to 511 bytes, and each error overwrites the one before.
    char text[512];
    std::vsnprintf(text, sizeof text, format, arguments);
    *static_cast<QString*>(userData) = module && *module
        ? QStringLiteral("%1: %2").arg(QString::fromUtf8(module), QString::fromUtf8(text))
        : QString::fromUtf8(text);
    return 1;
}

int ignoreWarning(TIFF*, void*, const char*, const char*, va_list)
{
    return 1;
}

} // namespace

// target owns the AtomicFile and file refers into it. target is declared first, so it exists
// before file is bound. tiff is null once the stream is closed.
struct TiffWriter::Private {
    std::unique_ptr<AtomicFile> target;
    AtomicFile& file;
    int dotsPerInch;
    int pages = 0;
    QString lastError;
    TIFF* tiff = nullptr;

    Private(std::unique_ptr<AtomicFile> atomicFile, int resolution)
        : target(std::move(atomicFile))
        , file(*target)
        , dotsPerInch(resolution)
    {
    }
    // The body runs before the members are destroyed, so libtiff's closing writes still have a
    // device.
    ~Private() { closeTiff(); }

    void closeTiff()
    {
        if (tiff)
            TIFFClose(tiff);
        tiff = nullptr;
    }

    // libtiff's own message is preferred over the fallback.
    [[noreturn]] void fail(const QString& fallback)
    {
        throw FileWriteError(file.fileName(), lastError.isEmpty() ? fallback : lastError);
    }
};

// Delegates with the format the header declares as default.
TiffWriter::TiffWriter(const QString& fileName, int dotsPerInch)
    : TiffWriter(std::make_unique<AtomicFile>(fileName), dotsPerInch)
{
}

TiffWriter::TiffWriter(std::unique_ptr<AtomicFile> file, int dotsPerInch, TiffFormat format)
    : d(std::make_unique<Private>(std::move(file), dotsPerInch))
{
    const QString fileName = d->file.fileName();
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options, recordError, &d->lastError);
    TIFFOpenOptionsSetWarningHandlerExtR(options, ignoreWarning, nullptr);
    const QByteArray name = fileName.toUtf8();
    // "m": no memory mapping, the device is no plain file descriptor.
    d->tiff = TIFFClientOpenExt(name.constData(), format == TiffFormat::Big ? "w8m" : "wm", &d->file.device(), readDevice, writeDevice, seekDevice,
                                closeDevice, sizeOfDevice, mapNothing, unmapNothing, options);
    TIFFOpenOptionsFree(options);
    if (!d->tiff)
        d->fail(QStringLiteral("TIFF could not be started"));
}

TiffWriter::~TiffWriter() = default;

int TiffWriter::pageCount() const
{
    return d->pages;
}

void TiffWriter::addPage(const QImage& page)
{
    if (page.isNull())
        throw std::invalid_argument("TiffWriter::addPage: null image");
    if (!d->tiff)
        throw std::logic_error("TiffWriter::addPage: the writer is finished");
    // RGB888 makes each scanline width * 3 bytes, matching 3 samples of 8 bits.
    const QImage image = opaqueImage(page, QImage::Format_RGB888);
    TIFF* tiff = d->tiff;
    const auto width = uint32_t(image.width());
    const auto height = uint32_t(image.height());
    // The tags are set for every page, since each page is a directory of its own.
    TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    // Strips of about 256 KiB: libtiff's default of 8 KiB makes hundreds of
    // strips a page, each a seek and a write of its own.
    const uint32_t rowsPerStrip = std::max<uint32_t>(1, uint32_t(256 * 1024 / (std::size_t(width) * 3)));
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, std::min(rowsPerStrip, height));
    TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(tiff, TIFFTAG_XRESOLUTION, double(d->dotsPerInch));
    TIFFSetField(tiff, TIFFTAG_YRESOLUTION, double(d->dotsPerInch));
    std::vector<uchar> row(std::size_t(width) * 3);
    for (uint32_t y = 0; y < height; ++y) {
        // libtiff may encode in place, so each row goes through a copy.
        const uchar* line = image.constScanLine(int(y));
        std::copy(line, line + row.size(), row.begin());
        // Rows go from the top in order, as libtiff needs for compressed strips.
        if (TIFFWriteScanline(tiff, row.data(), y, 0) < 0)
            d->fail(QStringLiteral("writing page %1 failed").arg(d->pages + 1));
    }
    // Writing the directory ends the page; the next page's tags start a new one.
    if (!TIFFWriteDirectory(tiff))
        d->fail(QStringLiteral("writing page %1 failed").arg(d->pages + 1));
    // A page is counted only once it is written, so error messages number pages from 1.
    ++d->pages;
}

QString TiffWriter::commit()
{
    // commit needs at least one page. After commit tiff is null, so a second commit or addPage
    // throws logic_error.
    if (d->pages == 0)
        throw std::logic_error("TiffWriter::commit: no page added");
    if (!d->tiff)
        throw std::logic_error("TiffWriter::commit: the writer is finished");
    // Flushing and closing come before committing so that every byte is on the device.
    if (TIFFFlush(d->tiff) != 1)
        d->fail(QStringLiteral("finishing the file failed"));
    d->closeTiff();
    return d->file.commit();
}

// If addPage throws, the writer's destructor closes the stream without committing it.
void writeTiff(const QString& fileName, const QList<QImage>& pages, int dotsPerInch)
{
    TiffWriter writer(fileName, dotsPerInch);
    for (const QImage& page : pages)
        writer.addPage(page);
    writer.commit();
}
