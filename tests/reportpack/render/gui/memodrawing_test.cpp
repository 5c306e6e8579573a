/*
 * Tests drawMemo by painting text objects onto white pictures and reading back where the dark
 * pixels fall, using the ink helpers for bounding boxes, row runs and pixel counts. Most tests
 * paint one memo into memoRect on a 200 by 120 canvas. They then compare the ink with that rect,
 * its gaps and the font's line height from lineHeightOf. The whole-page painting in paintPage is
 * used three ways: matched against a stored picture, painted at two scales and compared, and
 * written to a PDF whose streams are searched for text operators. measureTextHeight is checked
 * against drawn ink, and hostile rects and sizes only have to yield a picture.
 */
#include "ink.h"

#include "reportpack/render/memodrawing.h"
#include "reportpack/render/qttextmeasurer.h"
#include "reportpack/render/textlayout.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFontMetricsF>
#include <QFile>
#include <QPdfWriter>

#include <limits>

namespace {

// Every test starts from this style and sets only what it checks, so all other fields keep
// MemoStyle's defaults.
MemoStyle plainStyle()
{
    MemoStyle style;
    style.font.name = QStringLiteral("Arial");
    style.font.height = -16;
    return style;
}

// All four sides are switched on and setLines gives them the same colour, style and width.
FrameStyle boxFrame(qreal width = 1, FrameLineStyle lineStyle = FrameLineStyle::fsSolid, ReportColor color = reportColorBlack)
{
    FrameStyle frame;
    frame.typ = FrameSide::ftLeft | FrameSide::ftRight | FrameSide::ftTop | FrameSide::ftBottom;
    frame.setLines(FrameLine{color, lineStyle, width});
    return frame;
}

// A page-like picture with every kind of text object look: a filled title
// with a shadow, a table of cells, justified and centred paragraphs, tags,
// rotated and hatched boxes.
void paintPage(QPainter& painter)
{
    MemoStyle title = plainStyle();
    title.font.height = -22;
    title.font.style = FontStyle::fsBold;
    title.hAlign = HAlign::haCenter;
    title.vAlign = VAlign::vaCenter;
    title.color = 0xF0E0D0;
    FrameStyle titleFrame = boxFrame(2);
    // The shadow is grey, set apart from the black frame and the light fill, so the reference
    // picture records each of them separately.
    titleFrame.dropShadow = true;
    titleFrame.shadowColor = 0x808080;
    drawMemo(painter, QRectF(20, 16, 440, 40), QStringLiteral("Отчёт о продажах · Sales report"), title, titleFrame);

    // Cells are 120 by 22 units from (20, 76); for example row 2, column 1 covers (140, 120) to
    // (260, 142). Neighbouring cells share edges, so their frame lines are drawn over each other.
    const char* cells[][3] = {{"Item", "Quantity", "Price"}, {"Tea", "12", "3,50"}, {"Coffee beans", "4", "11,20"}};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            MemoStyle cell = plainStyle();
            cell.font.height = -13;
            cell.hAlign = column == 0 ? HAlign::haLeft : HAlign::haRight;
            cell.vAlign = VAlign::vaCenter;
            // The header row alone is bold and filled grey; the first column is left aligned and
            // the numbers right aligned.
            if (row == 0) {
                cell.font.style = FontStyle::fsBold;
                cell.color = 0xC0C0C0;
            }
            const QRectF rect(20 + column * 120, 76 + row * 22, 120, 22);
            drawMemo(painter, rect, QString::fromUtf8(cells[row][column]), cell, boxFrame());
        }
    }

    MemoStyle block = plainStyle();
    block.font.height = -13;
    block.hAlign = HAlign::haBlock;
    block.paragraphGap = 16;
    // The "\r\n" starts a second paragraph, so paragraphGap indents two first lines.
    drawMemo(painter, QRectF(20, 150, 220, 120),
             QStringLiteral("Justified text reaches both edges on every line but the last one of each paragraph.\r\n"
                            "A second paragraph starts with its own indent."),
             block, boxFrame(1, FrameLineStyle::fsDash, 0x0000C0));

    MemoStyle tags = plainStyle();
    tags.font.height = -14;
    tags.allowHTMLTags = true;
    tags.hAlign = HAlign::haCenter;
    FrameStyle doubleFrame = boxFrame(1, FrameLineStyle::fsDouble);
    // The unknown tag at the end is kept to show, in the reference picture, that it stays as text.
    drawMemo(painter, QRectF(260, 150, 200, 70),
             QStringLiteral("<b>bold</b>, <i>italic</i>, <u>under</u>, <s>struck</s><br>"
                            "x<sup>2</sup> + H<sub>2</sub>O <font color=\"#C00000\">red</font> <unknown>"),
             tags, doubleFrame);

    MemoStyle rotated = plainStyle();
    rotated.font.height = -13;
    rotated.rotation = 90;
    rotated.hAlign = HAlign::haCenter;
    rotated.vAlign = VAlign::vaCenter;
    drawMemo(painter, QRectF(400, 76, 60, 66), QStringLiteral("Upwards"), rotated, boxFrame(1, FrameLineStyle::fsDot));

    MemoStyle hatched = plainStyle();
    hatched.color = 0x008000;
    hatched.brushStyle = BrushStyle::bsDiagCross;
    hatched.font.height = -13;
    hatched.vAlign = VAlign::vaBottom;
    hatched.hAlign = HAlign::haRight;
    drawMemo(painter, QRectF(260, 230, 200, 40), QStringLiteral("hatched, bottom right"), hatched, boxFrame(3));

    MemoStyle ruled = plainStyle();
    ruled.font.height = -13;
    ruled.underlines = true;
    ruled.font.color = 0x800000;
    // A default FrameStyle with only bottomLine's colour set; no sides are switched on in typ
    // here.
    FrameStyle ruleFrame;
    ruleFrame.bottomLine.color = 0xA0A0A0;
    drawMemo(painter, QRectF(20, 280, 440, 60), QStringLiteral("Ruled lines under every line of a text that wraps onto a second line here."), ruled, ruleFrame);
}

