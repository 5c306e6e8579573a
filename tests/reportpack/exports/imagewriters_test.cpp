/*
 * Covers the low-level image writers. quantizeColors reduces an image to an indexed palette of at
 * most a given size, writeGif builds GIF files on it, and writeTiff or TiffWriter put several
 * pages with a resolution into one TIFF. Results are checked by reading the files back with Qt.
 * The atomic-write tests check that an unfinished or refused write leaves an earlier file
 * untouched with no leftovers, and that unwritable paths raise FileWriteError naming the path and
 * the system's reason.
 */
#include "platform/atomicfile.h"
#include "reportpack/exports/colorquantizer.h"
#include "reportpack/exports/gifwriter.h"
#include "reportpack/exports/tiffwriter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QSet>
#include <QTemporaryDir>

namespace {

// A page-like picture with a few flat colours.
QImage flatColors(int width, int height)
{
    // White plus a red top-left and a blue bottom-right block give exactly three colours; halves
    // of odd sizes are rounded down.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height / 2, QColor(200, 30, 40));
    painter.fillRect(width / 2, height / 2, width / 2, height / 2, QColor(10, 20, 160));
    return image;
}

// 128 x 128 = 16384 different colours.
QImage manyColors()
{
    QImage image(128, 128, QImage::Format_RGB32);
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x)
            image.setPixel(x, y, qRgb(x * 2, y * 2, (x + y) % 256));
    }
    return image;
}

QSet<QRgb> colorsOf(const QImage& image)
{
    QSet<QRgb> colors;
    // Converting first makes indexed and RGB images compare the same way.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        for (int x = 0; x < rgb.width(); ++x)
            colors.insert(rgb.pixel(x, y));
    }
    return colors;
}

int largestChannelDifference(const QImage& a, const QImage& b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            // Keeps the largest difference in any single channel over all pixels; b must be at
            // least as large as a.
            largest = std::max({largest, qAbs(qRed(p) - qRed(q)), qAbs(qGreen(p) - qGreen(q)), qAbs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}

QByteArray contents(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Only FileWriteError is caught: other exceptions leave the helper and fail the test, and a call
// that throws nothing gives "no error".
std::string messageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const FileWriteError& error) {
        return error.what();
    }
    return "no error";
}

} // namespace

TEST(ColorQuantizerTest, FewColoursStayExact)
{
    const QImage image = flatColors(40, 30);
    const QImage indexed = quantizeColors(image);
    EXPECT_EQ(indexed.format(), QImage::Format_Indexed8);
    // Three colours fit in the palette, so the indexed copy converts back to exactly the source.
    EXPECT_EQ(indexed.colorCount(), 3);
    EXPECT_EQ(indexed.convertToFormat(QImage::Format_RGB32), image);
}

TEST(ColorQuantizerTest, ManyColoursGetAPaletteCloseToThem)
{
    const QImage image = manyColors();
    for (const int maximum : {256, 16, 2}) {
        const QImage indexed = quantizeColors(image, maximum);
        EXPECT_LE(indexed.colorCount(), maximum);
        EXPECT_EQ(indexed.size(), image.size());
        const QImage back = indexed.convertToFormat(QImage::Format_RGB32);
        // The palette holds only colours the pixels use, so as many distinct colours come back as
        // it has entries. With the full 256 entries, no channel may stray more than 24 from the
        // source.
        EXPECT_EQ(colorsOf(back).size(), indexed.colorCount()) << maximum;
        if (maximum == 256) {
            EXPECT_LE(largestChannelDifference(back, image), 24);
        }
    }
}

TEST(ColorQuantizerTest, TransparencyLiesOnWhite)
{
    QImage image(4, 4, QImage::Format_ARGB32);
    // Fully transparent pixels come back white while opaque ones keep their colour; a null image
    // gives a null result rather than an error.
    image.fill(Qt::transparent);
    image.setPixel(0, 0, qRgba(0, 0, 0, 255));
    const QImage back = quantizeColors(image).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(back.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(back.pixel(3, 3), qRgb(255, 255, 255));
    EXPECT_TRUE(quantizeColors(QImage()).isNull());
}

TEST(GifWriterTest, ReadsBackWithQt)
{
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("page.gif"));
    const QImage flat = flatColors(60, 40);
    writeGif(fileName, flat);
    // Few colours survive GIF exactly; the 16384-colour image is reduced to at most 256 colours
    // within the same 24 per channel.
    EXPECT_EQ(QImage(fileName).convertToFormat(QImage::Format_RGB32), flat);

    const QImage many = manyColors();
    writeGif(fileName, many);
    QImageReader reader(fileName);
    EXPECT_EQ(reader.format(), QByteArray("gif"));
    const QImage back = reader.read().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(back.size(), many.size());
    EXPECT_LE(colorsOf(back).size(), 256);
    EXPECT_LE(largestChannelDifference(back, many), 24);
}

