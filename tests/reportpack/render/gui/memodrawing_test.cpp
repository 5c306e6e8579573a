#include "ink.h"

#include "reportpack/render/memodrawing.h"
#include "reportpack/render/textlayout.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QPdfWriter>

namespace {

MemoStyle plainStyle()
{
    MemoStyle style;
    style.font.name = QStringLiteral("Arial");
    style.font.height = -16;
    return style;
}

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
    titleFrame.dropShadow = true;
    titleFrame.shadowColor = 0x808080;
    drawMemo(painter, QRectF(20, 16, 440, 40), QStringLiteral("Отчёт о продажах · Sales report"), title, titleFrame);

    const char* cells[][3] = {{"Item", "Quantity", "Price"}, {"Tea", "12", "3,50"}, {"Coffee beans", "4", "11,20"}};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            MemoStyle cell = plainStyle();
            cell.font.height = -13;
            cell.hAlign = column == 0 ? HAlign::haLeft : HAlign::haRight;
            cell.vAlign = VAlign::vaCenter;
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
    drawMemo(painter, QRectF(20, 150, 220, 120),
             QStringLiteral("Justified text reaches both edges on every line but the last one of each paragraph.\r\n"
                            "A second paragraph starts with its own indent."),
             block, boxFrame(1, FrameLineStyle::fsDash, 0x0000C0));

    MemoStyle tags = plainStyle();
    tags.font.height = -14;
    tags.allowHTMLTags = true;
    tags.hAlign = HAlign::haCenter;
    FrameStyle doubleFrame = boxFrame(1, FrameLineStyle::fsDouble);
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
    FrameStyle ruleFrame;
    ruleFrame.bottomLine.color = 0xA0A0A0;
    drawMemo(painter, QRectF(20, 280, 440, 60), QStringLiteral("Ruled lines under every line of a text that wraps onto a second line here."), ruled, ruleFrame);
}

constexpr QSize pageSize(480, 350);

QString referencePath()
{
    return QStringLiteral(LARKSPUR_TEST_DATA "/reportpack/render/gui/memo_page.png");
}

} // namespace

TEST(MemoPageTest, MatchesTheReferencePicture)
{
    const QImage image = paintedImage(pageSize, 1, paintPage);
    if (qEnvironmentVariableIsSet("LARKSPUR_WRITE_REFERENCE"))
        image.save(referencePath());
    QImage reference(referencePath());
    ASSERT_FALSE(reference.isNull()) << referencePath().toStdString();
    reference = reference.convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(reference.size(), image.size());
    // Antialiasing differs between font engine versions at the edges of
    // glyphs; the picture is the same when few pixels differ much.
    int different = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            different += !isColor(image.pixel(x, y), reference.pixel(x, y), 150);
    }
    EXPECT_LT(different, image.width() * image.height() / 200);
}
