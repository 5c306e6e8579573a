/*
 * Draws the wizards' 16 x 16 pictures with QPainter instead of loading them. Each public function
 * starts from a transparent square made by blank, paints on it and returns it. The flags share the
 * area from row 3 to row 12, filled in bands by stripes or by hand, and countryFlag draws a frame
 * around that area last so it lies over every flag.
 */
#include "wizards/wizardicons.h"

#include <QPainter>

namespace {

constexpr int kSide = 16;

// A new QPixmap has undefined contents, so it is filled transparent first; whatever a painter
// leaves untouched stays see-through.
QPixmap blank()
{
    QPixmap pixmap(kSide, kSide);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// Horizontal stripes of equal height filling the flag area (rows 2..13).
void stripes(QPainter& painter, std::initializer_list<QColor> colors)
{
    const int top = 3;
    const int height = 10;
    int y = top;
    int i = 0;
    // An empty list draws nothing, and count is only divided by inside the loop, so it is never
    // zero there.
    const int count = static_cast<int>(colors.size());
    for (const QColor& color : colors) {
        // Band edges come from integer division of the ten rows, so the last band takes the
        // remainder: with three colors next is 6, 9 and 13, giving bands of 3, 3 and 4 rows; with
        // two colors it is 8 and 13, giving bands of 5 each.
        const int next = top + height * (i + 1) / count;
        painter.fillRect(0, y, kSide, next - y, color);
        y = next;
        ++i;
    }
}

} // namespace

QPixmap createTableIcon()
{
    QPixmap pixmap = blank();
    QPainter painter(&pixmap);
    // A white body with a blue header band over its top three rows.
    painter.fillRect(1, 2, 14, 12, Qt::white);
    painter.fillRect(1, 2, 14, 3, QColor(0x3c, 0x64, 0xb4));
    painter.setPen(QColor(0x20, 0x20, 0x20));
    // With a one-pixel pen the outline covers one pixel more than its width and height, so 13 by
    // 11 frames exactly the 14 by 12 white body.
    painter.drawRect(1, 2, 13, 11);
    // Two vertical and two horizontal lines split the body into a three by three grid of cells.
    for (int x : {5, 10})
        painter.drawLine(x, 2, x, 13);
    for (int y : {5, 9})
        painter.drawLine(1, y, 14, y);
    return pixmap;
}

QPixmap countryWizardIcon()
{
    QPixmap pixmap = blank();
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0x40, 0x90, 0xe0));
    painter.setPen(QColor(0x10, 0x40, 0x90));
    painter.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    painter.setBrush(QColor(0x30, 0xa0, 0x40));
    painter.setPen(Qt::NoPen);
    // Two green patches on the blue disc.
    painter.drawEllipse(QRectF(4, 4, 5, 4));
    painter.drawEllipse(QRectF(8, 8, 4, 4));
    // A translucent white narrow ellipse and a horizontal line across the middle are drawn over
    // the disc without fill.
    painter.setPen(QPen(QColor(0xff, 0xff, 0xff, 0x90), 0.8));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRectF(5, 1.5, 6, 13));
    painter.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
    return pixmap;
}

QPixmap countryFlag(int n)
{
    QPixmap pixmap = blank();
    QPainter painter(&pixmap);
    // Any n outside 0 to 5 falls to default and gets only the frame on a transparent square.
    switch (n) {
    case 0: // Russia
        stripes(painter, {Qt::white, QColor(0x00, 0x39, 0xa6), QColor(0xd5, 0x2b, 0x1e)});
        break;
    case 1: // Ukraine
        stripes(painter, {QColor(0x00, 0x57, 0xb7), QColor(0xff, 0xd7, 0x00)});
        break;
    case 2: // Belarus: red over green, the ornament at the hoist
        painter.fillRect(0, 3, kSide, 7, QColor(0xc8, 0x31, 0x3e));
        painter.fillRect(0, 10, kSide, 3, QColor(0x4a, 0xa6, 0x57));
        painter.fillRect(0, 3, 3, 10, Qt::white);
        painter.setPen(QColor(0xc8, 0x31, 0x3e));
        for (int y = 4; y < 13; y += 2)
            painter.drawPoint(1, y);
        break;
    case 3: // Kazakhstan: sky blue with the golden sun
        painter.fillRect(0, 3, kSide, 10, QColor(0x00, 0xaf, 0xca));
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xfe, 0xc5, 0x0c));
        painter.drawEllipse(QRectF(6, 5, 5, 5));
        painter.fillRect(1, 4, 1, 8, QColor(0xfe, 0xc5, 0x0c));
        break;
    case 4: // Uzbekistan: blue, white, green with thin red lines
        stripes(painter, {QColor(0x00, 0x99, 0xb5), Qt::white, QColor(0x1e, 0xb5, 0x3a)});
        painter.fillRect(0, 6, kSide, 1, QColor(0xce, 0x11, 0x26));
        painter.fillRect(0, 9, kSide, 1, QColor(0xce, 0x11, 0x26));
        painter.setPen(Qt::white);
        painter.drawPoint(2, 4);
        painter.drawPoint(3, 5);
        break;
    case 5: // Moldova: blue, yellow, red with the emblem
        painter.fillRect(0, 3, 5, 10, QColor(0x00, 0x46, 0xae));
        painter.fillRect(5, 3, 6, 10, QColor(0xff, 0xd2, 0x00));
        painter.fillRect(11, 3, 5, 10, QColor(0xcc, 0x09, 0x2f));
        painter.fillRect(7, 6, 2, 4, QColor(0x9c, 0x6a, 0x2b));
        break;
    default:
        break;
    }
    painter.setPen(QColor(0x60, 0x60, 0x60));
    painter.setBrush(Qt::NoBrush);
    // Antialiasing, turned on by the round-shape cases, is switched off so the frame stays sharp.
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Width 15 and height 9 plus the pen's extra pixel frame the same 16 by 10 flag area the cases
    // fill.
    painter.drawRect(0, 3, kSide - 1, 9);
    return pixmap;
}
