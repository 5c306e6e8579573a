/*
 * Measures Windows metafiles and converts them to SVG. Each path first checks the bytes: emfFrame
 * walks the EMF records up to EMR_EOF and reads the frame, and placeableBox walks the records that
 * follow the placeable and standard WMF headers and reads the box; both give nothing on damaged
 * input. metafileSize turns the frame or box into pixels at 96 per inch. emfToSvg rewrites the EMF
 * bounds to the frame and then hands the bytes to emf2svg. wmfToSvg opens a libwmf session with a
 * font map, replaces the header's largest record size with the measured one, scans, and then plays
 * into a picture box fixed to the placeable box.
 */
#include "reportpack/render/metafilesvg.h"

#include "reportfile/picturekind.h"

#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wpedantic"
#include <emf2svg.h>
#include <libwmf/api.h>
#include <libwmf/svg.h>
#pragma GCC diagnostic pop

namespace {

// Record type of EMR_EOF, which ends the record walk.
constexpr quint32 emfRecordEof = 14;
constexpr qsizetype emfHeaderMinimum = 88;
constexpr qsizetype placeableHeaderSize = 22;
constexpr qsizetype wmfHeaderSize = 18;
constexpr double pixelsPerInch = 96.0;

// Little-endian reads with no bounds check of their own: the offset plus the value's width must
// lie inside bytes.
quint32 u32(const QByteArray& bytes, qsizetype offset)
{
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

qint32 i32(const QByteArray& bytes, qsizetype offset)
{
    return qFromLittleEndian<qint32>(bytes.constData() + offset);
}

quint16 u16(const QByteArray& bytes, qsizetype offset)
{
    return qFromLittleEndian<quint16>(bytes.constData() + offset);
}

qint16 i16(const QByteArray& bytes, qsizetype offset)
{
    return qFromLittleEndian<qint16>(bytes.constData() + offset);
}

void putI32(QByteArray& bytes, qsizetype offset, qint32 value)
{
    qToLittleEndian<qint32>(value, bytes.data() + offset);
}

// Every record lies inside the bytes and the last one read is EMR_EOF.
bool emfRecordsSound(const QByteArray& bytes)
{
    // The header is itself the first record. Its size at offset 4 must be a multiple of 4, at
    // least emfHeaderMinimum and inside the data.
    const qsizetype headerSize = u32(bytes, 4);
    if (headerSize < emfHeaderMinimum || headerSize % 4 != 0 || headerSize > bytes.size())
        return false;
    qsizetype offset = 0;
    while (bytes.size() - offset >= 8) {
        const quint32 type = u32(bytes, offset);
        const qsizetype size = u32(bytes, offset + 4);
        // Each size must cover at least the 8-byte type and size prefix, be 4-aligned and fit in
        // what is left. Any other size refuses the whole file, so the walk never reads past the
        // end.
        if (size < 8 || size % 4 != 0 || size > bytes.size() - offset)
            return false;
        if (type == emfRecordEof)
            return true;
        // Records after EMR_EOF are never looked at; running out of bytes before it is a failure.
        offset += size;
    }
    return false;
}

struct EmfFrame {
    // rclFrame, in hundredths of a millimetre
    qint64 left, top, right, bottom;
};

std::optional<EmfFrame> emfFrame(const QByteArray& bytes)
{
    // The frame is read only after the walk, which also ensures the header covers offsets 24 to
    // 39.
    if (pictureKind(bytes) != PictureKind::Emf || !emfRecordsSound(bytes))
        return std::nullopt;
    const EmfFrame frame{i32(bytes, 24), i32(bytes, 28), i32(bytes, 32), i32(bytes, 36)};
    // An empty or inverted frame has no size to show and is refused.
    if (frame.right <= frame.left || frame.bottom <= frame.top)
        return std::nullopt;
    return frame;
}

struct PlaceableBox {
    qint32 left, top, right, bottom;
    int unitsPerInch;
};

// Offset of the standard header's largest-record field, counted in 16-bit words; wmfToSvg
// overwrites this field in its copy.
constexpr qsizetype wmfMaxRecordOffset = placeableHeaderSize + 12;

// The size of the largest record in 16-bit words, 0 when a record does not
// lie inside the bytes or no META_EOF ends them.
quint32 wmfLargestRecord(const QByteArray& bytes)
{
    const qsizetype header = placeableHeaderSize;
    const quint16 type = u16(bytes, header);
    // The standard header must have type 1 or 2 and give its own size as 9 words.
    if ((type != 1 && type != 2) || u16(bytes, header + 2) != wmfHeaderSize / 2)
        return 0;
    quint32 largest = 0;
    qsizetype offset = header + wmfHeaderSize;
    while (bytes.size() - offset >= 6) {
        const quint32 words = u32(bytes, offset);
        // Sizes count 16-bit words and include the 6-byte size and function prefix. Fewer than 3
        // words, or more than remain, refuses the file.
        if (words < 3 || qint64(words) * 2 > bytes.size() - offset)
            return 0;
        largest = qMax(largest, words);
        // A function number of 0 is META_EOF; the largest size seen up to and including it is
        // returned.
        if (u16(bytes, offset + 4) == 0)
            return largest;
        offset += qsizetype(words) * 2;
    }
    return 0;
}

std::optional<PlaceableBox> placeableBox(const QByteArray& bytes)
{
    // The box is read only from a WMF whose records all check out; its coordinates are signed
    // 16-bit values.
    if (pictureKind(bytes) != PictureKind::Wmf || wmfLargestRecord(bytes) == 0)
        return std::nullopt;
    const PlaceableBox box{i16(bytes, 6), i16(bytes, 8), i16(bytes, 10), i16(bytes, 12), u16(bytes, 14)};
    // A units-per-inch of 0 would divide by zero in metafileSize and wmfToSvg.
    if (box.right <= box.left || box.bottom <= box.top || box.unitsPerInch == 0)
        return std::nullopt;
    return box;
}

// emf2svg maps rclBounds, the box of what was drawn, onto the picture; the
// picture is its frame, so the bounds are replaced by the frame in reference
// device pixels.
QByteArray withBoundsFromFrame(QByteArray emf, const EmfFrame& frame)
{
    // The reference device size comes in pixels at 72 and 76 and in millimetres at 80 and 84,
    // turned into micrometres. A header of at least 108 bytes gives micrometres at 100 and 104
    // directly, and these replace the converted values.
    const qint32 devicePixelsX = i32(emf, 72);
    const qint32 devicePixelsY = i32(emf, 76);
    double micrometresX = 1000.0 * i32(emf, 80);
    double micrometresY = 1000.0 * i32(emf, 84);
    if (u32(emf, 4) >= 108) {
        micrometresX = i32(emf, 100);
        micrometresY = i32(emf, 104);
    }
    // Without a usable device size the bytes are returned unchanged, and emf2svg keeps the
    // recorded bounds.
    if (devicePixelsX <= 0 || devicePixelsY <= 0 || micrometresX <= 0 || micrometresY <= 0)
        return emf;
    // A frame unit is a hundredth of a millimetre, that is 10 micrometres, so pixels per frame
    // unit are pixels / micrometres × 10. Example: 1920 pixels over 508000 micrometres gives about
    // 0.0378, so a frame 21000 wide becomes about 794 pixels.
    const double scaleX = devicePixelsX / micrometresX * 10.0;
    const double scaleY = devicePixelsY / micrometresY * 10.0;
    // A damaged header may scale beyond the 32-bit coordinates.
    const auto coordinate = [](double value) {
        return qint32(std::clamp(std::round(value), double(std::numeric_limits<qint32>::min()),
                                 double(std::numeric_limits<qint32>::max())));
    };
    // Offsets 8 to 23 hold rclBounds; they are rewritten in the copy taken by value.
    putI32(emf, 8, coordinate(frame.left * scaleX));
    putI32(emf, 12, coordinate(frame.top * scaleY));
    putI32(emf, 16, coordinate(frame.right * scaleX));
    putI32(emf, 20, coordinate(frame.bottom * scaleY));
    return emf;
}

// libwmf measures text with the PostScript base fonts, which it looks for as
// files. The Liberation and DejaVu families are metric stand-ins that the
// project installs anyway.
class WmfFonts {
public:
    WmfFonts()
    {
        // Only folders that exist as directories are kept, and a null pointer ends the list.
        const char* const folders[] = {
            "/usr/share/fonts/truetype/liberation2",
            "/usr/share/fonts/truetype/liberation",
            "/usr/share/fonts/truetype/dejavu",
        };
        for (const char* folder : folders) {
            if (QFileInfo(QString::fromLatin1(folder)).isDir())
                m_folders.push_back(const_cast<char*>(folder));
        }
        m_folders.push_back(nullptr);
        struct Entry {
            const char* postscript;
            const char* file;
        };
        static const Entry entries[] = {
            {"Times-Roman", "LiberationSerif-Regular.ttf"},
            {"Times-Italic", "LiberationSerif-Italic.ttf"},
            {"Times-Bold", "LiberationSerif-Bold.ttf"},
            {"Times-BoldItalic", "LiberationSerif-BoldItalic.ttf"},
            {"Helvetica", "LiberationSans-Regular.ttf"},
            {"Helvetica-Oblique", "LiberationSans-Italic.ttf"},
            {"Helvetica-Bold", "LiberationSans-Bold.ttf"},
            {"Helvetica-BoldOblique", "LiberationSans-BoldItalic.ttf"},
            {"Courier", "LiberationMono-Regular.ttf"},
            {"Courier-Oblique", "LiberationMono-Italic.ttf"},
            {"Courier-Bold", "LiberationMono-Bold.ttf"},
            {"Courier-BoldOblique", "LiberationMono-BoldItalic.ttf"},
            {"Symbol", "DejaVuSans.ttf"},
            {"ZapfDingbats", "DejaVuSans.ttf"},
        };
        for (const Entry& entry : entries)
            m_map.push_back({const_cast<char*>(entry.postscript), const_cast<char*>(entry.file), FT_ENCODING_NONE});
        // An entry of null names ends the mapping table.
        m_map.push_back({nullptr, nullptr, FT_ENCODING_NONE});
    }

    // Both return pointers into the vectors, valid while this object lives. WmfSession keeps one
    // static instance, so the pointers stay valid for every session.
    char** folders() { return m_folders.data(); }
    wmfMapping* map() { return m_map.data(); }

private:
    std::vector<char*> m_folders;
    std::vector<wmfMapping> m_map;
};

// Owns one libwmf session; the library frees all it allocated, the SVG text
// included, when the session is destroyed.
class WmfSession {
public:
    WmfSession()
    {
        // Built once, on first use, and shared by every session.
        static WmfFonts fonts;
        wmfAPI_Options options{};
        options.function = wmf_svg_function;
        options.fontdirs = fonts.folders();
        options.font.ps = fonts.map();
        const unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_FONTDIRS | WMF_OPT_FONTMAP
            | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
        // A failed creation leaves api() null, which wmfToSvg checks.
        if (wmf_api_create(&m_api, flags, &options) != wmf_E_None)
            m_api = nullptr;
    }
    ~WmfSession()
    {
        if (m_api)
            wmf_api_destroy(m_api);
    }
    // Not copyable, since two owners would destroy the same session twice.
    WmfSession(const WmfSession&) = delete;
    WmfSession& operator=(const WmfSession&) = delete;

    wmfAPI* api() const { return m_api; }

private:
    wmfAPI* m_api = nullptr;
};

} // namespace

QSizeF metafileSize(const QByteArray& bytes)
{
    // An EMF is tried first. Its frame is in hundredths of a millimetre, 2540 to the inch.
    // Example: a frame 21000 wide gives 21000 × 96 / 2540 ≈ 793.7 pixels.
    if (const std::optional<EmfFrame> frame = emfFrame(bytes)) {
        const double pixelsPerHundredthMillimetre = pixelsPerInch / 2540.0;
        return QSizeF((frame->right - frame->left) * pixelsPerHundredthMillimetre,
                      (frame->bottom - frame->top) * pixelsPerHundredthMillimetre);
    }
    if (const std::optional<PlaceableBox> box = placeableBox(bytes)) {
        // Example: a box 1440 units wide at 1440 units per inch is 96 pixels wide.
        const double scale = pixelsPerInch / box->unitsPerInch;
        return QSizeF((box->right - box->left) * scale, (box->bottom - box->top) * scale);
    }
    // Neither kind, or damaged bytes: an empty size.
    return {};
}

QByteArray emfToSvg(const QByteArray& emf)
{
    const std::optional<EmfFrame> frame = emfFrame(emf);
    if (!frame)
        return {};
    // The caller's bytes stay untouched; the rewrite works on a copy.
    QByteArray input = withBoundsFromFrame(emf, *frame);
    char emptyNamespace[] = "";
    generatorOptions options{};
    options.nameSpace = emptyNamespace;
    options.svgDelimiter = true;
    options.emfplus = true;
    char* output = nullptr;
    size_t length = 0;
    // The result code is not checked. Whatever emf2svg writes to output is copied and then
    // released with std::free.
    emf2svg(input.data(), size_t(input.size()), &output, &length, &options);
    QByteArray svg;
    if (output) {
        svg = QByteArray(output, qsizetype(length));
        std::free(output);
    }
    return svg;
}

QByteArray wmfToSvg(const QByteArray& wmf)
{
    const std::optional<PlaceableBox> box = placeableBox(wmf);
    if (!box)
        return {};
    // Every return below destroys the session and, with it, what libwmf allocated.
    WmfSession session;
    wmfAPI* api = session.api();
    if (!api)
        return {};
    wmf_svg_t* device = WMF_SVG_GetData(api);
    // The SVG goes to a stream created on this session and is read back by wmf_stream_destroy
    // below.
    device->out = wmf_stream_create(api, nullptr);
    device->flags |= WMF_SVG_INLINE_IMAGES;
    // libwmf allocates the header's largest record size up front; the
    // header is not trusted with that.
    QByteArray input = wmf;
    // The field at wmfMaxRecordOffset in the copy becomes the size that the record walk measured.
    qToLittleEndian<quint32>(wmfLargestRecord(wmf), input.data() + wmfMaxRecordOffset);
    if (wmf_mem_open(api, reinterpret_cast<unsigned char*>(input.data()), long(input.size())) != wmf_E_None)
        return {};
    wmfD_Rect drawn;
    // wmf_scan runs before wmf_play; the drawn box it reports is not used.
    if (wmf_scan(api, 0, &drawn) != wmf_E_None)
        return {};
    // libwmf's device unit is the point; it places the window origin at 0,0.
    // The picture is the placeable box, not the box of what was drawn.
    const double points = 72.0 / box->unitsPerInch;
    // Example: a box 1440 units wide at 1440 units per inch spans 72 points here, while the device
    // width taken from metafileSize is 96 pixels.
    wmfD_Rect picture;
    picture.TL.x = 0;
    picture.TL.y = 0;
    picture.BR.x = float((box->right - box->left) * points);
    picture.BR.y = float((box->bottom - box->top) * points);
    const QSizeF size = metafileSize(wmf);
    device->bbox = picture;
    // Each side is at least 1 pixel, rounded from the size at 96 per inch.
    device->width = unsigned(qMax(1, qRound(size.width())));
    device->height = unsigned(qMax(1, qRound(size.height())));
    if (wmf_play(api, 0, &picture) != wmf_E_None)
        return {};
    char* output = nullptr;
    unsigned long length = 0;
    // Destroying the stream hands back the SVG text, which is copied before the session frees it.
    wmf_stream_destroy(api, device->out, &output, &length);
    device->out = nullptr;
    return output ? QByteArray(output, qsizetype(length)) : QByteArray();
}
