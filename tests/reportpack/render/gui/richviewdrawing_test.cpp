// Painting rich text objects: their document inside the gaps, clipped to
// the object, with fill and frame; and their measured height.

#include "ink.h"

#include "reportfile/richview.h"
#include "reportpack/render/richviewdrawing.h"
#include "reportpack/render/viewdrawing.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Wraps the body in an RTF header whose font table makes f0 Arial and whose colour table makes
// entry 1 pure red, so "\cf1" in a body picks red; "\fs20" sets 20 half-points, that is 10 pt.
std::unique_ptr<TfrxRichView> richView(const QByteArray& body, double width = 200, double height = 40)
{
    auto view = std::make_unique<TfrxRichView>();
    view->SetBounds(0, 0, width, height);
    view->SetRtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}\\f0\\fs20 " + body + "}");
    return view;
}

} // namespace

TEST(RichViewDrawingTest, DocumentIsPaintedInsideTheGapsInItsColours)
{
    const auto view = richView("\\cf1 Red words\\par");
    const QImage image = paintedImage(QSize(240, 60), 2, [&](QPainter& painter) {
        drawView(painter, *view, QRectF(20, 10, 200, 40));
    });
    const QRect red = inkBox(image, [](QRgb rgb) { return isColor(rgb, Qt::red, 120); });
    ASSERT_FALSE(red.isEmpty());
    // Every bound is doubled because the image is painted at scale 2. The red must start at least
    // 2 units inside the left edge 20 and 1 unit below the top 10: (20+2)*2-1 = 43 and (10+1)*2-1
    // = 21, with the -1 allowing for an antialiased edge.
    EXPECT_GE(red.left(), (20 + 2) * 2 - 1);
    EXPECT_GE(red.top(), (10 + 1) * 2 - 1);
    EXPECT_LT(red.bottom(), 50 * 2);
}

TEST(RichViewDrawingTest, TextBeyondTheObjectIsCutOffAndTheFrameDrawn)
{
    QByteArray lines;
    for (int i = 0; i < 20; ++i)
        lines += "line\\par ";
    // Twenty lines cannot fit in an object 30 units high, so all but the first few must be cut off
    // at its bottom edge.
    const auto view = richView(lines, 200, 30);
    view->Frame.Typ = TfrxFrame::AllSides;
    const QImage image = paintedImage(QSize(240, 200), 1, [&](QPainter& painter) {
        drawView(painter, *view, QRectF(20, 10, 200, 30));
    });
    const QRect ink = inkBox(image);
    // The object spans 10..40. One pixel either side is allowed for the frame line, which is drawn
    // across the edge.
    EXPECT_GE(ink.top(), 9);
    EXPECT_LE(ink.bottom(), 41);
    // The measured height covers the whole document at width 200, not the clipped 30, so twenty
    // lines come to more than 200.
    EXPECT_GT(richViewHeight(*view, 200), 20 * 10);
}

TEST(RichViewDrawingTest, ObjectWithoutRtfDrawsOnlyItsFrame)
{
    TfrxRichView view;
    // The content is not RTF and no frame is set, so nothing may be painted, and the measured
    // height is expected to be exactly 2.
    view.RichEdit = "not rtf";
    const QImage image = paintedImage(QSize(100, 60), 1, [&](QPainter& painter) {
        drawView(painter, view, QRectF(10, 10, 80, 40));
    });
    EXPECT_TRUE(inkBox(image).isEmpty());
    EXPECT_DOUBLE_EQ(richViewHeight(view, 80), 2);
}