// Covers everything paintPage draws: the widest memo ends at 20 + 440 = 460 and the lowest at 280
// + 60 = 340.
constexpr QSize pageSize(480, 350);

// The PDF's streams, inflated where they are deflated, one after the other.
QByteArray inflatedStreams(const QByteArray& pdf)
{
    QByteArray all;
    for (qsizetype at = pdf.indexOf("stream"); at >= 0; at = pdf.indexOf("stream", at + 1)) {
        qsizetype start = at + 6;
        if (pdf.mid(start, 2) == "\r\n")
            start += 2;
        else if (pdf.mid(start, 1) == "\n")
            start += 1;
        else
            continue; // "endstream"
        // A stream without "endstream" ends the scan rather than taking the rest of the file.
        const qsizetype end = pdf.indexOf("endstream", start);
        if (end < 0)
            break;
        const QByteArray data = pdf.mid(start, end - start);
        // qUncompress wants the zlib data behind a big-endian length hint.
        QByteArray framed("\x00\x10\x00\x00", 4);
        framed += data;
        const QByteArray inflated = qUncompress(framed);
        // qUncompress returns an empty array on data that is not zlib, which is how raw streams
        // are told apart.
        all += inflated.isEmpty() ? data : inflated;
        // Searching on from this stream's end means bytes inside the stream data are not taken for
        // a keyword.
        at = end;
    }
    return all;
}

QString sentenceForBadInput()
{
    // Fifty copies of the line, each ending a paragraph, so the bad-input test lays out many lines
    // and paragraphs.
    return QStringLiteral("Words and more words\r\n").repeated(50);
}

