/*
 * Draws a check box view: its fill, then the mark its state and styles pick, centred in the
 * largest square that fits, then its frame on top. The styles are plain numbers from the view. A
 * checked box with an unknown check style draws a cross; an unchecked one with an unknown style
 * draws nothing.
 */
#include "reportpack/render/checkboxdrawing.h"

#include "reportfile/views.h"
#include "reportpack/render/fill.h"
#include "reportpack/render/framestyle.h"
#include "reportpack/render/paintarea.h"
#include "reportpack/render/reportstyles.h"

#include <QPainter>
#include <QPen>

namespace {

enum CheckStyle { csCross, csCheck, csLineCross, csPlus };
enum UncheckStyle { usEmpty, usCross, usLineCross, usMinus };

enum class Mark { None, Cross, LineCross, Check, Plus, Minus };

Mark markOf(const TfrxCheckBoxView& checkBox)
{
    if (checkBox.Checked) {
        switch (checkBox.CheckStyle) {
        case csCheck: return Mark::Check;
        case csLineCross: return Mark::LineCross;
        case csPlus: return Mark::Plus;
        default: return Mark::Cross;
        }
    }
    switch (checkBox.UncheckStyle) {
    case usCross: return Mark::Cross;
    case usLineCross: return Mark::LineCross;
    case usMinus: return Mark::Minus;
    default: return Mark::None;
    }
}

void drawMark(QPainter& painter, Mark mark, const QRectF& square, const QColor& color)
{
    const qreal side = square.width();
    // The mark stays a fifth of the side away from each edge. A side of 20 gives an inner square
    // 12 wide and a pen 2.5 wide, while LineCross always uses a pen 1 wide.
    const QRectF inner = square.adjusted(side / 5, side / 5, -side / 5, -side / 5);
    QPen pen(color, mark == Mark::LineCross ? 1 : side / 8);
    pen.setCapStyle(mark == Mark::Check ? Qt::RoundCap : Qt::FlatCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    switch (mark) {
    case Mark::None:
        break;
    case Mark::Cross:
    case Mark::LineCross:
        painter.drawLine(inner.topLeft(), inner.bottomRight());
        painter.drawLine(inner.bottomLeft(), inner.topRight());
        break;
    case Mark::Check: {
        // The stroke dips from 55% down the left edge to the bottom at 38% across, then rises to
        // the top right corner.
        const QPointF points[] = {
            {inner.left(), inner.top() + inner.height() * 0.55},
            {inner.left() + inner.width() * 0.38, inner.bottom()},
            {inner.right(), inner.top()},
        };
        painter.drawPolyline(points, 3);
        break;
    }
    case Mark::Plus:
        painter.drawLine(QPointF(inner.center().x(), inner.top()), QPointF(inner.center().x(), inner.bottom()));
        // Plus draws its vertical line and then falls through to share the horizontal line with
        // Minus.
        [[fallthrough]];
    case Mark::Minus:
        painter.drawLine(QPointF(inner.left(), inner.center().y()), QPointF(inner.right(), inner.center().y()));
        break;
    }
}

} // namespace

void drawCheckBoxView(QPainter& painter, const TfrxCheckBoxView& checkBox, const QRectF& rect)
{
    const QRectF area = saneRect(rect);
    painter.save();
    drawFill(painter, area, fillStyleOf(checkBox));
    const Mark mark = markOf(checkBox);
    // An empty area gets no mark, while the fill and frame are still drawn.
    if (mark != Mark::None && !area.isEmpty()) {
        const qreal side = std::min(area.width(), area.height());
        QRectF square(0, 0, side, side);
        square.moveCenter(area.center());
        painter.setRenderHint(QPainter::Antialiasing, true);
        drawMark(painter, mark, square, reportColorToQColor(checkBox.CheckColor));
        // Antialiasing is turned off again before the frame, so the frame is drawn without it.
        painter.setRenderHint(QPainter::Antialiasing, false);
    }
    drawFrame(painter, area, frameStyleOf(checkBox.Frame));
    painter.restore();
}
