/*
 * Checks drawFrame and drawFill by painting onto a 120x100 canvas with paintedImage from ink.h and
 * measuring the result with its countPixels, inkBox, isInk and isColor. The frame rect spans x 20
 * to 100 and y 20 to 80. Each side is probed in a band that straddles its edge away from the
 * corners. across measures ink thickness and separate lines across a band, and changesAlong counts
 * breaks along a line. Tests cover side selection, per-side width and colour, line styles,
 * corners, shadows, hatched fills, scaling and degenerate widths and rects.
 */
#include "ink.h"

#include "reportpack/render/fill.h"
#include "reportpack/render/framestyle.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr QSize canvas(120, 100);
const QRectF frameRect(20, 20, 80, 60);

QImage frameImage(const FrameStyle& frame, qreal scale = 1)
{
    // scale defaults to 1; the scaling test passes 3, which makes the image three times as large
    // in each direction.
    return paintedImage(canvas, scale, [&](QPainter& painter) { drawFrame(painter, frameRect, frame); });
}

// The tests rely on setLines giving every side the same line; the per-side test overrides the
// lines afterwards.
FrameStyle frameOf(FrameSides sides, FrameLine line = {})
{
    FrameStyle frame;
    frame.typ = sides;
    frame.setLines(line);
    return frame;
}

const FrameSides allSides = FrameSide::ftLeft | FrameSide::ftRight | FrameSide::ftTop | FrameSide::ftBottom;

// Ink pixels along the middle of a side, across a band as wide as the side
// can be thick.
struct SideProbe {
    FrameSide side;
    // For example, the left probe QRect(10, 35, 20, 30) covers x 10 to 29 around the edge at x =
    // 20, and y 35 to 64, clear of the corners at y 20 and 80.
    QRect band; // around the edge, away from the corners
    // True for left and right: the band is then crossed column by column.
    bool vertical;
};

const SideProbe probes[] = {
    {FrameSide::ftLeft, QRect(10, 35, 20, 30), true},
    {FrameSide::ftRight, QRect(90, 35, 20, 30), true},
    {FrameSide::ftTop, QRect(35, 10, 50, 20), false},
    {FrameSide::ftBottom, QRect(35, 70, 50, 20), false},
};

// The thickness of ink across a side: how many rows (or columns) of the band
// hold ink; and how many separate lines they form.
struct Across {
    int thickness = 0;
    int lines = 0;
};

// Steps across the band one pixel strip at a time. A strip holding any ink adds one to thickness,
// and ink that follows no ink starts a new line. A double line of width 2 gives ink, ink, gap,
// ink, ink: thickness 4 and 2 lines.
Across across(const QImage& image, const SideProbe& probe)
{
    Across result;
    bool inside = false;
    const int count = probe.vertical ? probe.band.width() : probe.band.height();
    for (int step = 0; step < count; ++step) {
        const QRect strip = probe.vertical ? QRect(probe.band.left() + step, probe.band.top(), 1, probe.band.height())
                                           : QRect(probe.band.left(), probe.band.top() + step, probe.band.width(), 1);
        const bool ink = countPixels(image, isInk, strip) > 0;
        result.thickness += ink;
        result.lines += ink && !inside;
        inside = ink;
    }
    return result;
}

// Light-dark changes along the middle of a side's line.
int changesAlong(const QImage& image, const SideProbe& probe, int at)
{
    int changes = 0;
    bool previous = false;
    const int count = probe.vertical ? probe.band.height() : probe.band.width();
    for (int step = 0; step < count; ++step) {
        const QPoint point = probe.vertical ? QPoint(at, probe.band.top() + step) : QPoint(probe.band.left() + step, at);
        const bool ink = isInk(image.pixel(point));
        changes += step > 0 && ink != previous;
        previous = ink;
    }
    return changes;
}

} // namespace

TEST(FrameSideTest, EachBitOfTypDrawsItsSide)
{
    // All 16 combinations of the four side bits. With the default line each selected side is
    // exactly one pixel thick, and each unselected side none.
    for (int typ = 0; typ < 16; ++typ) {
        const QImage image = frameImage(frameOf(FrameSides::fromInt(typ)));
        for (const SideProbe& probe : probes) {
            const bool expected = typ & int(probe.side);
            EXPECT_EQ(across(image, probe).thickness, expected ? 1 : 0) << typ << " side " << int(probe.side);
        }
        if (typ == 0) {
            EXPECT_TRUE(inkBox(image).isEmpty());
        } else {
            // Any ink stays within a pixel of the frame rect.
            EXPECT_TRUE(QRectF(frameRect).adjusted(-1, -1, 1, 1).contains(QRectF(inkBox(image))));
        }
    }
}

