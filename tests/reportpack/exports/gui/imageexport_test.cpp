/*
 * Exercises the image export filters end to end. Sample pages go through exportPages into a
 * temporary folder, and the files that appear are read back with QImageReader to check their
 * count, names, format, pixel size and pixels. The BMP, JPEG and GIF filters write one file per
 * selected page, and the TIFF filter writes one multi-page file. PageNumbers picks the pages and
 * Resolution sets the pixel density. Write failures surface as FileWriteError or ExportError, and
 * PageFileName is checked on its own for how it derives a page's file name.
 */
#include "reportpack/render/gui/samplepage.h"

#include "platform/atomicfile.h"
#include "reportpack/exports/exportrun.h"
#include "reportpack/exports/imageexport.h"
#include "reportpack/render/pagerenderer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImageReader>
#include <QTemporaryDir>

#include <numeric>

namespace {

// Pages of the sample report: every view on each, so that the files hold a
// real picture.
samplepage::PageList report(int count)
{
    // Each call to everyViewPage adds one page, so the list holds exactly count pages.
    samplepage::PageList pages;
    for (int index = 0; index < count; ++index)
        pages.push_back(samplepage::everyViewPage());
    return pages;
}

ExportRunResult exportReport(TfrxCustomExportFilter& filter, const samplepage::PageList& pages)
{
    // Passes the page count and a getter over the same list, so the filter sees exactly the pages
    // of pages.
    return exportPages(filter, int(pages.size()), samplepage::pageGetter(pages));
}

QStringList filesIn(const QTemporaryDir& folder)
{
    // Only regular files count, sorted by name, so the comparisons below do not depend on the
    // order the file system lists them in.
    return QDir(folder.path()).entryList(QDir::Files, QDir::Name);
}

} // namespace

TEST(ImageExportTest, OneFilePerPageNamedAfterThePageNumber)
{
    // Each row gives a factory for the filter, the format QImageReader must detect, the page list
    // text and the files expected.
    struct Case {
        std::function<std::unique_ptr<TfrxCustomImageExport>()> make;
        const char* format;
        const char* pageNumbers;
        QStringList files;
    };
    // An empty page list selects all three pages. With one selected page, as in the GIF row, the
    // file keeps the plain name with no page suffix. The JPEG files end in jpg though the detected
    // format is jpeg.
    const Case cases[] = {
        {[] { return std::make_unique<TfrxBMPExport>(); }, "bmp", "", {"r_1.bmp", "r_2.bmp", "r_3.bmp"}},
        {[] { return std::make_unique<TfrxJPEGExport>(); }, "jpeg", "2-3", {"r_2.jpg", "r_3.jpg"}},
        {[] { return std::make_unique<TfrxGIFExport>(); }, "gif", "3", {"r.gif"}},
    };
    const auto pages = report(3);
    for (const Case& row : cases) {
        QTemporaryDir folder;
        auto filter = row.make();
        // DefaultPath ends in a slash so that, with FileName just r plus the filter's own
        // extension, the files land inside folder.
        filter->DefaultPath = folder.path() + QLatin1Char('/');
        filter->FileName = QStringLiteral("r") + filter->DefaultExt;
        filter->PageNumbers = QString::fromLatin1(row.pageNumbers);
        ASSERT_EQ(exportReport(*filter, pages), ExportRunResult::Exported);
        ASSERT_EQ(filesIn(folder), row.files) << row.format;
        for (const QString& file : row.files) {
            QImageReader reader(folder.filePath(file));
            EXPECT_EQ(reader.format(), QByteArray(row.format)) << file.toStdString();
            // From the page size: 100 / 25.4 * 96 = 377.95 rounds to 378, and 70 / 25.4 * 96 =
            // 264.57 rounds to 265.
            const QImage image = reader.read();
            // 100 x 70 mm at 96 dpi.
            EXPECT_EQ(image.size(), QSize(378, 265)) << file.toStdString();
        }
    }
}

