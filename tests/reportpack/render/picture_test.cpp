/*
 * Checks picture handling: detecting the kind from the bytes, the natural size, placement in a
 * target, drawing, and rejecting damaged input. fixtures encodes the same red/white halves as BMP,
 * PNG, JPEG, ICO, a hand-written GIF and the two metafile fixtures, with a per-channel tolerance
 * only for lossy JPEG. Drawing tests paint on a green canvas, so any pixel still green marks a
 * place where nothing was drawn. A false return from drawPicture must leave the canvas untouched.
 */
#include "reportpack/render/metafilefixtures.h"
#include "reportpack/render/metafilesvg.h"
#include "reportpack/render/picture.h"
#include "reportfile/picturekind.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace {

// 40 x 20 pixels: red left half, white right half.
QImage halves()
{
    // Only the left 20 columns are painted red. The rest keeps the white fill.
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(0, 0, 20, 20, Qt::red);
    return image;
}

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Qt reads GIF but does not write it: one colour table of two entries and
// the pixel codes as uncompressed LZW, a clear code before every pixel.
QByteArray gif(const QImage& image)
{
    // Writes the header and logical screen size, a global table flag of 0x80 (a size field of 0
    // means 2 entries), the two colours, and an image descriptor with no local table.
    QByteArray bytes("GIF89a");
    const auto u16 = [&](int value) {
        bytes.append(char(value & 0xff));
        bytes.append(char(value >> 8));
    };
    u16(image.width());
    u16(image.height());
    bytes.append("\x80\x00\x00", 3);              // global table of 2 colours
    bytes.append("\xff\x00\x00\xff\xff\xff", 6); // red, white
    bytes.append(',');
    u16(0);
    u16(0);
    u16(image.width());
    u16(image.height());
    bytes.append('\0');
    // With minimum code size 2, codes 0 to 3 are colours, 4 is clear and 5 is end, at 3 bits each.
    // A clear before every pixel stops the decoder from adding table entries, so the width stays
    // at 3 bits.
    bytes.append('\2'); // minimum code size: codes are 3 bits, clear = 4
    QByteArray data;
    quint32 accumulator = 0;
    int bits = 0;
    const auto code = [&](int value) {
        // Codes are packed least significant bit first, and each whole byte is moved out as soon
        // as 8 bits are ready.
        accumulator |= quint32(value) << bits;
        bits += 3;
        while (bits >= 8) {
            data.append(char(accumulator & 0xff));
            accumulator >>= 8;
            bits -= 8;
        }
    };
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            code(4);
            code(image.pixel(x, y) == qRgb(255, 0, 0) ? 0 : 1);
        }
    }
    code(5); // end of information
    // The final partial byte is written with its upper bits zero.
    if (bits > 0)
        data.append(char(accumulator & 0xff));
    // Data goes out in sub-blocks of at most 255 bytes, each led by its length. A zero-length
    // block ends the data and ';' ends the file.
    for (qsizetype offset = 0; offset < data.size(); offset += 255) {
        const QByteArray block = data.mid(offset, 255);
        bytes.append(char(block.size()));
        bytes.append(block);
    }
    bytes.append('\0');
    bytes.append(';');
    return bytes;
}

struct Fixture {
    const char* name;
    PictureKind kind;
    QByteArray bytes;
    QSizeF naturalSize;
    int tolerance; // per colour channel; JPEG is lossy
};

std::vector<Fixture> fixtures()
{
    const QImage image = halves();
    // The metafiles' natural size is 100 x 50. The EMF frame of 2646 x 1323 hundredths of a
    // millimetre is 26.46 / 25.4 * 96 ≈ 100 pixels wide. The WMF spans 100 x 50 units at 96 per
    // inch.
    return {
        {"bmp", PictureKind::Bmp, encoded(image, "BMP"), QSizeF(40, 20), 0},
        {"png", PictureKind::Png, encoded(image, "PNG"), QSizeF(40, 20), 0},
        {"jpeg", PictureKind::Jpeg, encoded(image, "JPEG"), QSizeF(40, 20), 40},
        {"gif", PictureKind::Gif, gif(image), QSizeF(40, 20), 0},
        {"ico", PictureKind::Icon, encoded(image, "ICO"), QSizeF(40, 20), 0},
        {"emf", PictureKind::Emf, metafilefixtures::emf(), QSizeF(100, 50), 0},
        {"wmf", PictureKind::Wmf, metafilefixtures::wmf(), QSizeF(100, 50), 0},
    };
}