TEST(FrameSideTest, EachSideHasItsOwnWidthAndColour)
{
    FrameStyle frame = frameOf(allSides);
    // The colours tested below show that 0x0000FF paints red and 0xFF0000 blue: the low byte of a
    // report colour is red.
    frame.leftLine = {0x0000FF, FrameLineStyle::fsSolid, 1};
    frame.topLine = {0x00FF00, FrameLineStyle::fsSolid, 3};
    frame.rightLine = {0xFF0000, FrameLineStyle::fsSolid, 5};
    frame.bottomLine = {0x000000, FrameLineStyle::fsSolid, 2};
    const QImage image = frameImage(frame);
    // Ordered as in probes (left, right, top, bottom) to match the lines set above.
    const QColor colors[] = {Qt::red, Qt::blue, QColor(0, 255, 0), Qt::black};
    const int widths[] = {1, 5, 3, 2};
    for (int index = 0; index < 4; ++index) {
        const SideProbe& probe = probes[index];
        const auto matches = [&](QRgb rgb) { return isColor(rgb, colors[index], 30); };
        const QRect box = inkBox(image, matches, probe.band);
        EXPECT_EQ(probe.vertical ? box.width() : box.height(), widths[index]) << index;
    }
    // Lines are centred on their edges.
    const QRect right = inkBox(image, [](QRgb rgb) { return isColor(rgb, Qt::blue, 30); }, probes[1].band);
    // (left + right + 1) / 2 is the middle of the ink span measured on pixel edges; it must lie
    // within half a pixel of the right edge at x = 100.
    EXPECT_NEAR((right.left() + right.right() + 1) / 2.0, frameRect.right(), 0.5);
}

TEST(FrameStyleTest, StylesBreakTheLineOrDoubleIt)
{
    struct Case {
        FrameLineStyle style;
        int minimumChanges; // along a 30 to 50 pixel stretch of the line
        int maximumChanges;
        int lines;          // across it
        int thickness;      // ink across it, width 2 (double: two lines of 2)
    };
    // Change ranges are loose because the dash pattern's phase along the probed stretch varies by
    // side. Double draws two lines of the given width with a gap between, so its thickness is 4
    // rather than 2.
    const Case cases[] = {
        {FrameLineStyle::fsSolid, 0, 0, 1, 2},       {FrameLineStyle::fsDash, 4, 12, 1, 2},
        {FrameLineStyle::fsDot, 8, 20, 1, 2},        {FrameLineStyle::fsDashDot, 6, 16, 1, 2},
        {FrameLineStyle::fsDashDotDot, 6, 18, 1, 2}, {FrameLineStyle::fsAltDot, 12, 30, 1, 2},
        {FrameLineStyle::fsSquare, 12, 30, 1, 2},    {FrameLineStyle::fsDouble, 0, 0, 2, 4},
    };
    for (const Case& row : cases) {
        const QImage image = frameImage(frameOf(allSides, {reportColorBlack, row.style, 2}));
        for (const SideProbe& probe : probes) {
            const Across result = across(image, probe);
            EXPECT_EQ(result.lines, row.lines) << int(row.style) << " side " << int(probe.side);
            EXPECT_EQ(result.thickness, row.thickness) << int(row.style) << " side " << int(probe.side);
            const qreal edge = probe.side == FrameSide::ftLeft ? frameRect.left()
                             : probe.side == FrameSide::ftRight ? frameRect.right()
                             : probe.side == FrameSide::ftTop ? frameRect.top() : frameRect.bottom();
            // One pixel before the edge lies inside a two-pixel line. For double, two pixels
            // before the edge lies inside one of its two lines, not in the gap centred on the
            // edge.
            const int changes = changesAlong(image, probe, int(edge) - (row.style == FrameLineStyle::fsDouble ? 2 : 1));
            EXPECT_GE(changes, row.minimumChanges) << int(row.style) << " side " << int(probe.side);
            EXPECT_LE(changes, row.maximumChanges) << int(row.style) << " side " << int(probe.side);
        }
    }
}

