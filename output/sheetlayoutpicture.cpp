/*
 * Draws a small picture of a worksheet for a layout key. sketchOf reads the key into a Sketch;
 * sheetLayoutPicture paints the grid, stacks the pages, marks page breaks and adds the sheet tabs;
 * drawPage fills each page with a title, placeholder rows and its number. Every size is in pixels
 * of the fixed 200 x 330 picture, whose bottom 18 pixels hold the tabs.
 */
#include "output/sheetlayoutpicture.h"

#include <QPainter>
#include <QRegularExpression>

namespace {

constexpr int pictureWidth = 200;
constexpr int pictureHeight = 330;
constexpr int tabsHeight = 18;

// How a key lays pages out: tabs shown, pages on the first sheet, page
// breaks drawn.
struct Sketch {
    int tabs = 1;
    int pages = 1;
    bool pageBreaks = true;
    bool chart = false;
};

Sketch sketchOf(const QString& key)
{
    // Capture 1 is the layout, 2 the sheet digit, 3 the "1PG" suffix and 4 the "PIC" suffix; a key
    // that does not match keeps the defaults, one tab and one page without a chart.
    static const QRegularExpression pattern(QStringLiteral("^FR_(ALLINONE|(\\d)SHEET(1PG)?)(PIC)?_PNG$"));
    const QRegularExpressionMatch match = pattern.match(key);
    Sketch sketch;
    if (!match.hasMatch())
        return sketch;
    sketch.chart = !match.captured(4).isEmpty();
    if (match.captured(1) == QLatin1String("ALLINONE")) {
        sketch.pages = 3;
        sketch.pageBreaks = false;
        return sketch;
    }
    const int level = match.captured(2).toInt();
    if (!match.captured(3).isEmpty()) {
        sketch.tabs = 4;
        sketch.pages = 1;
        return sketch;
    }
    // Fewer pages a sheet, more sheets.
    sketch.tabs = std::clamp(level, 1, 4);
    // For "FR_1SHEET_PNG" this gives one tab and 4 - 0 = 4 pages, for "FR_3SHEET_PNG" three tabs
    // and 4 - 1 = 3 pages, for "FR_5SHEET_PNG" four tabs and 4 - 2 = 2 pages.
    sketch.pages = std::max(1, 4 - level / 2);
    return sketch;
}

void drawPage(QPainter& painter, int top, int height, int number, bool chart)
{
    const QColor ink(60, 60, 60);
    painter.setPen(ink);
    QFont title = painter.font();
    title.setPixelSize(9);
    title.setBold(true);
    painter.setFont(title);
    painter.drawText(QRect(22, top + 2, 170, 12), Qt::AlignCenter, QStringLiteral("Отчёт"));
    int row = top + 16;
    const int footer = top + height - 12;
    if (chart) {
        painter.fillRect(QRect(40, row + 2, 12, 22), QColor(70, 110, 190));
        painter.fillRect(QRect(56, row + 10, 12, 14), QColor(200, 90, 60));
        painter.fillRect(QRect(72, row + 6, 12, 18), QColor(90, 160, 90));
        row += 28;
    }
    painter.setPen(QColor(150, 150, 150));
    // Rows go every 7 pixels and stop before they would reach the page number, 12 pixels above the
    // page's bottom.
    for (; row + 6 < footer; row += 7) {
        painter.drawLine(26, row + 3, 110, row + 3);
        painter.drawLine(120, row + 3, 185, row + 3);
    }
    QFont small = painter.font();
    small.setBold(false);
    small.setPixelSize(7);
    painter.setFont(small);
    painter.setPen(ink);
    painter.drawText(QRect(22, footer, 168, 10), Qt::AlignRight, QStringLiteral("Стр. %1").arg(number));
}

} // namespace

QPixmap sheetLayoutPicture(const QString& key)
{
    const Sketch sketch = sketchOf(key);
    QPixmap picture(pictureWidth, pictureHeight);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    // The grid of the sheet, with its row and column headings.
    painter.fillRect(QRect(0, 0, pictureWidth, 10), QColor(230, 230, 230));
    painter.fillRect(QRect(0, 0, 18, pictureHeight - tabsHeight), QColor(230, 230, 230));
    painter.setPen(QColor(215, 215, 215));
    for (int x = 18; x < pictureWidth; x += 36)
        painter.drawLine(x, 0, x, pictureHeight - tabsHeight);
    for (int y = 10; y < pictureHeight - tabsHeight; y += 8)
        painter.drawLine(0, y, pictureWidth, y);

    // The pages share the 300 pixels between the 12-pixel top margin and the tabs: three pages get
    // 100 pixels each, starting at 12, 112 and 212.
    const int area = pictureHeight - tabsHeight - 12;
    const int pageHeight = area / sketch.pages;
    for (int page = 0; page < sketch.pages; ++page) {
        const int top = 12 + page * pageHeight;
        drawPage(painter, top, pageHeight, page + 1, sketch.chart);
        // The break bar sits just above the top of every page after the first; ALLINONE turns it
        // off.
        if (page > 0 && sketch.pageBreaks)
            painter.fillRect(QRect(18, top - 2, pictureWidth - 18, 3), QColor(40, 40, 160));
    }

    // The sheet tabs.
    painter.fillRect(QRect(0, pictureHeight - tabsHeight, pictureWidth, tabsHeight), QColor(240, 240, 240));
    QFont tabs = painter.font();
    tabs.setPixelSize(8);
    tabs.setBold(false);
    painter.setFont(tabs);
    for (int tab = 0; tab < sketch.tabs; ++tab) {
        // Tabs are 46 pixels apart, so at most four end at 186, inside the 200-pixel width; the
        // first is white as the active sheet.
        const QRect box(4 + tab * 46, pictureHeight - tabsHeight + 2, 44, tabsHeight - 4);
        painter.fillRect(box, tab == 0 ? Qt::white : QColor(220, 220, 220));
        painter.setPen(QColor(120, 120, 120));
        painter.drawRect(box);
        painter.drawText(box, Qt::AlignCenter, QStringLiteral("Лист%1").arg(tab + 1));
    }
    return picture;
}
