// The rich-text layout: where paragraphs, lines, tables and pictures of a
// read document are placed, and that it paints.

#include "platform/richtext/richtextlayout.h"
#include "platform/richtext/rtfreader.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>

namespace {

// A failed read is reported without stopping the test, and the document is still returned so later
// checks can run.
RichTextDocument read(const QByteArray& rtf)
{
    RichTextDocument document;
    EXPECT_TRUE(RtfReader::read(rtf, document));
    return document;
}

// A missing fixture fails the test with its name; readAll on the unopened file then gives empty
// bytes.
QByteArray fixture(const char* name)
{
    QFile file(QStringLiteral(LARKSPUR_TEST_DATA "/platform/data/rtf/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// Draw items of one body item, in drawItems order. A paragraph wrapped over several lines gives
// one item per line, which the wrap test counts.
std::vector<RichTextDrawItem> itemsOf(const RichTextBodyLayout& layout, int itemNo)
{
    std::vector<RichTextDrawItem> found;
    for (const RichTextDrawItem& item : layout.drawItems())
        if (item.ItemNo == itemNo)
            found.push_back(item);
    return found;
}

} // namespace

TEST(RichTextLayoutTest, ParagraphsFollowEachOtherDownThePage)
{
    const RichTextDocument document = read("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 First\\par\\sb240 Second\\par}");
    RichTextLayout layout(document);
    // The width is in pixels. At 720 neither paragraph wraps, so each gives exactly one draw item.
    layout.format(720);
    const auto& items = layout.body().drawItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].ItemNo, 0);
    EXPECT_EQ(items[1].ItemNo, 1);
    // The first paragraph has no space before it, so it starts at 0. The height bounds fit one
    // line of \fs20, which is 10 points.
    EXPECT_DOUBLE_EQ(items[0].Top, 0);
    EXPECT_GT(items[0].Height, 10);
    EXPECT_LT(items[0].Height, 20);
    // Space before of 240 twips is 16 pixels.
    EXPECT_NEAR(items[1].Top, items[0].Height + 16, 0.01);
    // The layout's height ends at the bottom of the last line; nothing is added below it.
    EXPECT_NEAR(layout.height(), items[1].Top + items[1].Height, 0.01);
    EXPECT_GT(items[0].Width, 20);
}

TEST(RichTextLayoutTest, AlignmentAndIndentsPlaceTheLine)
{
    const RichTextDocument document = read(
        "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\pard\\qr Right\\par\\pard\\qc Centre\\par\\pard\\li1440 Indented\\par}");
    RichTextLayout layout(document);
    layout.format(720);
    const auto& items = layout.body().drawItems();
    ASSERT_EQ(items.size(), 3u);
    // \qr puts the right edge at 720 and \qc puts the middle at 360. \li1440 indents by 1440
    // twips, one inch, which is 96 pixels.
    EXPECT_NEAR(items[0].Left + items[0].Width, 720, 1);
    EXPECT_NEAR(items[1].Left + items[1].Width / 2, 360, 1);
    EXPECT_NEAR(items[2].Left, 96, 0.01);
}

TEST(RichTextLayoutTest, WordsWrapAtTheWidthUnlessWrappingIsOff)
{
    const RichTextDocument document = read(
        "{\\rtf1{\\fonttbl{\\f0 Arial;}}one two three four five six seven eight nine ten eleven twelve\\par}");
    RichTextLayout layout(document);
    // At 100 pixels the twelve words take more than two lines, each lower than the one before.
    layout.format(100);
    const auto wrapped = itemsOf(layout.body(), 0);
    EXPECT_GT(wrapped.size(), 2u);
    for (size_t i = 1; i < wrapped.size(); ++i)
        EXPECT_GT(wrapped[i].Top, wrapped[i - 1].Top);
    // Formatting again replaces the earlier lines. With Wrap::None the paragraph stays on one
    // line, and contentWidth reports that it is wider than the width given.
    layout.format(100, RichTextLayout::Wrap::None);
    EXPECT_EQ(itemsOf(layout.body(), 0).size(), 1u);
    EXPECT_GT(layout.body().contentWidth(), 100);
}

TEST(RichTextLayoutTest, RunsOfOneLineSitSideBySide)
{
    // \b and \b0 split the first line into three runs, and \line starts a fourth item. The space
    // after \b0 ends the control word, so the next run keeps one leading space.
    const RichTextDocument document = read("{\\rtf1{\\fonttbl{\\f0 Arial;}}Plain \\b bold\\b0  plain\\line next\\par}");
    RichTextLayout layout(document);
    layout.format(720);
    const auto& items = layout.body().drawItems();
    ASSERT_EQ(items.size(), 4u);
    EXPECT_DOUBLE_EQ(items[1].Top, items[0].Top);
    EXPECT_NEAR(items[1].Left, items[0].Left + items[0].Width, 0.01);
    EXPECT_NEAR(items[2].Left, items[1].Left + items[1].Width, 0.01);
    // The line break starts a second line at the left edge.
    EXPECT_GT(items[3].Top, items[0].Top);
    EXPECT_DOUBLE_EQ(items[3].Left, 0);
}

TEST(RichTextLayoutTest, TableCellsTakeTheirColumnsAndRows)
{
    const RichTextDocument document = read(fixture("tables.rtf"));
    RichTextLayout layout(document);
    layout.format(720);
    // drawItemOf takes the body's item number. In tables.rtf, 0 is "Before", 1 the table and 2
    // "After".
    const RichTextDrawItem* table = layout.body().drawItemOf(1);
    ASSERT_NE(table, nullptr);
    const RichTextDrawItem* before = layout.body().drawItemOf(0);
    EXPECT_NEAR(table->Top, before->Top + before->Height, 0.01);
    // A1 is 100 wide and B1 spans two columns for 200, giving a table 300 wide.
    EXPECT_NEAR(table->Width, 300, 0.01);
    // cell(item, row, column) counts from 0. (1, 0, 2) has no cell because B1 covers that column.
    const RichTextCellLayout* a1 = layout.body().cell(1, 0, 0);
    const RichTextCellLayout* b1 = layout.body().cell(1, 0, 1);
    const RichTextCellLayout* a2 = layout.body().cell(1, 1, 0);
    const RichTextCellLayout* b2 = layout.body().cell(1, 1, 1);
    const RichTextCellLayout* b3 = layout.body().cell(1, 2, 1);
    ASSERT_TRUE(a1 && b1 && a2 && b2 && b3);
    EXPECT_EQ(layout.body().cell(1, 0, 2), nullptr);
    EXPECT_NEAR(b1->Left, 100, 0.01);
    EXPECT_NEAR(b1->Width, 200, 0.01);
    // Cell tops are measured from the table's top, so row 2 starts where A1's height ends.
    EXPECT_NEAR(a2->Top, a1->Height, 0.01);
    // A2 spans two rows and holds two lines.
    EXPECT_NEAR(a2->Height, b2->Height + b3->Height, 0.01);
    const RichTextDrawItem* after = layout.body().drawItemOf(2);
    EXPECT_NEAR(after->Top, table->Top + table->Height, 0.01);
    // A2's own body is laid out apart from the main body and holds one draw item for each of its
    // two paragraphs.
    EXPECT_EQ(a2->body->drawItems().size(), 2u);
}

TEST(RichTextLayoutTest, PicturesTakeTheirGoalSize)
{
    const RichTextDocument document = read(fixture("pictures.rtf"));
    RichTextLayout layout(document);
    layout.format(720);
    const RichTextDrawItem* picture = layout.body().drawItemOf(1);
    ASSERT_NE(picture, nullptr);
    EXPECT_DOUBLE_EQ(picture->Width, 40);
    EXPECT_DOUBLE_EQ(picture->Height, 20);
}

TEST(RichTextLayoutTest, DrawingPutsInkWhereTheTextIs)
{
    const RichTextDocument document = read("{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
                                           "\\cf1\\fs40 Red text\\par}");
    RichTextLayout layout(document);
    layout.format(300);
    // The image is 20 pixels wider than the 300 layout width, which leaves room for the 10-pixel
    // offset given to draw.
    QImage image(320, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    int pictures = 0;
    {
        QPainter painter(&image);
        // The callback counts picture drawing; the document has no picture, so it must never run.
        layout.draw(painter, QPointF(10, 10), [&](QPainter&, const QRectF&, const RichTextItem&) { ++pictures; });
    }
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // A pixel counts as red only when red is high and green and blue are low, so pixels at
            // letter edges that are mixed with white may not count. More than 50 such pixels show
            // the text was drawn in \cf1's colour.
            if (c.red() > 200 && c.green() < 100 && c.blue() < 100)
                ++red;
        }
    EXPECT_GT(red, 50);
    EXPECT_EQ(pictures, 0);
}