TEST(GifWriterTest, RefusesWhatGifCannotHold)
{
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("page.gif"));
    EXPECT_THROW(writeGif(fileName, QImage()), std::invalid_argument);
    // A width of 70000 exceeds the 65535 a GIF dimension field holds, and neither refusal creates
    // the file.
    EXPECT_THROW(writeGif(fileName, QImage(70000, 1, QImage::Format_RGB32)), std::invalid_argument);
    EXPECT_FALSE(QFile::exists(fileName));
}

TEST(TiffWriterTest, PagesGoIntoOneFileWithTheirResolution)
{
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("report.tif"));
    QImage transparent(30, 20, QImage::Format_ARGB32);
    transparent.fill(Qt::transparent);
    const QList<QImage> pages = {flatColors(80, 110), manyColors(), transparent};
    struct Case {
        int dotsPerInch;
        int dotsPerMetre;
    };
    // Dots per metre are dots per inch / 0.0254, rounded: 96 gives 3779.5, so 3780, and 300 gives
    // 11811.
    for (const Case c : {Case{96, 3780}, Case{300, 11811}}) {
        writeTiff(fileName, pages, c.dotsPerInch);
        QImageReader reader(fileName);
        EXPECT_EQ(reader.format(), QByteArray("tiff"));
        ASSERT_EQ(reader.imageCount(), 3);
        for (int page = 0; page < 3; ++page) {
            ASSERT_TRUE(reader.jumpToImage(page));
            const QImage back = reader.read();
            // The transparent third page is written onto white, so only its colours are checked;
            // the other pages must come back pixel for pixel.
            const QImage expected = page == 2 ? QImage(30, 20, QImage::Format_RGB32) : pages[page];
            if (page == 2) {
                EXPECT_EQ(colorsOf(back), QSet<QRgb>{qRgb(255, 255, 255)});
            } else {
                EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), expected) << page;
            }
            EXPECT_EQ(back.dotsPerMeterX(), c.dotsPerMetre) << page;
            EXPECT_EQ(back.dotsPerMeterY(), c.dotsPerMetre) << page;
        }
    }
}

TEST(TiffWriterTest, PagesAreAddedOneByOne)
{
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("report.tif"));
    TiffWriter writer(fileName);
    for (int page = 0; page < 5; ++page)
        writer.addPage(flatColors(50 + page, 70));
    EXPECT_EQ(writer.pageCount(), 5);
    // Pages are held until commit, and before it the target file does not exist.
    EXPECT_FALSE(QFile::exists(fileName));
    writer.commit();
    QImageReader reader(fileName);
    EXPECT_EQ(reader.imageCount(), 5);
    ASSERT_TRUE(reader.jumpToImage(4));
    // The fifth page was 50 + 4 wide, which proves both order and count.
    EXPECT_EQ(reader.read().width(), 54);
}

TEST(AtomicWriteTest, AnUnfinishedWriteLeavesThePreviousFile)
{
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("report.tif"));
    {
        QFile previous(fileName);
        ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
        previous.write("previous");
    }
    {
        // The writer is dropped without commit, so the previous contents stay.
        TiffWriter writer(fileName);
        writer.addPage(flatColors(10, 10));
    }
    EXPECT_EQ(contents(fileName), QByteArray("previous"));
    // Committing with no page is a logic error and adding a null image an invalid argument;
    // neither touches the file.
    EXPECT_THROW(TiffWriter(fileName).commit(), std::logic_error);
    EXPECT_THROW(TiffWriter(fileName).addPage(QImage()), std::invalid_argument);
    EXPECT_EQ(contents(fileName), QByteArray("previous"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("report.tif")});

    // writeGif replaces the file whole, in GIF format whatever the extension, and still leaves
    // only one file in the folder.
    writeGif(fileName, flatColors(10, 10));
    EXPECT_TRUE(contents(fileName).startsWith("GIF89a") || contents(fileName).startsWith("GIF87a"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("report.tif")});
}

TEST(AtomicWriteTest, UnwritablePathsGiveTheFileAndTheReason)
{
    QTemporaryDir folder;
    const QString missing = folder.filePath(QStringLiteral("missing/page.gif"));
    // Passing the folder itself as the file name gives the "Is a directory" reason.
    const QString isFolder = folder.path();
    const QImage page = flatColors(10, 10);
    struct Case {
        std::function<void()> action;
        std::string message;
    };
    const Case cases[] = {
        {[&] { writeGif(missing, page); }, "Cannot write file \"" + missing.toStdString() + "\": No such file or directory"},
        {[&] { writeTiff(missing, {page}); }, "Cannot write file \"" + missing.toStdString() + "\": No such file or directory"},
        {[&] { writeGif(isFolder, page); }, "Cannot write file \"" + isFolder.toStdString() + "\": Is a directory"},
        {[&] { TiffWriter writer(isFolder); }, "Cannot write file \"" + isFolder.toStdString() + "\": Is a directory"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(messageOf(c.action), c.message);
}