QImage canvas(int width, int height, QColor color = Qt::green)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

bool near(QRgb actual, QColor expected, int tolerance)
{
    return qAbs(qRed(actual) - expected.red()) <= tolerance && qAbs(qGreen(actual) - expected.green()) <= tolerance
        && qAbs(qBlue(actual) - expected.blue()) <= tolerance;
}

std::string describe(QRgb rgb)
{
    return QColor(rgb).name().toStdString();
}

} // namespace

TEST(PictureKindTest, RecognisesEachKindFromItsSignature)
{
    for (const Fixture& fixture : fixtures())
        EXPECT_EQ(pictureKind(fixture.bytes), fixture.kind) << fixture.name;
}

TEST(PictureKindTest, OtherBytesAreUnknown)
{
    // A WMF without its 22-byte placeable header must not be recognised. The other cases are cut
    // signatures, a wrong GIF version, an icon header announcing no images, SVG text and zeros.
    QByteArray plainWmf = metafilefixtures::wmf().mid(22); // without the placeable header
    const QByteArray cases[] = {
        QByteArray(),
        QByteArray("BM"),
        QByteArray("\x89PNG", 4),
        QByteArray("GIF90a and more bytes"),
        QByteArray("\0\0\1\0\0\0 no images in this icon", 28),
        plainWmf,
        QByteArray("<svg xmlns='http://www.w3.org/2000/svg'/>"),
        QByteArray(100, '\0'),
    };
    for (const QByteArray& bytes : cases)
        EXPECT_EQ(pictureKind(bytes), PictureKind::Unknown) << bytes.toHex().left(40).toStdString();
}

TEST(PictureDecodeTest, NaturalSizeIsPixelsOrTheMetafileFrame)
{
    for (const Fixture& fixture : fixtures()) {
        const Picture picture = Picture::fromData(fixture.bytes);
        ASSERT_FALSE(picture.isNull()) << fixture.name;
        EXPECT_EQ(picture.kind(), fixture.kind) << fixture.name;
        EXPECT_NEAR(picture.naturalSize().width(), fixture.naturalSize.width(), 0.05) << fixture.name;
        EXPECT_NEAR(picture.naturalSize().height(), fixture.naturalSize.height(), 0.05) << fixture.name;
    }
}

TEST(PictureLayoutTest, PlacesThePictureAsTheOptionsSay)
{
    using enum PictureOption;
    struct Case {
        PictureOptions options;
        qreal scale;
        QRectF expected;
    };
    const QRectF target(10, 10, 200, 200);
    // The natural size is 100 x 50 in a 200 x 200 target at (10, 10). Keeping the aspect ratio
    // scales by min(2, 4) = 2, giving 200 x 100, centred at y = 10 + 100 / 2 = 60. Unstretched and
    // centred gives x = 10 + 50 = 60 and y = 10 + 75 = 85. At scale 3 the picture is 300 x 150, so
    // x = 10 - 50 = -40. KeepAspectRatio alone changes nothing.
    const Case cases[] = {
        {Stretched, 1, target},
        {Stretched | Center, 1, target},
        {Stretched | KeepAspectRatio, 1, QRectF(10, 10, 200, 100)},
        {Stretched | KeepAspectRatio | Center, 1, QRectF(10, 60, 200, 100)},
        {{}, 1, QRectF(10, 10, 100, 50)},
        {KeepAspectRatio, 1, QRectF(10, 10, 100, 50)},
        {Center, 1, QRectF(60, 85, 100, 50)},
        {{}, 3, QRectF(10, 10, 300, 150)},
        {Center, 3, QRectF(-40, 35, 300, 150)},
    };
    for (const Case& c : cases) {
        PictureDrawing drawing;
        drawing.options = c.options;
        drawing.scale = c.scale;
        EXPECT_EQ(pictureRect(QSizeF(100, 50), target, drawing), c.expected) << c.options.toInt() << " x" << c.scale;
    }
    // An empty natural size gives a null rectangle.
    EXPECT_TRUE(pictureRect(QSizeF(), target, PictureDrawing()).isNull());
}