QString referencePath()
{
    // LARKSPUR_TEST_DATA has to be defined as a string literal when compiling, as it is pasted
    // before the path.
    return QStringLiteral(LARKSPUR_TEST_DATA "/reportpack/render/gui/memo_page.png");
}

} // namespace

TEST(MemoPageTest, MatchesTheReferencePicture)
{
    // Painted at scale 1, so the picture is 480 by 350 and must match the stored picture's size
    // exactly.
    EXPECT_TRUE(matchesReference(paintedImage(pageSize, 1, paintPage), referencePath()));
}

namespace {

// The 20-unit margin around memoRect leaves room for ink that leaks outside the rect to show up on
// the canvas.
constexpr QSize canvas(200, 120);
const QRectF memoRect(20, 20, 160, 80);

// No frame is passed, so these pictures hold only the fill and the text.
QImage memoImage(const QString& text, const MemoStyle& style, qreal scale = 1, const QRectF& rect = memoRect)
{
    return paintedImage(canvas, scale, [&](QPainter& painter) { drawMemo(painter, rect, text, style); });
}

// Ascent plus descent with no leading: the height the tests take for one laid-out line before
// lineSpacing.
qreal lineHeightOf(const MemoStyle& style)
{
    const QFontMetricsF metrics(style.font.toQFont());
    return metrics.ascent() + metrics.descent();
}

} // namespace

TEST(MemoAlignTest, TextStandsWhereItsAlignmentSays)
{
    struct Case {
        HAlign hAlign;
        VAlign vAlign;
        bool rightToLeft;
        const char* where; // l c r for x, t m b for y
    };
    // Right-to-left reading swaps left and right. A one-line block-aligned text stands at the
    // left, since its only line is a last line and is not stretched.
    const Case cases[] = {
        {HAlign::haLeft, VAlign::vaTop, false, "lt"},     {HAlign::haRight, VAlign::vaTop, false, "rt"},
        {HAlign::haCenter, VAlign::vaCenter, false, "cm"}, {HAlign::haLeft, VAlign::vaBottom, false, "lb"},
        {HAlign::haBlock, VAlign::vaBottom, false, "lb"},  {HAlign::haRight, VAlign::vaCenter, false, "rm"},
        {HAlign::haLeft, VAlign::vaTop, true, "rt"},       {HAlign::haRight, VAlign::vaTop, true, "lt"},
    };
    for (const Case& row : cases) {
        MemoStyle style = plainStyle();
        style.hAlign = row.hAlign;
        style.vAlign = row.vAlign;
        style.rtlReading = row.rightToLeft;
        style.gapX = 6;
        style.gapY = 4;
        const QRect ink = inkBox(memoImage(QStringLiteral("Text"), style));
        const std::string name = row.where;
        ASSERT_FALSE(ink.isEmpty()) << name;
        EXPECT_TRUE(QRectF(memoRect).contains(QRectF(ink))) << name;
        // With gapX 6 this is 160 - 12 = 148, so each ink box must be under 74 wide; a justified
        // single line stretched across would fail.
        const qreal inner = memoRect.width() - 2 * style.gapX;
        switch (row.where[0]) {
        case 'l': EXPECT_NEAR(ink.left(), memoRect.left() + style.gapX, 2) << name; break;
        // ink.right() + 1 is the first column after the ink, set against the rect's exclusive
        // right edge: 180 - 6 = 174.
        case 'r': EXPECT_NEAR(ink.right() + 1, memoRect.right() - style.gapX, 2) << name; break;
        case 'c': EXPECT_NEAR((ink.left() + ink.right() + 1) / 2.0, memoRect.center().x(), 1.5) << name; break;
        }
        EXPECT_LT(ink.width(), inner / 2) << name;
        // Lines are placed by their font height and LineSpacing, not by ink.
        const qreal textHeight = lineHeightOf(style) + style.lineSpacing;
        // Expected top of the line box: 24 for 't'; the middle minus half the text height for 'm';
        // 100 - 4 - textHeight for 'b'.
        qreal top = memoRect.top() + style.gapY;
        if (row.where[1] == 'm')
            top = memoRect.center().y() - textHeight / 2;
        else if (row.where[1] == 'b')
            top = memoRect.bottom() - style.gapY - textHeight;
        // The ink must lie within the line box and start in its upper half, which rules out a line
        // placed one line off.
        EXPECT_GE(ink.top(), top - 1) << name;
        EXPECT_LE(ink.bottom() + 1, top + lineHeightOf(style) + 1) << name;
        EXPECT_LT(ink.top(), top + lineHeightOf(style) / 2) << name;
    }
}

