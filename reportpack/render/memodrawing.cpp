/*
 * Paints a memo in layers: the fill, then the text turned about the rect's centre, then the
 * optional underlines, then the frame on top. MemoTextLayout lays the text out in a box whose
 * sides swap for near-vertical angles. The text is drawn in coordinates centred on the rect and
 * rotated. The inner save and restore confine the clip and the rotation to the text, so the fill
 * and the frame use the page's coordinates.
 */
#include "reportpack/render/memodrawing.h"

#include "reportpack/render/paintarea.h"
#include "reportpack/render/textlayout.h"

#include <QPainter>
#include <QPen>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

// The box the text is laid out in and the angle, in [0, 360), it is turned by.
struct TextBox {
    QSizeF size;
    int angle;
};

TextBox textBox(const QRectF& rect, int rotation)
{
    // Negative rotations are normalised too: −90 becomes 270.
    const int angle = ((rotation % 360) + 360) % 360;
    const double radians = angle * std::numbers::pi / 180;
    // The box's sides swap where |sin| exceeds |cos|, that is, strictly between 45 and 135 or 225
    // and 315 degrees. A rect 100 wide and 20 high turned 90 lays its text out 20 wide and 100
    // high.
    const bool upright = std::abs(std::sin(radians)) > std::abs(std::cos(radians));
    return {upright ? rect.size().transposed() : rect.size(), angle};
}

void drawUnderlines(QPainter& painter, const MemoTextLayout& layout, const QRectF& box, const FrameLine& line)
{
    const MemoStyle& style = layout.style();
    const qreal top = box.top() + layout.textTop(box.height());
    const qreal left = box.left() + style.gapX;
    const qreal right = box.right() - style.gapX;
    const QRectF visible = visiblePaintArea(painter);
    QPen pen(reportColorToQColor(line.color), std::isfinite(line.width) ? std::max(qreal(0), line.width) : 1);
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    for (const TextLine& textLine : layout.lines()) {
        // Each rule sits under a line's bottom plus the line spacing. The loop stops at the first
        // rule below the visible area, relying on the lines going down.
        const qreal y = top + textLine.top + textLine.height + std::max(qreal(0), style.lineSpacing);
        if (y < visible.top())
            continue;
        if (y > visible.bottom())
            break;
        painter.drawLine(QLineF(left, y, right, y));
    }
}

} // namespace

void drawMemo(QPainter& painter, const QRectF& rect, const QString& text, const MemoStyle& style,
              const FrameStyle& frame)
{
    const QRectF area = saneRect(rect);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The FillStyle overload handles gradients, glass and hatch over a background; plain brushes
    // use the older colour and style.
    if (style.fill.kind != FillStyle::Kind::Brush || style.fill.hatchColor != reportColorNone)
        drawFill(painter, area, style.fill);
    else
        drawFill(painter, area, style.color, style.brushStyle);
    if (!text.isEmpty()) {
        painter.save();
        if (style.clipped)
            painter.setClipRect(area, Qt::IntersectClip);
        const TextBox box = textBox(area, style.rotation);
        painter.translate(area.center());
        if (box.angle != 0)
            painter.rotate(-box.angle);
        const QRectF boxRect(QPointF(-box.size.width() / 2, -box.size.height() / 2), box.size);
        // Top-aligned text below the visible area is never drawn, so it
        // need not be laid out either.
        const qreal linesUntil = style.vAlign == VAlign::vaTop
            ? visiblePaintArea(painter).bottom() - boxRect.top()
            : std::numeric_limits<qreal>::infinity();
        const MemoTextLayout layout(text, style, box.size.width(), linesUntil);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        layout.draw(painter, boxRect);
        if (style.underlines)
            drawUnderlines(painter, layout, boxRect, frame.bottomLine);
        painter.restore();
    }
    drawFrame(painter, area, frame);
    painter.restore();
}