TEST(PictureDrawTest, EachKindFillsTheTargetStretched)
{
    for (const Fixture& fixture : fixtures()) {
        QImage image = canvas(220, 120);
        QPainter painter(&image);
        PictureDrawing drawing;
        drawing.options = PictureOption::Stretched;
        ASSERT_TRUE(drawPicture(painter, QRectF(10, 10, 200, 100), fixture.bytes, drawing)) << fixture.name;
        painter.end();
        struct Probe {
            int x, y;
            QColor expected;
        };
        // The target spans x 10..210 and y 10..110, so its middle is x = 110. Left probes inside
        // it must be red, right ones white, and any outside it green.
        const Probe probes[] = {
            {5, 60, Qt::green},   {60, 5, Qt::green},  {60, 60, Qt::red},  {100, 100, Qt::red},
            {160, 60, Qt::white}, {200, 20, Qt::white}, {215, 60, Qt::green}, {160, 115, Qt::green},
        };
        for (const Probe& probe : probes) {
            const QRgb actual = image.pixel(probe.x, probe.y);
            EXPECT_TRUE(near(actual, probe.expected, fixture.tolerance))
                << fixture.name << " at " << probe.x << "," << probe.y << ": " << describe(actual);
        }
    }
}

TEST(PictureDrawTest, KeepAspectRatioCentredLeavesBandsAboveAndBelow)
{
    for (const Fixture& fixture : fixtures()) {
        QImage image = canvas(200, 200);
        QPainter painter(&image);
        PictureDrawing drawing;
        drawing.options = PictureOption::Stretched | PictureOption::KeepAspectRatio | PictureOption::Center;
        ASSERT_TRUE(drawPicture(painter, QRectF(0, 0, 200, 200), fixture.bytes, drawing)) << fixture.name;
        painter.end();
        // The picture is twice as wide as high: 200 x 100 from y = 50.
        EXPECT_EQ(image.pixel(50, 40), qRgb(0, 255, 0)) << fixture.name;
        EXPECT_TRUE(near(image.pixel(50, 60), Qt::red, fixture.tolerance)) << fixture.name;
        EXPECT_TRUE(near(image.pixel(150, 140), Qt::white, fixture.tolerance)) << fixture.name;
        EXPECT_EQ(image.pixel(150, 160), qRgb(0, 255, 0)) << fixture.name;
    }
}

TEST(PictureDrawTest, TransparentColorIsNotDrawn)
{
    for (const Fixture& fixture : fixtures()) {
        // Only lossless pictures are tried here.
        if (fixture.tolerance > 0)
            continue; // a lossy picture has no exact colour to take out
        QImage image = canvas(200, 100);
        QPainter painter(&image);
        PictureDrawing drawing;
        drawing.options = PictureOption::Stretched | PictureOption::Transparent;
        drawing.transparentColor = Qt::white;
        ASSERT_TRUE(drawPicture(painter, QRectF(0, 0, 200, 100), fixture.bytes, drawing)) << fixture.name;
        painter.end();
        // The white half is skipped, so green shows through where it would be.
        EXPECT_EQ(image.pixel(50, 50), qRgb(255, 0, 0)) << fixture.name << ": " << describe(image.pixel(50, 50));
        EXPECT_EQ(image.pixel(150, 50), qRgb(0, 255, 0)) << fixture.name << ": " << describe(image.pixel(150, 50));
    }
}

TEST(PictureDrawTest, NaturalSizeIsClippedToTheTarget)
{
    for (const Fixture& fixture : fixtures()) {
        QImage image = canvas(200, 100);
        QPainter painter(&image);
        PictureDrawing drawing;
        drawing.options = {};
        // At scale 2 a raster is 80 x 40 and a metafile 200 x 100, both larger than the 30 x 30
        // target. Their red left half covers (20, 20), while everything past 30 must stay green.
        drawing.scale = 2;
        const QRectF target(0, 0, 30, 30);
        ASSERT_TRUE(drawPicture(painter, target, fixture.bytes, drawing)) << fixture.name;
        painter.end();
        EXPECT_TRUE(near(image.pixel(20, 20), Qt::red, fixture.tolerance)) << fixture.name;
        EXPECT_EQ(image.pixel(35, 20), qRgb(0, 255, 0)) << fixture.name;
        EXPECT_EQ(image.pixel(20, 35), qRgb(0, 255, 0)) << fixture.name;
    }
}