TEST(MemoAlignTest, BlockLinesReachBothEdgesExceptTheLast)
{
    // Both runs share all checks except the last row's right edge.
    for (const bool lastParaBreak : {false, true}) {
        MemoStyle style = plainStyle();
        style.font.height = -12;
        style.hAlign = HAlign::haBlock;
        style.lastParaBreak = lastParaBreak;
        const QImage image = memoImage(QStringLiteral("one two three four five six seven eight nine ten eleven twelve"), style);
        const QList<QPair<int, int>> rows = inkRows(image);
        ASSERT_GE(rows.size(), 3);
        // Truncated to int, as the ink box edges are whole pixels; the 2-pixel tolerance absorbs
        // the rounding.
        const int innerLeft = int(memoRect.left() + style.gapX);
        const int innerRight = int(memoRect.right() - style.gapX);
        for (int index = 0; index < rows.size(); ++index) {
            // Each band spans the whole width and only the rows of one text line, so each line's
            // ink box is measured alone.
            const QRect ink = inkBox(image, isInk, QRect(0, rows[index].first, image.width(), rows[index].second - rows[index].first + 1));
            EXPECT_NEAR(ink.left(), innerLeft, 2) << index;
            // LastParaBreak: the paragraph goes on, so its last line is full too.
            if (index + 1 < rows.size() || lastParaBreak)
                EXPECT_NEAR(ink.right() + 1, innerRight, 2) << index << " " << lastParaBreak;
            else
                EXPECT_LT(ink.right() + 1, innerRight - 10);
        }
    }
}

TEST(MemoSpacingTest, GapsSpacingAndIndentMoveTheInk)
{
    // Wrapping is off so the text gives exactly two lines, one per paragraph.
    const QString text = QStringLiteral("abc def\r\nghi");
    MemoStyle style = plainStyle();
    style.wordWrap = false;
    const QImage plain = memoImage(text, style);
    const QList<QPair<int, int>> plainRows = inkRows(plain);
    ASSERT_EQ(plainRows.size(), 2);

    MemoStyle gaps = style;
    gaps.gapX = 12;
    gaps.gapY = 9;
    // Shifts of 10 and 8 for gaps of 12 and 9 pin the default gaps at 2 and 1.
    EXPECT_EQ(inkBox(memoImage(text, gaps)).left() - inkBox(plain).left(), 10);
    EXPECT_EQ(inkBox(memoImage(text, gaps)).top() - inkBox(plain).top(), 8);

    MemoStyle spaced = style;
    spaced.lineSpacing = 12;
    const QList<QPair<int, int>> spacedRows = inkRows(memoImage(text, spaced));
    ASSERT_EQ(spacedRows.size(), 2);
    EXPECT_EQ(spacedRows[1].first - spacedRows[0].first, plainRows[1].first - plainRows[0].first + 10);

    MemoStyle wide = style;
    wide.charSpacing = 4;
    // "abc def" has seven characters and so six gaps between them: 6 * 4 = 24 units wider.
    EXPECT_NEAR(inkBox(memoImage(text, wide)).width() - inkBox(plain).width(), 6 * 4, 2);

    MemoStyle indented = style;
    // Both lines start a paragraph, so each must move right by the full 15; the bands come from
    // the unindented picture, as indenting does not move lines down.
    indented.paragraphGap = 15;
    const QImage indentedImage = memoImage(text, indented);
    for (int row = 0; row < 2; ++row) {
        const QRect band(0, plainRows[row].first, canvas.width(), plainRows[row].second - plainRows[row].first + 1);
        EXPECT_EQ(inkBox(indentedImage, isInk, band).left() - inkBox(plain, isInk, band).left(), 15) << row;
    }
}

