/*
 * Paints line and shape views: each takes its outline pen from the frame's top line, and a shape
 * builds one path that both clips its fill and is stroked as its outline. drawLineView strokes the
 * diagonal of its rect, once or as a pair of parallel strokes. drawShapeView draws the two
 * diagonal kinds as bare lines with no fill, and every other kind as fill, then outline, so the
 * outline lies on top. Both wrap their work in save and restore, so the caller's painter state
 * comes back unchanged.
 */
#include "reportpack/render/shapedrawing.h"

#include "reportfile/views.h"
#include "reportpack/render/fill.h"
#include "reportpack/render/framestyle.h"
#include "reportpack/render/paintarea.h"
#include "reportpack/render/reportstyles.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <cmath>

namespace {

enum ShapeKind { skRectangle, skRoundRectangle, skEllipse, skTriangle, skDiamond, skDiagonal1, skDiagonal2 };

// fsDot, fsAltDot and fsSquare all map to Qt's dotted line; fsDouble is stroked solid here and
// doubled by drawLineView.
Qt::PenStyle penStyle(FrameLineStyle style)
{
    switch (style) {
    case FrameLineStyle::fsDash: return Qt::DashLine;
    case FrameLineStyle::fsDot:
    case FrameLineStyle::fsAltDot:
    case FrameLineStyle::fsSquare: return Qt::DotLine;
    case FrameLineStyle::fsDashDot: return Qt::DashDotLine;
    case FrameLineStyle::fsDashDotDot: return Qt::DashDotDotLine;
    case FrameLineStyle::fsSolid:
    case FrameLineStyle::fsDouble: break;
    }
    return Qt::SolidLine;
}

// The pen of the frame's own line, as shapes and lines have one outline.
QPen outlinePen(const TfrxFrame& frame)
{
    // Only topLine is read, so a frame's other sides never affect an outline.
    const FrameStyle style = frameStyleOf(frame);
    const FrameLine& line = style.topLine;
    // A width that is not finite or not above 0 becomes 0, which Qt strokes as a one-pixel
    // cosmetic line.
    QPen pen(reportColorToQColor(line.color), std::isfinite(line.width) && line.width > 0 ? line.width : 0);
    pen.setStyle(penStyle(line.style));
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

// The path is used twice, as the fill's clip and as the stroked outline, so fill and outline
// always share one outline.
QPainterPath shapePath(int shape, const QRectF& rect, int curve)
{
    QPainterPath path;
    switch (shape) {
    case skRoundRectangle: {
        // Curve is the corners' radius in report units; without one the
        // corners take a quarter of the shorter side.
        const qreal shorter = std::min(rect.width(), rect.height());
        // With Curve 0 on a 40 by 100 rect, shorter is 40 and the radius is 10; a Curve of 50 is
        // capped at 20.
        const qreal radius = std::min(shorter / 2, curve > 0 ? qreal(curve) : shorter / 4);
        path.addRoundedRect(rect, radius, radius);
        break;
    }
    case skEllipse:
        path.addEllipse(rect);
        break;
    case skTriangle:
        // The apex is at the top centre, and the base runs along the bottom edge.
        path.moveTo(rect.center().x(), rect.top());
        path.lineTo(rect.bottomRight());
        path.lineTo(rect.bottomLeft());
        path.closeSubpath();
        break;
    case skDiamond:
        path.moveTo(rect.center().x(), rect.top());
        path.lineTo(rect.right(), rect.center().y());
        path.lineTo(rect.center().x(), rect.bottom());
        path.lineTo(rect.left(), rect.center().y());
        path.closeSubpath();
        break;
    // skRectangle and any unknown value take this path; the diagonals never reach shapePath.
    default:
        path.addRect(rect);
        break;
    }
    return path;
}

} // namespace

void drawLineView(QPainter& painter, const TfrxLineView& line, const QRectF& rect)
{
    // Not normalised: a line may run from any corner to the opposite one.
    const QLineF stroke(rect.topLeft(), rect.bottomRight());
    // Zero-length, non-finite and absurdly long lines are dropped before the painter is touched,
    // so no save needs undoing.
    if (!std::isfinite(stroke.length()) || stroke.length() == 0 || stroke.length() > 1e7)
        return;
    painter.save();
    // Antialiasing is only used for slanted lines; horizontal and vertical lines stay crisp.
    painter.setRenderHint(QPainter::Antialiasing, stroke.dx() != 0 && stroke.dy() != 0);
    QPen pen = outlinePen(line.Frame);
    // The two strokes sit one width either side of the axis, so their centres are two widths
    // apart. With width 2 that leaves a gap of 2 between them.
    if (line.Frame.Style == int(FrameLineStyle::fsDouble) && stroke.length() > 0) {
        // Two strokes a width apart on either side of the line's axis.
        const qreal width = std::max(qreal(1), pen.widthF());
        const QLineF normal = stroke.normalVector().unitVector();
        const QPointF offset = (normal.p2() - normal.p1()) * width;
        painter.setPen(pen);
        painter.drawLine(stroke.translated(offset));
        painter.drawLine(stroke.translated(-offset));
    } else {
        painter.setPen(pen);
        painter.drawLine(stroke);
    }
    painter.restore();
}

void drawShapeView(QPainter& painter, const TfrxShapeView& shape, const QRectF& rect)
{
    // The rect is passed through saneRect before any use, so fill, clip and outline all share one
    // area.
    const QRectF area = saneRect(rect);
    painter.save();
    // Antialiasing is off only for plain rectangles, whose edges fall on the axes.
    painter.setRenderHint(QPainter::Antialiasing, shape.Shape != skRectangle);
    if (shape.Shape == skDiagonal1 || shape.Shape == skDiagonal2) {
        painter.setPen(outlinePen(shape.Frame));
        if (shape.Shape == skDiagonal1)
            painter.drawLine(area.bottomLeft(), area.topRight());
        else
            painter.drawLine(area.topLeft(), area.bottomRight());
        painter.restore();
        return;
    }
    const QPainterPath path = shapePath(shape.Shape, area, shape.Curve);
    // The inner save and restore scope the clip to the fill, so the outline drawn later is not cut
    // to the path's inside.
    painter.save();
    painter.setClipPath(path, Qt::IntersectClip);
    drawFill(painter, area, fillStyleOf(shape));
    painter.restore();
    painter.setPen(outlinePen(shape.Frame));
    // NoBrush stops drawPath from filling the shape again over the fill just drawn.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.restore();
}