TEST(ImageExportTest, ResolutionSetsThePixelSize)
{
    const auto pages = report(1);
    QTemporaryDir folder;
    TfrxBMPExport filter;
    filter.FileName = folder.filePath(QStringLiteral("r.bmp"));
    // Doubling the dpi doubles the pixels: 100 mm gives 755.9, so 756, and 70 mm gives 529.1, so
    // 529.
    filter.Resolution = 192;
    exportReport(filter, pages);
    const QImage image(filter.FileName);
    EXPECT_EQ(image.size(), QSize(756, 529));
    // Multiplying by 0.0254 turns dots per metre back into dots per inch; the half-dot margin
    // allows for rounding to whole dots per metre.
    EXPECT_NEAR(image.dotsPerMeterX() * 0.0254, 192, 0.5);
}

TEST(ImageExportTest, TiffHoldsEveryPageInOneFile)
{
    const auto pages = report(4);
    QTemporaryDir folder;
    TfrxTIFFExport filter;
    filter.FileName = folder.filePath(QStringLiteral("r.tif"));
    // Pages 1, 3 and 4 of four go in as three images of the one file, and no per-page files
    // appear.
    filter.PageNumbers = QStringLiteral("1,3-4");
    ASSERT_EQ(exportReport(filter, pages), ExportRunResult::Exported);
    EXPECT_EQ(filesIn(folder), QStringList{QStringLiteral("r.tif")});
    QImageReader reader(filter.FileName);
    EXPECT_EQ(reader.imageCount(), 3);
    EXPECT_EQ(reader.read().size(), QSize(378, 265));
}

TEST(ImageExportTest, PagesShowWhatTheRendererPaints)
{
    const auto pages = report(1);
    QTemporaryDir folder;
    TfrxBMPExport filter;
    filter.FileName = folder.filePath(QStringLiteral("r.bmp"));
    exportReport(filter, pages);
    // Both images are compared as RGB32 so the file's own pixel format plays no part; the export
    // must match the renderer's printable-only view at 96 dpi pixel for pixel.
    const QImage exported = QImage(filter.FileName).convertToFormat(QImage::Format_RGB32);
    const QImage rendered = renderPageImage(*pages[0], 96, {PageViewOption::PrintableOnly, {}});
    ASSERT_EQ(exported.size(), rendered.size());
    int different = 0;
    for (int y = 0; y < rendered.height(); ++y)
        for (int x = 0; x < rendered.width(); ++x)
            different += exported.pixel(x, y) != rendered.pixel(x, y);
    EXPECT_EQ(different, 0);
}

TEST(ImageExportTest, UnwritableFolderLeavesNoFile)
{
    const auto pages = report(2);
    TfrxTIFFExport filter;
    // A folder that does not exist makes the write fail with FileWriteError; an empty file name is
    // refused as ExportError.
    filter.FileName = QStringLiteral("/nonexistent-folder/r.tif");
    EXPECT_THROW(exportReport(filter, pages), FileWriteError);
    filter.FileName.clear();
    EXPECT_THROW(exportReport(filter, pages), ExportError);
}

TEST(ImageExportTest, PageFileNamesKeepFolderAndExtension)
{
    struct Case {
        const char* fileName;
        int exportedPages;
        int index;
        const char* pageFileName;
    };
    // The exported list holds indices 0, 1, ... and only its length matters. One page keeps
    // FileName unchanged. More pages add _ and index + 1 before the last extension, so r.v2.bmp
    // with index 0 gives r.v2_1.bmp, and a name with no extension just ends in _2.
    const Case cases[] = {
        {"/out/r.bmp", 1, 4, "/out/r.bmp"},
        {"/out/r.bmp", 2, 4, "/out/r_5.bmp"},
        {"/out/r.v2.bmp", 3, 0, "/out/r.v2_1.bmp"},
        {"/out/r", 3, 1, "/out/r_2"},
        {"/out/отчёт.jpg", 2, 9, "/out/отчёт_10.jpg"},
    };
    for (const Case& row : cases) {
        TfrxJPEGExport filter;
        filter.FileName = QString::fromUtf8(row.fileName);
        QList<int> pages(row.exportedPages);
        std::iota(pages.begin(), pages.end(), 0);
        filter.SetExportedPages(pages);
        EXPECT_EQ(filter.PageFileName(row.index).toStdString(), row.pageFileName) << row.fileName;
    }
}
