/*
 * Tests renderPageImage, which paints a report page to a picture at a given resolution, with view
 * options and an optional picture source. Pages come from samplepage or are built in a test with
 * bands and views. Their output is read back with the ink helpers: matched against a stored
 * picture, measured for size, position and colour at chosen points, or checked for exceptions on
 * bad paper. Views filled with broken numbers are only required to render.
 */
#include "ink.h"
#include "samplepage.h"

#include "reportpack/render/pagerenderer.h"

#include <gtest/gtest.h>

namespace {

// The stored reference was painted at this resolution, so a change here alters the picture's size
// and fails the match.
constexpr qreal referenceDotsPerInch = 72;

QString referencePath()
{
    return QStringLiteral(LARKSPUR_TEST_DATA "/reportpack/render/gui/every_view_page.png");
}

// A page point in report units (from the paper's corner) at a resolution.
QPoint at(QPointF point, qreal dotsPerInch)
{
    // Converts from 96 units per inch: (96, 48) at 72 dpi gives (72, 36).
    return (point * dotsPerInch / 96).toPoint();
}

} // namespace

// LARKSPUR_WRITE_REFERENCE=1 writes the reference picture anew.
TEST(PageRendererTest, MatchesTheReferencePicture)
{
    const auto page = samplepage::everyViewPage();
    EXPECT_TRUE(matchesReference(renderPageImage(*page, referenceDotsPerInch, {PageViewOption::PrintableOnly, {}}), referencePath()));
}

TEST(PageRendererTest, ImageHasThePaperSizeAndResolution)
{
    const auto page = samplepage::everyViewPage();
    struct Case {
        qreal dotsPerInch;
        QSize size;
    };
    // The expected sizes fit 100 by 70 mm paper, rounded to whole pixels: 70 mm at 96 dpi is
    // 264.6, so 265.
    const Case cases[] = {{96, {378, 265}}, {48, {189, 132}}, {300, {1181, 827}}};
    for (const Case& row : cases) {
        const QImage image = renderPageImage(*page, row.dotsPerInch);
        EXPECT_EQ(image.size(), row.size) << row.dotsPerInch;
        // dotsPerMeterX times 0.0254 metres per inch gives the resolution stored in the picture
        // back in dots per inch.
        EXPECT_NEAR(image.dotsPerMeterX() * 0.0254, row.dotsPerInch, 0.05);
    }
}

TEST(PageRendererTest, ViewsStandInsideMarginsAndBands)
{
    // A text object at (10, 4) on a band at (0, 20): with 5 mm margins its
    // fill starts at 18.9 + 10 report units across and 18.9 + 24 down.
    TfrxReportPage page;
    page.PaperWidth = 60;
    page.PaperHeight = 40;
    page.LeftMargin = page.TopMargin = 5;
    auto* band = page.CreateChild<TfrxMasterData>(TfrxNaming::Unnamed);
    band->SetBounds(0, 20, 200, 40);
    TfrxMemoView* memo = samplepage::addMemo(*band, QRectF(10, 4, 30, 12), QString());
    // The test looks for this colour as red, so red sits in the low byte of these colour values.
    memo->Color = 0x0000FF;
    const QImage image = renderPageImage(page, 96);
    const QRect red = inkBox(image, [](QRgb rgb) { return isColor(rgb, Qt::red, 30); });
    EXPECT_NEAR(red.left(), 28.9, 1);
    EXPECT_NEAR(red.top(), 42.9, 1);
    EXPECT_NEAR(red.width(), 30, 1);
    EXPECT_NEAR(red.height(), 12, 1);
}

TEST(PageRendererTest, PrintingLeavesOutWhatIsNotPrintable)
{
    const auto page = samplepage::everyViewPage();
    // The 5 mm margins at 96 / 25.4 = 3.77953 units per mm.
    const QPointF area(5 * 3.77953, 5 * 3.77953);
    // Both points lie two units inside a view's corner, so edge smoothing does not reach the
    // sampled pixel.
    const QPoint screenOnly = at(area + QPointF(190 + 2, 30 + 70 + 2), 96);
    const QPoint hidden = at(area + QPointF(290 + 2, 30 + 120 + 2), 96);
    struct Case {
        PageViewOptions options;
        bool screenOnlyDrawn;
    };
    const Case cases[] = {{{}, true}, {PageViewOption::PrintableOnly, false}};
    for (const Case& row : cases) {
        const QImage image = renderPageImage(*page, 96, {row.options, {}});
        EXPECT_EQ(isColor(image.pixel(screenOnly), Qt::yellow, 30), row.screenOnlyDrawn);
        // The hidden view is absent with and without PrintableOnly.
        EXPECT_FALSE(isColor(image.pixel(hidden), Qt::red, 30));
    }
}