TEST(FrameCornerTest, SolidAndDoubleCornersCloseSquarely)
{
    for (const FrameLineStyle style : {FrameLineStyle::fsSolid, FrameLineStyle::fsDouble}) {
        const qreal width = 4;
        const QImage image = frameImage(frameOf(allSides, {reportColorBlack, style, width}));
        // A solid line reaches half its width beyond the edge. A double's two lines and gap, each
        // one width, reach 1.5 widths: 2 or 6 pixels for width 4.
        const qreal reach = style == FrameLineStyle::fsDouble ? 1.5 * width : width / 2;
        const QRect outer = QRectF(frameRect).adjusted(-reach, -reach, reach, reach).toRect();
        EXPECT_EQ(inkBox(image), outer) << int(style);
        // The outer corner pixels are ink: no notch where two sides meet.
        for (const QPoint corner : {outer.topLeft(), outer.topRight(), outer.bottomLeft(), outer.bottomRight()})
            EXPECT_TRUE(isInk(image.pixel(corner))) << int(style) << " " << corner.x() << "," << corner.y();
        if (style == FrameLineStyle::fsDouble) {
            // The gap, centred on the edges, runs round the corner too.
            EXPECT_FALSE(isInk(image.pixel(frameRect.topLeft().toPoint())));
            EXPECT_FALSE(isInk(image.pixel(QPoint(int(frameRect.right()) - 1, int(frameRect.bottom()) - 1))));
        }
    }
}

TEST(FrameShadowTest, ShadowLiesRightAndBelowByItsWidth)
{
    // No sides are drawn, so the only colour comes from the shadow. 0x0000FF is red, as in the
    // per-side test.
    FrameStyle frame = frameOf({});
    frame.dropShadow = true;
    frame.shadowWidth = 6;
    frame.shadowColor = 0x0000FF;
    const QImage image = frameImage(frame);
    const QRect shadow = inkBox(image, [](QRgb rgb) { return isColor(rgb, Qt::red, 30); });
    // The shadow's box is the frame rect moved 6 right and 6 down. Only the strips beyond the
    // frame are filled: right x 100 to 105 from y 26, bottom y 80 to 85 from x 26.
    EXPECT_EQ(shadow, QRect(26, 26, 80, 60));
    EXPECT_TRUE(isColor(image.pixel(103, 40), Qt::red));   // right strip
    EXPECT_TRUE(isColor(image.pixel(50, 83), Qt::red));    // bottom strip
    EXPECT_FALSE(isColor(image.pixel(103, 22), Qt::red));  // offset down at the top
    EXPECT_FALSE(isColor(image.pixel(23, 83), Qt::red));   // and right at the left
    EXPECT_FALSE(isColor(image.pixel(50, 50), Qt::red));   // nothing inside
}