TEST(MemoWrapTest, WrappedLinesStayInsideTheWidth)
{
    MemoStyle style = plainStyle();
    style.font.height = -13;
    const QString text = QStringLiteral("Wrapping words at the inner width of the box keeps every line inside it");
    const QImage image = memoImage(text, style);
    // At height 13 the sentence cannot fit 148 units on fewer than three lines.
    EXPECT_GE(inkRows(image).size(), 3);
    const QRect ink = inkBox(image);
    EXPECT_GE(ink.left(), memoRect.left() + style.gapX - 1);
    EXPECT_LE(ink.right() + 1, memoRect.right() - style.gapX + 1);
    // Clipping is also turned off so the single long line is not cut at the rect, though the
    // canvas may still cut it.
    style.wordWrap = false;
    style.clipped = false;
    EXPECT_EQ(inkRows(memoImage(text, style)).size(), 1);
}

TEST(MemoMeasureTest, MeasuredHeightEndsWithTheDrawnInk)
{
    const char* const texts[] = {"one line", "first\r\nsecond\r\nthird",
                                 "a text long enough to wrap onto a few lines at this width, with gjpqy descenders"};
    for (const qreal spacing : {0.0, 2.0, 6.0}) {
        for (const char* text : texts) {
            MemoStyle style = plainStyle();
            style.lineSpacing = spacing;
            const QString source = QString::fromUtf8(text);
            const qreal height = measureTextHeight(source, style, memoRect.width());
            // The rect is 400 high so vertical placement and clipping at the rect's bottom leave
            // the text alone.
            const QImage image = memoImage(source, style, 1, QRectF(memoRect.topLeft(), QSizeF(memoRect.width(), 400)));
            const QRect ink = inkBox(image, isInk, QRect(0, 0, canvas.width(), 1000));
            // The measured height includes the bottom gap and the last line's spacing. Taking both
            // off leaves where the last line's box ends; with spacing 6, that is top + height -
            // gapY - 6.
            const qreal textBottom = memoRect.top() + height - style.gapY - spacing;
            // The ink ends within the last line: below its middle, above its end.
            EXPECT_LE(ink.bottom() + 1, textBottom + 1) << text << " " << spacing;
            EXPECT_GT(ink.bottom() + 1, textBottom - lineHeightOf(style) / 2) << text << " " << spacing;
        }
    }
}

