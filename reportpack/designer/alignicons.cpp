/*
 * Paints the toolbar icon for each alignment operation onto a transparent 16 by 16 pixmap. Two
 * bars filled with kBar stand for the objects, and for the edge and centre operations a kLine
 * stroke marks the shared line. The spacing operations draw three bars with equal gaps instead,
 * and the size operations draw no line.
 */
#include "reportpack/designer/alignicons.h"

#include "reportpack/designer/alignment.h"

#include <QPainter>
#include <QPixmap>

namespace {

const QColor kBar(70, 110, 180);
const QColor kLine(200, 40, 40);

} // namespace

QIcon alignIcon(AlignOperation operation)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    const auto bars = [&painter](const QRect& a, const QRect& b) {
        painter.fillRect(a, kBar);
        painter.fillRect(b, kBar);
    };
    painter.setPen(kLine);
    switch (operation) {
    case AlignOperation::Left:
        // The bars sit against the guide: for Left both start at x 3 beside the line at x 1, and
        // for Right both end at x 12 beside the line at x 14.
        bars(QRect(3, 3, 10, 4), QRect(3, 9, 6, 4));
        painter.drawLine(1, 1, 1, 14);
        break;
    case AlignOperation::Right:
        bars(QRect(3, 3, 10, 4), QRect(7, 9, 6, 4));
        painter.drawLine(14, 1, 14, 14);
        break;
    case AlignOperation::HorizontalCentres:
        bars(QRect(2, 3, 12, 4), QRect(5, 9, 6, 4));
        painter.drawLine(8, 1, 8, 14);
        break;
    case AlignOperation::Top:
        bars(QRect(3, 3, 4, 10), QRect(9, 3, 4, 6));
        painter.drawLine(1, 1, 14, 1);
        break;
    case AlignOperation::Bottom:
        bars(QRect(3, 3, 4, 10), QRect(9, 7, 4, 6));
        painter.drawLine(1, 14, 14, 14);
        break;
    case AlignOperation::VerticalCentres:
        bars(QRect(3, 2, 4, 12), QRect(9, 5, 4, 6));
        painter.drawLine(1, 8, 14, 8);
        break;
    case AlignOperation::SameWidth:
        bars(QRect(2, 3, 12, 4), QRect(2, 9, 12, 4));
        break;
    case AlignOperation::SameHeight:
        bars(QRect(3, 2, 4, 12), QRect(9, 2, 4, 12));
        break;
    case AlignOperation::SpaceHorizontally:
        // Bars 3 wide at x 1, 7 and 13 leave equal gaps of 3 pixels.
        painter.fillRect(QRect(1, 4, 3, 8), kBar);
        painter.fillRect(QRect(7, 4, 3, 8), kBar);
        painter.fillRect(QRect(13, 4, 3, 8), kBar);
        break;
    case AlignOperation::SpaceVertically:
        painter.fillRect(QRect(4, 1, 8, 3), kBar);
        painter.fillRect(QRect(4, 7, 8, 3), kBar);
        painter.fillRect(QRect(4, 13, 8, 3), kBar);
        break;
    }
    return QIcon(pixmap);
}
