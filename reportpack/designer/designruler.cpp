/*
 * Draws a ruler strip along one side of the design canvas and repaints whenever the canvas emits
 * viewChanged. toRuler turns a distance in report units, measured from the current page's origin,
 * into a pixel offset along this widget. It goes through the canvas's widget and global
 * coordinates, so the canvas's scrolling and scale are followed. paintEvent uses toRuler for
 * everything it draws: the sheet's extent, the extent of each selected component, the millimetre
 * ticks with centimetre labels, and a border line.
 */
#include "reportpack/designer/designruler.h"

#include "reportfile/reportcomponent.h"
#include "reportpack/designer/designcanvas.h"
#include "reportpack/designer/designdocument.h"
#include "reportpack/designer/designgeometry.h"
#include "reportpack/render/pageviews.h"

#include <QPainter>

#include <cmath>

namespace {

// The fixed cross size of both ruler kinds, in pixels. sizeHint reports it in both directions.
constexpr int kRulerThickness = 20;

} // namespace

DesignRuler::DesignRuler(Qt::Orientation orientation, DesignCanvas* canvas, QWidget* parent)
    : QWidget(parent), m_orientation(orientation), m_canvas(canvas)
{
    setObjectName(orientation == Qt::Horizontal ? QStringLiteral("HorizontalRuler") : QStringLiteral("VerticalRuler"));
    if (orientation == Qt::Horizontal)
        setFixedHeight(kRulerThickness);
    else
        setFixedWidth(kRulerThickness);
    // qOverload<> selects the parameterless update() slot.
    connect(canvas, &DesignCanvas::viewChanged, this, qOverload<>(&QWidget::update));
}

QSize DesignRuler::sizeHint() const
{
    return QSize(kRulerThickness, kRulerThickness);
}

double DesignRuler::toRuler(double reportUnits) const
{
    const TfrxPage* page = m_canvas->document()->currentPage();
    // Without a page the origin is zero, so distances count from the sheet's corner.
    const QPointF origin = page ? designOrigin(*page) : QPointF();
    const QPointF sheetPoint = origin + (m_orientation == Qt::Horizontal ? QPointF(reportUnits, 0) : QPointF(0, reportUnits));
    // The point goes from canvas coordinates to global coordinates to ruler coordinates, so the
    // result holds wherever the ruler sits relative to the canvas.
    const QPointF here = mapFromGlobal(m_canvas->mapToGlobal(m_canvas->toWidget(sheetPoint)));
    return m_orientation == Qt::Horizontal ? here.x() : here.y();
}

void DesignRuler::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    const TfrxPage* page = m_canvas->document()->currentPage();
    // Without a page or a visible canvas, only the background is painted.
    if (!page || !m_canvas->isVisible())
        return;
    const bool horizontal = m_orientation == Qt::Horizontal;
    const double length = horizontal ? width() : height();
    const double thickness = horizontal ? height() : width();

    // The sheet's extent in white, the rest in the window's colour.
    const QSizeF sheet = designSheetSize(*page);
    const QPointF origin = designOrigin(*page);
    // toRuler measures from the origin, so the sheet's corner lies at minus the origin. With an
    // origin x of 10, the sheet starts at -10.
    const double sheetStart = toRuler(horizontal ? -origin.x() : -origin.y());
    const double sheetEnd = toRuler(horizontal ? sheet.width() - origin.x() : sheet.height() - origin.y());
    const QRectF paper = horizontal ? QRectF(sheetStart, 2, sheetEnd - sheetStart, thickness - 4)
                                    : QRectF(2, sheetStart, thickness - 4, sheetEnd - sheetStart);
    painter.fillRect(paper, Qt::white);

    // The selection's extent, so that a user sees where it lies.
    for (const TfrxComponent* object : m_canvas->document()->selection()) {
        const auto* component = dynamic_cast<const TfrxReportComponent*>(object);
        if (!component)
            continue;
        // sheetBounds already includes the origin, so it is subtracted to match toRuler's frame.
        // normalized() keeps from at or below to when a size is negative.
        const QRectF bounds = sheetBounds(*component).normalized().translated(-origin);
        const double from = toRuler(horizontal ? bounds.left() : bounds.top());
        const double to = toRuler(horizontal ? bounds.right() : bounds.bottom());
        painter.fillRect(horizontal ? QRectF(from, 2, to - from, thickness - 4) : QRectF(2, from, thickness - 4, to - from),
            QColor(0, 90, 200, 50));
    }

    // A tick per millimetre where they are at least 3 pixels apart, else per
    // half centimetre or centimetre; numbers per centimetre.
    const double perMillimetre = toRuler(reportUnitsPerMillimetre) - toRuler(0);
    // The pixels per millimetre divide below and drive the tick loop, so a spacing of zero or less
    // draws no ticks.
    if (perMillimetre <= 0)
        return;
    // Example: 2 pixels per millimetre fails the first test but gives 10 for the second, so a tick
    // falls every 5 millimetres.
    const int step = perMillimetre >= 3 ? 1 : perMillimetre * 5 >= 3 ? 5 : 10;
    // These are the millimetre indices at the ruler's two ends. With the origin at pixel 40, 4
    // pixels per millimetre and a length of 400, first is -10 and last is 90.
    const int first = static_cast<int>(std::floor((0 - toRuler(0)) / perMillimetre));
    const int last = static_cast<int>(std::ceil((length - toRuler(0)) / perMillimetre));
    QFont font = painter.font();
    font.setPixelSize(9);
    painter.setFont(font);
    painter.setPen(palette().color(QPalette::WindowText));
    // first - first % step moves the start toward zero onto a multiple of step, so the ticks line
    // up with whole half-centimetres and centimetres. For example, 7 with a step of 5 gives 5, and
    // -7 gives -5.
    for (int millimetre = first - first % step; millimetre <= last; millimetre += step) {
        const double at = toRuler(millimetre * reportUnitsPerMillimetre);
        const bool centimetre = millimetre % 10 == 0;
        // Centimetre ticks reach half the thickness, half-centimetre ticks 0.3 of it and the
        // others 0.15.
        const double tick = centimetre ? thickness * 0.5 : millimetre % 5 == 0 ? thickness * 0.3 : thickness * 0.15;
        if (horizontal)
            painter.drawLine(QPointF(at, thickness - tick), QPointF(at, thickness));
        else
            painter.drawLine(QPointF(thickness - tick, at), QPointF(thickness, at));
        // Labels appear only when a centimetre spans at least 16 pixels, and the origin itself
        // stays unlabelled. abs makes the counts positive before the origin as well.
        if (centimetre && millimetre != 0 && perMillimetre * 10 >= 16) {
            const QString label = QString::number(std::abs(millimetre / 10));
            if (horizontal) {
                painter.drawText(QRectF(at + 2, 1, 30, thickness * 0.5), Qt::AlignLeft | Qt::AlignTop, label);
            } else {
                painter.drawText(QRectF(1, at + 1, thickness - 2, 12), Qt::AlignLeft | Qt::AlignTop, label);
            }
        }
    }
    // The border runs along the inner edge, half a pixel in, so the line stays one pixel wide.
    painter.setPen(palette().color(QPalette::Mid));
    if (horizontal)
        painter.drawLine(QPointF(0, thickness - 0.5), QPointF(length, thickness - 0.5));
    else
        painter.drawLine(QPointF(thickness - 0.5, 0), QPointF(thickness - 0.5, length));
}