TEST(MemoRotationTest, QuarterTurnsRunTheTextAlongTheHeight)
{
    struct Case {
        int rotation;
        HAlign hAlign;
        char end; // where the text's start lies: 'b' bottom, 't' top, 'l' left, 'r' right
    };
    // The expectations make 450 act as 90 and -90 as 270, so rotations are taken modulo a full
    // turn. A left-aligned text turned by 180 starts at the right.
    const Case cases[] = {
        {90, HAlign::haLeft, 'b'}, {90, HAlign::haRight, 't'}, {270, HAlign::haLeft, 't'},
        {270, HAlign::haRight, 'b'}, {180, HAlign::haLeft, 'r'}, {450, HAlign::haLeft, 'b'}, {-90, HAlign::haLeft, 't'},
    };
    // A tall, narrow box, so text turned a quarter turn fits along the height but not across it.
    const QRectF tall(80, 5, 40, 110);
    for (const Case& row : cases) {
        MemoStyle style = plainStyle();
        style.rotation = row.rotation;
        style.hAlign = row.hAlign;
        style.vAlign = VAlign::vaCenter;
        const QRect ink = inkBox(memoImage(QStringLiteral("Upwards"), style, 1, tall));
        ASSERT_FALSE(ink.isEmpty()) << row.rotation;
        EXPECT_TRUE(tall.contains(QRectF(ink))) << row.rotation;
        // Text run along the height is more than twice as tall as it is wide; the 180 case stays
        // horizontal and is skipped.
        if (row.rotation % 180 != 0) {
            EXPECT_GT(ink.height(), 2 * ink.width()) << row.rotation;
        }
        switch (row.end) {
        // gapX is measured along the height for quarter turns, as the text's own horizontal runs
        // that way once turned.
        case 'b': EXPECT_NEAR(ink.bottom() + 1, tall.bottom() - style.gapX, 2) << row.rotation; break;
        case 't': EXPECT_NEAR(ink.top(), tall.top() + style.gapX, 2) << row.rotation; break;
        case 'r': EXPECT_NEAR(ink.right() + 1, tall.right() - style.gapX, 2) << row.rotation; break;
        }
    }
    // The text's first letter, a tall "U", lies at the start: rotated by 90
    // it is at the bottom, so ink there is wide across and short along.
    MemoStyle style = plainStyle();
    // At 45 degrees the word's ink climbs as it goes, so its box is more than one and a half line
    // heights tall.
    style.rotation = 45;
    const QRect slanted = inkBox(memoImage(QStringLiteral("Slanted"), style));
    EXPECT_GT(slanted.height(), lineHeightOf(style) * 1.5);
}

TEST(MemoClipTest, ClippedTextStopsAtTheRect)
{
    // The line is far longer than 50 units and wrapping is off, so only clipping keeps it inside.
    const QRectF small(40, 40, 50, 20);
    MemoStyle style = plainStyle();
    style.wordWrap = false;
    const QString text = QStringLiteral("A line much longer than the box");
    const QRect clipped = inkBox(memoImage(text, style, 1, small));
    EXPECT_TRUE(small.contains(QRectF(clipped)));
    EXPECT_GE(clipped.right() + 1, small.right() - 1);
    style.clipped = false;
    // Unclipped, the ink runs at least 20 units past the rect's right edge.
    EXPECT_GT(inkBox(memoImage(text, style, 1, small)).right(), small.right() + 20);
}