TEST(PageRendererTest, BackgroundPictureFollowsItsSwitches)
{
    struct Case {
        bool visible;
        bool printable;
        PageViewOptions options;
        bool drawn;
    };
    // The picture shows only when visible, and then either when it is printable or when output is
    // not limited to printable parts.
    const Case cases[] = {
        {true, true, PageViewOption::PrintableOnly, true},
        {true, false, PageViewOption::PrintableOnly, false},
        {true, false, {}, true},
        {false, true, {}, false},
    };
    for (const Case& row : cases) {
        TfrxReportPage page;
        page.PaperWidth = 20;
        page.PaperHeight = 20;
        page.BackPicture.SetGraphic(QStringLiteral("TPngImage"), samplepage::samplePicture());
        page.BackPictureVisible = row.visible;
        page.BackPicturePrintable = row.printable;
        const QImage image = renderPageImage(page, 96, {row.options, {}});
        // The picture's blue square covers the middle of the paper.
        EXPECT_EQ(isColor(image.pixel(image.width() / 2 + 10, image.height() / 2 - 10), QColor(40, 60, 200), 60), row.drawn)
            << row.visible << row.printable;
    }
}

TEST(PageRendererTest, CachedPicturesComeFromThePictureSource)
{
    TfrxReportPage page;
    page.PaperWidth = 30;
    page.PaperHeight = 30;
    auto* picture = samplepage::addView<TfrxPictureView>(page, 0, 0, 100, 100);
    picture->ImageIndex = 7;
    int asked = -1;
    // Records the index asked for, to prove the view's ImageIndex is passed through unchanged.
    const PictureSource source = [&](int index) {
        asked = index;
        return samplepage::samplePicture();
    };
    const QImage image = renderPageImage(page, 96, {{}, source});
    EXPECT_EQ(asked, 7);
    EXPECT_TRUE(isColor(image.pixel(80, 20), QColor(40, 60, 200), 60));
}

TEST(PageRendererTest, BadPaperIsRefused)
{
    TfrxReportPage page;
    // Zero, negative, huge and NaN widths must each throw std::invalid_argument rather than paint.
    for (const double width : {0.0, -5.0, 1e9, std::numeric_limits<double>::quiet_NaN()}) {
        page.PaperWidth = width;
        EXPECT_THROW(renderPageImage(page, 96), std::invalid_argument) << width;
    }
}

TEST(PageRendererTest, BadNumbersInViewsDrawNothingHarmful)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const QRectF bounds[] = {{nan, 0, 10, 10}, {0, 0, nan, infinity}, {-1e300, -1e300, 2e300, 2e300}, {50, 50, -40, -30}};
    for (const QRectF& rect : bounds) {
        // A fresh page each round, so every bad value is tried on its own against every view type.
        auto page = samplepage::everyViewPage();
        for (TfrxComponent* object : page->AllObjects()) {
            if (auto* view = dynamic_cast<TfrxView*>(object)) {
                view->SetBounds(rect.x(), rect.y(), rect.width(), rect.height());
                view->Frame.SetWidth(rect.width());
            }
            if (auto* memo = dynamic_cast<TfrxMemoView*>(object)) {
                memo->GapX = rect.height();
                memo->LineSpacing = rect.width();
                memo->Rotation = -12345;
            }
            if (auto* barcode = dynamic_cast<TfrxBarCodeView*>(object)) {
                barcode->Zoom = rect.width();
                barcode->BarType = 999;
            }
            if (auto* shape = dynamic_cast<TfrxShapeView*>(object))
                shape->Curve = -7;
        }
        const QImage image = renderPageImage(*page, 48);
        EXPECT_FALSE(image.isNull());
    }
}
