/*
 * Checks the preview's geometry and memory pieces without any widgets: where PreviewPageLayout
 * places pages and which pages it finds at a point or inside an area, how PageImageCache keeps
 * recent images within a byte limit, and the page order printOrder gives for copies. kA4 and
 * kLandscape are A4 in pixels at 96 per inch, upright and turned on its side.
 */
#include "reportpack/preview/pageimagecache.h"
#include "reportpack/preview/pagelayout.h"
#include "reportpack/preview/pageprinter.h"

#include <gtest/gtest.h>

namespace {

const QSizeF kA4(794, 1123);
const QSizeF kLandscape(1123, 794);

} // namespace

TEST(PreviewPageLayoutTest, StacksPagesWithGapsAndCentresNarrowerOnes)
{
    const PreviewPageLayout layout({kA4, kLandscape, kA4}, 0.5);
    const double gap = PreviewPageLayout::kGap;
    EXPECT_EQ(layout.count(), 3);
    // At zoom 0.5, A4 is 397 x 561.5 and landscape is 561.5 x 397. The widest page is 561.5, so
    // the A4 page is centred: its left is gap + 82.25.
    EXPECT_EQ(layout.pageRect(0), QRectF(gap + (561.5 - 397) / 2, gap, 397, 561.5));
    EXPECT_EQ(layout.pageRect(1), QRectF(gap, gap + 561.5 + gap, 561.5, 397));
    // Height is a gap above, between each pair of pages and below (4 gaps), plus 561.5 + 397 +
    // 561.5.
    EXPECT_EQ(layout.areaSize(), QSizeF(561.5 + 2 * gap, 4 * gap + 2 * 561.5 + 397));
    EXPECT_TRUE(layout.pageRect(3).isNull());
    EXPECT_TRUE(layout.pageRect(-1).isNull());
}

TEST(PreviewPageLayoutTest, FindsPagesAtPointsAndInTheVisibleArea)
{
    // 20000 pages check that lookups hold at large counts. A y of 1e12 lies past the end and gives
    // the last page, 19999.
    const PreviewPageLayout layout(std::vector<QSizeF>(20000, kA4), 1);
    const double step = kA4.height() + PreviewPageLayout::kGap;
    const struct {
        double y;
        int page;
    } rows[] = {{0, 0}, {20, 0}, {step + 20, 1}, {step * 12345 + 500, 12345}, {1e12, 19999}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.y);
        EXPECT_EQ(layout.pageAtY(row.y), row.page);
    }
    EXPECT_EQ(layout.pageAt(QPointF(100, step * 7 + 100)), 7);
    // x = 2 falls in the left gap, before the page starts at kGap, so it hits no page.
    EXPECT_EQ(layout.pageAt(QPointF(2, step * 7 + 100)), -1) << "the gap left of the page";
    // The rect starts 1000 into page 100, which is 1123 high, and reaches 1600, past page 100's
    // end and the gap, so page 101 is included.
    EXPECT_EQ(layout.pagesIn(QRectF(0, step * 100 + 1000, 800, 600)), (QList<int>{100, 101}));
    EXPECT_TRUE(PreviewPageLayout({}, 1).pagesIn(QRectF(0, 0, 100, 100)).isEmpty());
}

TEST(PreviewPageLayoutTest, TwoColumnsPutPairsSideBySide)
{
    const PreviewPageLayout layout({kA4, kA4, kA4}, 1, 2);
    const double gap = PreviewPageLayout::kGap;
    EXPECT_EQ(layout.pageRect(1).left(), gap + kA4.width() + gap);
    EXPECT_EQ(layout.pageRect(1).top(), layout.pageRect(0).top());
    EXPECT_EQ(layout.pageRect(2).top(), gap + kA4.height() + gap);
    EXPECT_EQ(layout.pagesIn(QRectF(0, 0, 2000, 50)), (QList<int>{0, 1}));
    // The y is one gap past the top of the second row, so it falls inside page 2.
    EXPECT_EQ(layout.pageAtY(gap + kA4.height() + 2 * gap), 2);
}

TEST(PageImageCacheTest, KeepsTheMostRecentImagesWithinItsBytes)
{
    // 100 x 100 pixels at 4 bytes each. A limit of 100000 holds two images (80000); a third would
    // make 120000.
    const QImage page(100, 100, QImage::Format_RGB32); // 40,000 bytes
    PageImageCache cache(100000);
    for (int index = 0; index < 5; ++index)
        cache.insert(index, page);
    EXPECT_EQ(cache.count(), 2);
    EXPECT_LE(cache.bytes(), 100000);
    EXPECT_TRUE(cache.contains(4));
    EXPECT_TRUE(cache.contains(3));
    // find refreshes recency, so the next insert evicts 4 instead of 3.
    EXPECT_FALSE(cache.find(3).isNull()); // 3 is now the most recent
    cache.insert(5, page);
    EXPECT_TRUE(cache.contains(3));
    EXPECT_FALSE(cache.contains(4));
    // One image larger than the limit still stays: it is the one on screen.
    cache.insert(6, QImage(400, 400, QImage::Format_RGB32));
    EXPECT_EQ(cache.count(), 1);
    // Room for the next image is made before it is drawn.
    cache.setByteLimit(100000);
    cache.insert(7, page);
    cache.insert(8, page);
    // 7 and 8 use 80000; another 40000 would exceed 100000, so the least recent, 7, is dropped.
    cache.makeRoom(40000);
    EXPECT_EQ(cache.count(), 1);
    EXPECT_TRUE(cache.contains(8));
    cache.clear();
    EXPECT_EQ(cache.bytes(), 0);
}

TEST(PrintOrderTest, CopiesRepeatTheRunOrEachPage)
{
    const struct {
        int copies;
        bool collate;
        QList<int> order;
    } cases[] = {
        {1, true, {0, 2, 3}},
        {2, true, {0, 2, 3, 0, 2, 3}},
        {2, false, {0, 0, 2, 2, 3, 3}},
        {0, false, {0, 2, 3}},
    };
    // Collated copies repeat the whole run, uncollated copies repeat each page, and 0 copies
    // prints once. Both 2-copy cases share one trace label.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.copies);
        EXPECT_EQ(printOrder({0, 2, 3}, c.copies, c.collate), c.order);
    }
}