TEST(MemoTagsTest, TagsChangeWeightColourAndPosition)
{
    MemoStyle style = plainStyle();
    style.allowHTMLTags = true;
    // A grey threshold of 100, darker than isInk's 160, counts mostly glyph cores, so the bold
    // count has to grow by at least a quarter.
    const auto darkPixels = [&](const QString& text) { return countPixels(memoImage(text, style), [](QRgb rgb) { return qGray(rgb) < 100; }); };
    EXPECT_GT(darkPixels(QStringLiteral("<b>Weight</b>")), darkPixels(QStringLiteral("Weight")) * 5 / 4);
    const QColor red(0xC0, 0, 0);
    // Upper and lower case hex, quoted and unquoted values and upper case tag names must all give
    // red ink.
    for (const char* text : {"<font color=\"#C00000\">Red</font>", "<font color=\"#c00000\">Red</font> black",
                             "<FONT COLOR=#C00000>Red</FONT>"}) {
        const QImage image = memoImage(QString::fromUtf8(text), style);
        EXPECT_GT(countPixels(image, [&](QRgb rgb) { return isColor(rgb, red); }), 20) << text;
    }
    // A named colour value is accepted as well as a hex one.
    EXPECT_GT(countPixels(memoImage(QStringLiteral("<font color=clRed>Red</font>"), style),
                          [](QRgb rgb) { return isColor(rgb, Qt::red); }), 20);
    // Superscript ink sits higher than the base line's, subscript lower.
    // The base "xx" stands where it stands alone; what follows is the rest.
    const QRect alone = inkBox(memoImage(QStringLiteral("xx"), style));
    // The split column is where "xx" alone ends, so the left box is the base text and the right
    // box the superscript or subscript.
    const auto halves = [&](const QString& text) {
        const QImage image = memoImage(text, style);
        const int middle = alone.right() + 1;
        return std::pair(inkBox(image, isInk, QRect(0, 0, middle, canvas.height())),
                         inkBox(image, isInk, QRect(middle, 0, canvas.width() - middle, canvas.height())));
    };
    const auto [baseOfSup, sup] = halves(QStringLiteral("xx<sup>xx</sup>"));
    EXPECT_LT(sup.top(), baseOfSup.top());
    EXPECT_LT(sup.bottom(), baseOfSup.bottom() - 2);
    const auto [baseOfSub, sub] = halves(QStringLiteral("xx<sub>xx</sub>"));
    EXPECT_GT(sub.bottom(), baseOfSub.bottom() + 1);
    // An unknown tag is text, so it takes room; a known one does not.
    const int plainWidth = inkBox(memoImage(QStringLiteral("ab"), style)).width();
    // Known tags take no room, so "a<i></i>b" is exactly as wide as "ab"; an unknown tag and tags
    // with parsing off add ink of their own.
    EXPECT_EQ(inkBox(memoImage(QStringLiteral("a<i></i>b"), style)).width(), plainWidth);
    EXPECT_GT(inkBox(memoImage(QStringLiteral("a<q>b"), style)).width(), plainWidth + 10);
    style.allowHTMLTags = false;
    EXPECT_GT(inkBox(memoImage(QStringLiteral("a<i></i>b"), style)).width(), plainWidth + 10);
}

TEST(MemoUnderlinesTest, EveryLineGetsARuleAcrossTheWidth)
{
    MemoStyle style = plainStyle();
    style.underlines = true;
    style.font.color = 0xFF0000; // blue text, black rules
    FrameStyle frame;
    const QImage image = paintedImage(canvas, 1, [&](QPainter& painter) {
        drawMemo(painter, memoRect, QStringLiteral("one\r\ntwo\r\nthree"), style, frame);
    });
    // Low blue as well as low grey keeps the blue text out, so only the black rules match.
    const auto black = [](QRgb rgb) { return qGray(rgb) < 60 && qBlue(rgb) < 60; };
    int rules = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QRect row(int(memoRect.left() + style.gapX), y, int(memoRect.width() - 2 * style.gapX), 1);
        // A row counts as a rule when all but one pixel across the inner width is black. Three
        // lines therefore need exactly three such rows, and a rule two rows thick would count
        // twice.
        rules += countPixels(image, black, row) >= row.width() - 1;
    }
    EXPECT_EQ(rules, 3);
}

TEST(MemoFillTest, ColourFillsAndClearDoesNot)
{
    MemoStyle style = plainStyle();
    style.color = 0x00FFFF; // yellow
    const QImage filled = memoImage(QString(), style);
    const auto yellow = [](QRgb rgb) { return isColor(rgb, Qt::yellow, 10); };
    // The fill covers exactly memoRect, 20 to 180 across and 20 to 100 down, with no frame or text
    // to widen it.
    EXPECT_EQ(inkBox(filled, yellow), memoRect.toRect());
    style.brushStyle = BrushStyle::bsClear;
    EXPECT_EQ(countPixels(memoImage(QString(), style), yellow), 0);
    style.brushStyle = BrushStyle::bsSolid;
    // With no colour nothing at all is drawn, not even with a solid brush.
    style.color = reportColorNone;
    EXPECT_EQ(countPixels(memoImage(QString(), style), [](QRgb rgb) { return rgb != qRgb(255, 255, 255); }), 0);
}