TEST(FillTest, BrushStylesHatchTheirWay)
{
    struct Case {
        BrushStyle style;
        bool rows;      // some full rows of ink
        bool columns;   // some full columns of ink
        int diagonals;  // 1: "\" lines, -1: "/" lines, 2: both, 0: none
        bool solid;
    };
    const Case cases[] = {
        {BrushStyle::bsSolid, true, true, 0, true},        {BrushStyle::bsHorizontal, true, false, 0, false},
        {BrushStyle::bsVertical, false, true, 0, false},   {BrushStyle::bsFDiagonal, false, false, 1, false},
        {BrushStyle::bsBDiagonal, false, false, -1, false}, {BrushStyle::bsCross, true, true, 0, false},
        {BrushStyle::bsDiagCross, false, false, 2, false},
    };
    // The frame rect shrunk by 4 on each side, so fill edges do not count as hatch lines.
    const QRect area(24, 24, 72, 52);
    for (const Case& row : cases) {
        const QImage image = paintedImage(canvas, 1, [&](QPainter& painter) { drawFill(painter, frameRect, reportColorBlack, row.style); });
        EXPECT_TRUE(QRectF(frameRect).contains(QRectF(inkBox(image)))) << int(row.style);
        int fullRows = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            fullRows += countPixels(image, isInk, QRect(area.left(), y, area.width(), 1)) == area.width();
        int fullColumns = 0;
        for (int x = area.left(); x <= area.right(); ++x)
            fullColumns += countPixels(image, isInk, QRect(x, area.top(), 1, area.height())) == area.height();
        EXPECT_EQ(fullRows > 0, row.rows) << int(row.style);
        EXPECT_EQ(fullColumns > 0, row.columns) << int(row.style);
        if (!row.solid && (row.rows || row.columns)) {
            // Hatch lines every eight pixels from the rect's corner.
            const auto linesIn = [](int from, int to, int corner) {
                int count = 0;
                for (int at = from; at <= to; ++at)
                    count += (at - corner) % 8 == 0;
                return count;
            };
            if (row.rows) {
                EXPECT_EQ(fullRows, linesIn(area.top(), area.bottom(), int(frameRect.top()))) << int(row.style);
            }
            if (row.columns) {
                EXPECT_EQ(fullColumns, linesIn(area.left(), area.right(), int(frameRect.left()))) << int(row.style);
            }
        }
        // Along a "\" diagonal from an ink pixel the ink goes on, and so on.
        const auto diagonalRun = [&](int dx) {
            for (int y = area.top(); y < area.top() + 8; ++y) {
                for (int x = area.left() + 16; x < area.left() + 24; ++x) {
                    bool all = true;
                    for (int step = 0; step < 16 && all; ++step)
                        all = isInk(image.pixel(x + dx * step, y + step));
                    if (all)
                        return true;
                }
            }
            return false;
        };
        if (!row.solid) {
            EXPECT_EQ(diagonalRun(1), row.diagonals == 1 || row.diagonals == 2) << int(row.style);
            EXPECT_EQ(diagonalRun(-1), row.diagonals == -1 || row.diagonals == 2) << int(row.style);
        }
    }
    // bsClear must paint nothing.
    const QImage clear = paintedImage(canvas, 1, [&](QPainter& painter) { drawFill(painter, frameRect, reportColorBlack, BrushStyle::bsClear); });
    EXPECT_TRUE(inkBox(clear).isEmpty());
}

TEST(FrameScaleTest, WidthsScaleWithTheResolution)
{
    FrameStyle frame = frameOf(allSides, {reportColorBlack, FrameLineStyle::fsDouble, 2});
    const QImage small = frameImage(frame);
    const QImage large = frameImage(frame, 3);
    for (const SideProbe& probe : probes) {
        // The same band in the three-times image, so thickness can be compared with the small
        // image.
        const SideProbe scaled{probe.side, QRect(probe.band.topLeft() * 3, probe.band.size() * 3), probe.vertical};
        EXPECT_EQ(across(large, scaled).thickness, 3 * across(small, probe).thickness) << int(probe.side);
        // Scaling keeps two lines: the gap scales too and does not close.
        EXPECT_EQ(across(large, scaled).lines, 2);
    }
    EXPECT_EQ(inkBox(large), QRect(inkBox(small).topLeft() * 3, inkBox(small).size() * 3));
}

TEST(FrameBadInputTest, HugeWidthsAndRectsPaintWithoutHanging)
{
    const qreal nan = std::numeric_limits<qreal>::quiet_NaN();
    // Zero, negative, tiny, huge and NaN widths go through every line style up to fsSquare, with a
    // shadow of the same width.
    const qreal widths[] = {0, -5, 1e-9, 1e12, nan};
    for (const qreal width : widths) {
        for (int style = 0; style <= int(FrameLineStyle::fsSquare); ++style) {
            FrameStyle frame = frameOf(allSides, {reportColorBlack, FrameLineStyle(style), width});
            frame.dropShadow = true;
            frame.shadowWidth = width;
            paintedImage(canvas, 1, [&](QPainter& painter) {
                // Rects far larger than the canvas, painted before a normal frame. The test only
                // requires that painting returns.
                drawFrame(painter, QRectF(-1e9, -1e9, 3e9, 3e9), frame);
                drawFill(painter, QRectF(-1e9, -1e9, 3e9, 3e9), reportColorBlack, BrushStyle::bsDiagCross);
                drawFrame(painter, frameRect, frame);
            });
        }
    }
    // A hairline is one pixel at any scale.
    const QImage hairline = frameImage(frameOf(allSides, {reportColorBlack, FrameLineStyle::fsSolid, 0}), 3);
    // The left edge lands at x = 60 at this scale, and this band covers x 30 to 89 and y 105 to
    // 194, clear of the corners.
    EXPECT_EQ(across(hairline, SideProbe{FrameSide::ftLeft, QRect(30, 105, 60, 90), true}).thickness, 1);
}