TEST(PictureBadBytesTest, DamagedPicturesDrawNothing)
{
    QByteArray emfRecordTooLong = metafilefixtures::emf();
    // The size field of the first record after the 108-byte header is set to 4000, past the end of
    // the data.
    qToLittleEndian<quint32>(4000, emfRecordTooLong.data() + 108 + 4);
    QByteArray emfWithoutEof = metafilefixtures::emf();
    // The last 20 bytes are the EMR_EOF record.
    emfWithoutEof.chop(20);
    QByteArray emfEmptyFrame = metafilefixtures::emf();
    // Offset 32 is the right edge of rclFrame. Setting it to 0 leaves a frame with no width.
    qToLittleEndian<qint32>(0, emfEmptyFrame.data() + 32);
    QByteArray wmfRecordOfNoSize = metafilefixtures::wmf();
    // 22 placeable bytes plus the 18-byte header puts the first record's size in words at offset
    // 40.
    qToLittleEndian<quint32>(0, wmfRecordOfNoSize.data() + 40);
    QByteArray wmfWithoutUnits = metafilefixtures::wmf();
    // Offset 14 of the placeable header holds the units per inch.
    qToLittleEndian<quint16>(0, wmfWithoutUnits.data() + 14);
    QByteArray pngGarbage("\x89PNG\r\n\x1a\n", 8);
    pngGarbage.append(200, 'x');
    QByteArray bmpGarbage("BM");
    bmpGarbage.append(200, '\x7f');
    const std::pair<const char*, QByteArray> cases[] = {
        {"empty", QByteArray()},
        {"text", QByteArray("not a picture at all")},
        {"emf record beyond the end", emfRecordTooLong},
        {"emf without EMR_EOF", emfWithoutEof},
        {"emf with an empty frame", emfEmptyFrame},
        {"wmf record of size 0", wmfRecordOfNoSize},
        {"wmf without units per inch", wmfWithoutUnits},
        {"png signature and garbage", pngGarbage},
        {"bmp signature and garbage", bmpGarbage},
    };
    for (const auto& [name, bytes] : cases) {
        QImage image = canvas(50, 50);
        const QImage before = image;
        QPainter painter(&image);
        EXPECT_FALSE(drawPicture(painter, QRectF(0, 0, 50, 50), bytes)) << name;
        painter.end();
        // The canvas must equal the copy taken before painting, pixel for pixel.
        EXPECT_EQ(image, before) << name;
        EXPECT_TRUE(Picture::fromData(bytes).isNull()) << name;
        EXPECT_TRUE(metafileSize(bytes).isEmpty()) << name;
    }
}

TEST(PictureBadBytesTest, HeaderSizesAreNotTrusted)
{
    // A largest-record size of 4 GiB in the header is what libwmf would
    // allocate; the records themselves are what counts.
    QByteArray wmf = metafilefixtures::wmf();
    // Offset 12 of the standard header, which follows the 22-byte placeable one, holds the largest
    // record size. It is set to nearly 4 GiB.
    qToLittleEndian<quint32>(0xFFFFFFF0u, wmf.data() + 22 + 12);
    QImage image = canvas(100, 50);
    QPainter painter(&image);
    PictureDrawing drawing;
    drawing.options = PictureOption::Stretched;
    EXPECT_TRUE(drawPicture(painter, QRectF(0, 0, 100, 50), wmf, drawing));
    painter.end();
    EXPECT_EQ(image.pixel(25, 25), qRgb(255, 0, 0));
}

TEST(PictureBadBytesTest, EveryTruncationIsSurvived)
{
    for (const Fixture& fixture : fixtures()) {
        // Prefixes are tried every 7 bytes from 0. A prefix may still draw something; only one
        // that returns false must leave the canvas as it was.
        for (qsizetype length = 0; length < fixture.bytes.size(); length += 7) {
            QImage image = canvas(20, 20);
            QPainter painter(&image);
            const bool drawn = drawPicture(painter, QRectF(0, 0, 20, 20), fixture.bytes.left(length));
            painter.end();
            if (!drawn) {
                EXPECT_EQ(image, canvas(20, 20)) << fixture.name << " cut at " << length;
            }
        }
    }
}

TEST(PictureBadBytesTest, NullPictureReportsFalse)
{
    // A default-constructed Picture has no data: it is null, of unknown kind and has an empty
    // size, so draw returns false.
    const Picture picture;
    QImage image = canvas(10, 10);
    QPainter painter(&image);
    EXPECT_TRUE(picture.isNull());
    EXPECT_EQ(picture.kind(), PictureKind::Unknown);
    EXPECT_TRUE(picture.naturalSize().isEmpty());
    EXPECT_FALSE(picture.draw(painter, QRectF(0, 0, 10, 10)));
}