TEST(MemoScaleTest, PaintingAt288DotsPerInchIsThe96PictureScaled)
{
    const QImage small = paintedImage(pageSize, 1, paintPage);
    // The 3x picture is smoothed down to 480 by 350 so the two can be compared pixel by pixel.
    const QImage large = paintedImage(pageSize, 3, paintPage).scaled(small.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    int different = 0;
    qint64 sum = 0;
    for (int y = 0; y < small.height(); ++y) {
        for (int x = 0; x < small.width(); ++x) {
            const int difference = std::abs(qGray(small.pixel(x, y)) - qGray(large.pixel(x, y)));
            sum += difference;
            different += difference > 128;
        }
    }
    const int pixels = small.width() * small.height();
    // Under one pixel in 200 may differ by more than 128 grey levels: fewer than 840 of the
    // 168000.
    EXPECT_LT(different, pixels / 200);
    // Edges differ everywhere by antialiasing (a one-pixel line against a
    // three-pixel one smoothed down), by a few grey levels on average.
    EXPECT_LT(double(sum) / pixels, 12.0);
    // The ink boxes agree to a pixel.
    const QRect smallInk = inkBox(small);
    // This box comes from the unscaled 3x picture, so its edges are divided by 3 before comparing.
    const QRect largeInk = inkBox(paintedImage(pageSize, 3, paintPage));
    EXPECT_NEAR(largeInk.left() / 3.0, smallInk.left(), 1);
    EXPECT_NEAR(largeInk.top() / 3.0, smallInk.top(), 1);
    EXPECT_NEAR((largeInk.right() + 1) / 3.0, smallInk.right() + 1, 1);
    EXPECT_NEAR((largeInk.bottom() + 1) / 3.0, smallInk.bottom() + 1, 1);
}

TEST(MemoPdfTest, TextStaysTextInAPdf)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(300);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        // Scaling by 300/96 lets paintPage keep working in units at 96 per inch on the 300 dpi
        // writer.
        painter.scale(300.0 / 96, 300.0 / 96);
        paintPage(painter);
    }
    const QByteArray pdf = buffer.data();
    // Text drawn as text embeds a font with a map back to Unicode and shows
    // its glyphs with text operators; text drawn as paths has neither.
    EXPECT_TRUE(pdf.contains("/ToUnicode"));
    EXPECT_TRUE(pdf.contains("/FontFile2"));
    const QByteArray streams = inflatedStreams(pdf);
    EXPECT_TRUE(streams.contains("Tj") || streams.contains("TJ"));
    // The maps know the Cyrillic letters of the title ("О" is U+041E).
    EXPECT_TRUE(streams.contains("041E") || streams.contains("041e"));
}

TEST(MemoBadInputTest, HugeAndBrokenRectsPaintWithoutHanging)
{
    const qreal nan = std::numeric_limits<qreal>::quiet_NaN();
    // Huge, far off, negative, NaN and empty rects. A hang or crash would fail the run; the only
    // check is that a picture comes back.
    const QRectF rects[] = {QRectF(0, 0, 1e12, 1e12), QRectF(-1e9, -1e9, 2e9, 2e9), QRectF(50, 50, -40, -30),
                            QRectF(nan, nan, nan, nan), QRectF(10, 10, 0, 0)};
    MemoStyle style = plainStyle();
    style.color = 0xFF0000;
    style.brushStyle = BrushStyle::bsDiagCross;
    style.underlines = true;
    style.rotation = 33;
    style.hAlign = HAlign::haBlock;
    // A frame a billion units wide and a vast shadow on top of a rotated, justified, hatched and
    // ruled memo, to push the sizes through every drawing path.
    FrameStyle frame = boxFrame(1e9, FrameLineStyle::fsDashDot);
    frame.dropShadow = true;
    frame.shadowWidth = 1e30;
    for (const QRectF& rect : rects) {
        const QImage image = paintedImage(canvas, 1, [&](QPainter& painter) {
            drawMemo(painter, rect, sentenceForBadInput(), style, frame);
        });
        EXPECT_FALSE(image.isNull());
    }
}
