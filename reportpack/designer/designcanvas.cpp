/*
 * Draws the current page of a DesignDocument and turns mouse, key and drop input into changes to
 * its objects' bounds, its selection and its contents. paintSheet paints the whole page. Once a
 * move or resize starts, makeBackdrop renders everything except the dragged objects into
 * m_backdrop, and each later paint copies that image and draws only the dragged objects with
 * paintDragged. A press records each selected object's stored bounds in m_starts and collects the
 * other objects' edges. Mouse moves rewrite the objects' Left/Top/Width/Height from those starts,
 * and the release turns the difference into one SetBoundsCommand on the undo stack. Positions are
 * kept in sheet units and converted with toWidget/toSheet, which depend on m_zoom and the fixed
 * margin.
 */
#include "reportpack/designer/designcanvas.h"

#include "reportfile/bands.h"
#include "reportfile/classregistry.h"
#include "reportfile/report.h"
#include "reportfile/reportpage.h"
#include "reportpack/designer/designcommands.h"
#include "reportpack/designer/designdocument.h"
#include "reportpack/designer/designgeometry.h"
#include "reportpack/designer/objectclipboard.h"
#include "reportpack/render/pagerenderer.h"
#include "reportpack/render/pageviews.h"
#include "reportpack/render/viewdrawing.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QUndoStack>

#include <algorithm>
#include <cmath>

namespace {

// Not scaled by the zoom: toWidget adds it after multiplying by m_zoom, and sizeHint adds it on
// both sides.
constexpr double kSheetMargin = 10;   // widget pixels around the sheet
// Handles keep this size at every zoom because handleRects works on rectangles already mapped to
// the widget.
constexpr double kHandleSize = 6;     // widget pixels
const QColor kSelectionColor(0, 90, 200);
const QColor kGuideColor(220, 0, 140);

// The sizes a new object gets, by what it is (report units).
QSizeF newObjectSize(const TfrxComponent& object, const TfrxPage& page)
{
    // A band spans the printable width of a report page, or the whole sheet on other pages, so it
    // covers the width that the grid and the page frame show.
    if (isBand(&object)) {
        const auto* reportPage = dynamic_cast<const TfrxReportPage*>(&page);
        return QSizeF(reportPage ? printableArea(*reportPage).width() : designSheetSize(page).width(), 22.67718);
    }
    // Other classes are matched by their exact class name; any class not listed gets the default
    // size at the end.
    const QString name = QString::fromLatin1(object.ClassName());
    if (name == QLatin1String("TfrxLineView"))
        return QSizeF(94.48825, 0);
    if (name == QLatin1String("TfrxCheckBoxView"))
        return QSizeF(18.89765, 18.89765);
    if (name == QLatin1String("TfrxPictureView") || name == QLatin1String("TfrxShapeView"))
        return QSizeF(75.5906, 75.5906);
    if (name == QLatin1String("TfrxBarCodeView"))
        return QSizeF(113.3859, 56.69295);
    if (name == QLatin1String("TfrxSubreport"))
        return QSizeF(188.9765, 37.7953);
    return QSizeF(94.48825, 18.89765);
}

// Builds, for example, "PageHeader: PageHeader1" for class TfrxPageHeader named PageHeader1; a
// data band with a data set name gets it appended in brackets.
QString bandCaption(const TfrxBand& band)
{
    QString kind = QString::fromLatin1(band.ClassName());
    // Only a leading "Tfrx" is cut; other class names are shown whole.
    if (kind.startsWith(QLatin1String("Tfrx")))
        kind = kind.mid(4);
    QString caption = kind + QStringLiteral(": ") + band.Name();
    if (const auto* data = dynamic_cast<const TfrxDataBand*>(&band)) {
        if (!data->DataSetName().isEmpty())
            caption += QStringLiteral(" (") + data->DataSetName() + QLatin1Char(')');
    }
    return caption;
}

// Rounds to the nearest multiple of the step, counted from the sheet origin; for example, with a
// step of 10, 14.9 gives 10 and 15 gives 20, because std::round rounds halves away from zero.
double snap(double value)
{
    const double step = DesignCanvas::gridStep();
    return std::round(value / step) * step;
}

} // namespace

DesignCanvas::DesignCanvas(DesignDocument* document, QWidget* parent) : QWidget(parent), m_document(document)
{
    // Strong focus lets arrow keys reach keyPressEvent; mousePressEvent also takes the focus on
    // every click.
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    // Tracking lets mouseMoveEvent change the cursor over handles while no button is held.
    setMouseTracking(true);
    // paintEvent covers every pixel itself, with the backdrop or the grey fill, so Qt need not
    // clear the widget first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Report and page changes can change the sheet size, so they resize the widget; a selection
    // change only repaints.
    connect(document, &DesignDocument::reportChanged, this, [this] { updateSize(); update(); emit viewChanged(); });
    connect(document, &DesignDocument::selectionChanged, this, [this] { update(); emit viewChanged(); });
    connect(document, &DesignDocument::currentPageChanged, this, [this] { updateSize(); update(); emit viewChanged(); });
    updateSize();
}

double DesignCanvas::gridStep()
{
    // Snapping and the painted grid both use this step, so objects land on the dots.
    return reportUnitsPerMillimetre * 2;
}

void DesignCanvas::setZoom(double zoom)
{
    // Clamped to 0.25..8, so setZoom(10) stores 8; the widget is resized because sizeHint scales
    // with the zoom.
    m_zoom = qBound(0.25, zoom, 8.0);
    updateSize();
    update();
    emit viewChanged();
}

void DesignCanvas::setInsertClass(const TfrxClassInfo* info)
{
    m_insertClass = info;
    // A null info ends insert mode and brings back the arrow cursor.
    setCursor(info ? Qt::CrossCursor : Qt::ArrowCursor);
}

QPointF DesignCanvas::toWidget(const QPointF& sheetPoint) const
{
    // Inverse of toSheet: at zoom 2, sheet point (5, 5) maps to widget point (20, 20).
    return sheetPoint * m_zoom + QPointF(kSheetMargin, kSheetMargin);
}

QPointF DesignCanvas::toSheet(const QPointF& widgetPoint) const
{
    return (widgetPoint - QPointF(kSheetMargin, kSheetMargin)) / m_zoom;
}

QRectF DesignCanvas::toWidget(const QRectF& sheetRect) const
{
    return QRectF(toWidget(sheetRect.topLeft()), sheetRect.size() * m_zoom);
}

QSize DesignCanvas::sizeHint() const
{
    const TfrxPage* page = m_document->currentPage();
    // Without a page the canvas still asks for a 400 by 300 sheet, scaled and with margins, so the
    // widget does not collapse.
    const QSizeF sheet = page ? designSheetSize(*page) : QSizeF(400, 300);
    return (sheet * m_zoom + QSizeF(2 * kSheetMargin, 2 * kSheetMargin)).toSize();
}

void DesignCanvas::updateSize()
{
    const QSize size = sizeHint();
    // Resizes only on a real change, so a zoom or page change that keeps the size causes no
    // resize.
    if (size != this->size())
        resize(size);
}

TfrxReportComponent* DesignCanvas::objectAt(const QPointF& sheetPoint) const
{
    const TfrxPage* page = m_document->currentPage();
    if (!page)
        return nullptr;
    const QList<TfrxReportComponent*> objects = designObjects(*page);
    // A line has no area: it is hit within a few pixels of it.
    const double slack = 3 / m_zoom;
    // Two passes, views first and then bands, so a view over its band wins; each pass walks the
    // list from its end, so the object listed last is found first.
    for (bool bands : {false, true}) {
        for (auto it = objects.crbegin(); it != objects.crend(); ++it) {
            if (isBand(*it) != bands)
                continue;
            // normalized() keeps objects with negative width or height hittable; at zoom 1 a flat
            // line is hit within 3 units above or below it.
            if (sheetBounds(**it).normalized().adjusted(-slack, -slack, slack, slack).contains(sheetPoint))
                return *it;
        }
    }
    return nullptr;
}

void DesignCanvas::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // The backdrop is used only during a move or resize, and only while it still matches the
    // widget's size in device pixels; otherwise the full sheet is painted.
    const bool dragging = (m_gesture == Gesture::Move || m_gesture == Gesture::Resize) && !m_backdrop.isNull()
        && m_backdrop.size() == size() * m_backdrop.devicePixelRatio();
    if (dragging)
        painter.drawImage(QPointF(), m_backdrop);
    else
        painter.fillRect(rect(), QColor(0x80, 0x80, 0x80));
    // Without a page only the grey fill shows, and no selection is drawn.
    if (!m_document->currentPage())
        return;
    painter.save();
    painter.translate(kSheetMargin, kSheetMargin);
    painter.scale(m_zoom, m_zoom);
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (dragging)
        paintDragged(painter);
    else
        paintSheet(painter, painter.transform().inverted().mapRect(QRectF(event->rect())));
    painter.restore();
    // Drawn after restore, in unscaled widget pixels, so the outlines, handles, guides and rubber
    // band keep one size at every zoom.
    paintSelection(painter);
}

void DesignCanvas::makeBackdrop()
{
    // Sized in device pixels with the ratio set, so drawing it at the origin covers the widget
    // exactly and paintEvent's size check passes.
    const qreal ratio = devicePixelRatioF();
    m_backdrop = QImage(size() * ratio, QImage::Format_RGB32);
    m_backdrop.setDevicePixelRatio(ratio);
    m_backdrop.fill(QColor(0x80, 0x80, 0x80));
    if (!m_document->currentPage())
        return;
    // The dragged objects are left out; paintSheet also leaves out views whose band is in skip, so
    // a dragged band's views are left out with it.
    QSet<const TfrxComponent*> skip;
    for (const Start& start : std::as_const(m_starts))
        skip.insert(start.object);
    QPainter painter(&m_backdrop);
    painter.translate(kSheetMargin, kSheetMargin);
    painter.scale(m_zoom, m_zoom);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The whole sheet is painted, not only an exposed part, because this image is reused for every
    // step of the drag.
    paintSheet(painter, QRectF(QPointF(), designSheetSize(*m_document->currentPage())), skip);
}

void DesignCanvas::paintDragged(QPainter& painter)
{
    QFont captionFont(QStringLiteral("Tahoma"));
    captionFont.setPixelSize(10);
    painter.setFont(captionFont);
    const bool reportPage = dynamic_cast<const TfrxReportPage*>(m_document->currentPage()) != nullptr;
    for (const Start& start : std::as_const(m_starts)) {
        if (const auto* band = dynamic_cast<const TfrxBand*>(start.object)) {
            paintBand(painter, *band);
            // A band's visible views are drawn with it because they move with it; hidden views are
            // skipped.
            for (const auto& child : band->Objects()) {
                if (const auto* view = dynamic_cast<const TfrxView*>(child.get()); view && view->Visible)
                    drawView(painter, *view, sheetBounds(*view));
            }
        } else if (const auto* view = dynamic_cast<const TfrxView*>(start.object); view && reportPage) {
            drawView(painter, *view, sheetBounds(*view));
        } else {
            paintControl(painter, *start.object);
        }
    }
}

void DesignCanvas::paintSheet(QPainter& painter, const QRectF& visible, const QSet<const TfrxComponent*>& skip)
{
    const TfrxPage& page = *m_document->currentPage();
    const QSizeF sheet = designSheetSize(page);
    painter.fillRect(QRectF(QPointF(), sheet), Qt::white);
    const auto* reportPage = dynamic_cast<const TfrxReportPage*>(&page);
    if (reportPage)
        drawPageBackground(painter, *reportPage);
    else
        painter.fillRect(QRectF(QPointF(), sheet), QColor(0xf0, 0xf0, 0xf0));

    // Margins and grid inside them.
    const QRectF area = reportPage ? printableArea(*reportPage) : QRectF(QPointF(), sheet);
    const double step = gridStep();
    // The grid shows only when its dots are at least 4 widget pixels apart; for example, a step of
    // 8 units is drawn at zoom 0.5 (4 pixels) but not at zoom 0.25 (2 pixels).
    if (step * m_zoom >= 4) {
        // A pen width of 0 is cosmetic, so each dot is one device pixel at any zoom.
        painter.setPen(QPen(QColor(0xc0, 0xc0, 0xc0), 0));
        QList<QPointF> dots;
        const QRectF dotted = visible.intersected(area);
        // Starts at the first grid line at or after the visible top, counted from the area's edge
        // so the dots line up with the margins: area top 20, step 10 and visible top 37 give y =
        // 40.
        for (double y = area.top() + std::ceil((dotted.top() - area.top()) / step) * step; y <= dotted.bottom(); y += step) {
            for (double x = area.left() + std::ceil((dotted.left() - area.left()) / step) * step; x <= dotted.right(); x += step)
                dots.append(QPointF(x, y));
        }
        painter.drawPoints(dots.constData(), static_cast<int>(dots.size()));
    }
    if (reportPage) {
        painter.setPen(QPen(QColor(0x90, 0x90, 0x90), 0, Qt::DashLine));
        painter.drawRect(area);
    }

    // Bands: a tinted area with the caption, under their views.
    QFont captionFont(QStringLiteral("Tahoma"));
    captionFont.setPixelSize(10);
    painter.setFont(captionFont);
    // Only the page's direct children are checked for bands; a band is skipped when it is in skip
    // or lies outside the visible area.
    for (const auto& child : page.Objects()) {
        const auto* band = dynamic_cast<const TfrxBand*>(child.get());
        if (band && !skip.contains(band) && sheetBounds(*band).intersects(visible))
            paintBand(painter, *band);
    }

    if (reportPage) {
        // Only what the paint event uncovers: a crowded page scrolls and
        // opens at the cost of the part in view. Frames and lines may reach
        // a little beyond their bounds.
        const QRectF reach = visible.adjusted(-4, -4, 4, 4);
        for (const PlacedView& placed : placedViews(*reportPage)) {
            // Widening by 1 keeps views of zero width or height, such as lines, from being
            // dropped, because intersects is false for an empty rectangle.
            if (!placed.bounds.normalized().adjusted(-1, -1, 1, 1).intersects(reach))
                continue;
            // The isEmpty test saves the lookups on ordinary paints; while the backdrop is built,
            // both the view and its band are checked, so a dragged band's views are left out.
            if (skip.isEmpty() || (!skip.contains(placed.view) && !skip.contains(placed.band)))
                drawView(painter, *placed.view, placed.bounds);
        }
        // Drawn after the views, so the frame stays on top of them.
        drawPageFrame(painter, *reportPage);
        return;
    }
    // Pages that are not report pages draw each of their objects as an outline with its name.
    for (const TfrxReportComponent* object : designObjects(page)) {
        if (!skip.contains(object))
            paintControl(painter, *object);
    }
}

void DesignCanvas::paintBand(QPainter& painter, const TfrxBand& band) const
{
    const QRectF bounds = sheetBounds(band);
    painter.fillRect(bounds, QColor(0xe8, 0xee, 0xf8));
    painter.setPen(QPen(QColor(0x9a, 0xaa, 0xc8), 0));
    painter.drawRect(bounds);
    // Faint, so that the views over it stay readable.
    painter.setPen(QColor(0x98, 0xa8, 0xc4));
    painter.drawText(bounds.adjusted(3, 1, -3, 0), Qt::AlignRight | Qt::AlignBottom, bandCaption(band));
}

void DesignCanvas::paintControl(QPainter& painter, const TfrxReportComponent& object) const
{
    // Dialog controls and data components: their outline and name.
    const QRectF bounds = sheetBounds(object);
    painter.fillRect(bounds, QColor(0xfa, 0xfa, 0xfa));
    painter.setPen(QPen(QColor(0x70, 0x70, 0x70), 0));
    painter.drawRect(bounds);
    painter.drawText(bounds.adjusted(3, 1, -3, 0), Qt::AlignLeft | Qt::AlignVCenter, object.Name());
}

QList<QRectF> DesignCanvas::handleRects(const QRectF& r) const
{
    const double h = kHandleSize;
    // Centres run clockwise from the top left, so even indices are corners and odd ones are edge
    // middles; handleAt, the cursor table in mouseMoveEvent and applyDrag all depend on this
    // order.
    const QList<QPointF> centres = {r.topLeft(), QPointF(r.center().x(), r.top()), r.topRight(),
        QPointF(r.right(), r.center().y()), r.bottomRight(), QPointF(r.center().x(), r.bottom()), r.bottomLeft(),
        QPointF(r.left(), r.center().y())};
    QList<QRectF> rects;
    for (const QPointF& c : centres)
        rects.append(QRectF(c.x() - h / 2, c.y() - h / 2, h, h));
    return rects;
}

void DesignCanvas::paintSelection(QPainter& painter)
{
    const QList<TfrxReportComponent*> selected = selectedComponents();
    painter.setPen(QPen(kSelectionColor, 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    // Outlines are normalized so that an object with negative width or height still gives a proper
    // rectangle.
    for (const TfrxReportComponent* object : selected)
        painter.drawRect(toWidget(sheetBounds(*object)).normalized());
    painter.setPen(QPen(kSelectionColor, 1));
    // One selected object gets filled handles at all eight points; several get hollow ones at the
    // corners only, and handleAt then returns -1, so none of them can be dragged.
    painter.setBrush(selected.size() == 1 ? QBrush(kSelectionColor) : QBrush(Qt::white));
    for (const TfrxReportComponent* object : selected) {
        const QList<QRectF> handles = handleRects(toWidget(sheetBounds(*object)).normalized());
        for (int i = 0; i < handles.size(); ++i) {
            if (selected.size() == 1 || i % 2 == 0)
                painter.drawRect(handles.at(i));
        }
    }
    if (!m_guides.isEmpty()) {
        painter.setPen(QPen(kGuideColor, 1, Qt::DashLine));
        for (const QLineF& guide : std::as_const(m_guides))
            painter.drawLine(QLineF(toWidget(guide.p1()), toWidget(guide.p2())));
    }
    if (m_gesture == Gesture::Rubber) {
        painter.setPen(QPen(kSelectionColor, 1, Qt::DashLine));
        painter.setBrush(QColor(0, 90, 200, 30));
        // Press and current points are kept in sheet units and mapped here, so the rubber band
        // follows a zoom change.
        painter.drawRect(QRectF(toWidget(m_pressPoint), toWidget(m_currentPoint)).normalized());
    }
}

QList<TfrxReportComponent*> DesignCanvas::selectedComponents() const
{
    QList<TfrxReportComponent*> selected;
    // Selection entries that are not TfrxReportComponent are dropped; the document's selection
    // order is kept.
    for (TfrxComponent* object : m_document->selection()) {
        if (auto* component = dynamic_cast<TfrxReportComponent*>(object))
            selected.append(component);
    }
    return selected;
}

int DesignCanvas::handleAt(const QPointF& widgetPoint) const
{
    const QList<TfrxReportComponent*> selected = selectedComponents();
    if (selected.size() != 1)
        return -1;
    const QList<QRectF> handles = handleRects(toWidget(sheetBounds(*selected.first())).normalized());
    for (int i = 0; i < handles.size(); ++i) {
        // Each handle is hit up to 2 pixels outside its drawn square, so a 6-pixel handle takes a
        // 10-pixel target.
        if (handles.at(i).adjusted(-2, -2, 2, 2).contains(widgetPoint))
            return i;
    }
    return -1;
}

void DesignCanvas::recordStart()
{
    m_starts.clear();
    m_groupStart = QRectF();
    for (TfrxReportComponent* object : selectedComponents()) {
        // Stores the fields as held, which may be relative to a parent, while m_groupStart unites
        // sheet bounds; applyDrag writes the fields back from these starts.
        m_starts.append({object, QRectF(object->Left, object->Top, object->Width, object->Height)});
        // The union starts with the first object; for example, (0,0,10,10) and (20,5,10,10) give
        // (0,0,30,15).
        m_groupStart = m_groupStart.isNull() ? sheetBounds(*object).normalized()
                                             : m_groupStart.united(sheetBounds(*object).normalized());
    }
    // Runs after m_starts is filled, because the dragged objects and what they hold are left out
    // of the edges.
    collectNeighbourEdges();
}

void DesignCanvas::collectNeighbourEdges()
{
    m_edgesX.clear();
    m_edgesY.clear();
    const TfrxPage* page = m_document->currentPage();
    if (!page)
        return;
    QList<const TfrxComponent*> moving;
    for (const Start& start : std::as_const(m_starts))
        moving.append(start.object);
    // What lies inside a dragged object moves with it.
    const auto isMoving = [&moving](const TfrxComponent* object) {
        // Walks up the parent chain, so a view inside a dragged band counts as moving.
        for (const TfrxComponent* up = object; up; up = up->Parent()) {
            if (moving.contains(up))
                return true;
        }
        return false;
    };
    for (const TfrxReportComponent* object : designObjects(*page)) {
        if (isMoving(object))
            continue;
        const QRectF r = sheetBounds(*object).normalized();
        // Bands add only their top and bottom, so horizontal snapping never uses a band's sides.
        if (!isBand(object)) {
            m_edgesX.insert(m_edgesX.end(), {r.left(), r.center().x(), r.right()});
            m_edgesY.push_back(r.center().y());
        }
        m_edgesY.insert(m_edgesY.end(), {r.top(), r.bottom()});
    }
    // On a report page the printable area's left and right edges also attract.
    if (const auto* reportPage = dynamic_cast<const TfrxReportPage*>(page)) {
        const QRectF area = printableArea(*reportPage);
        m_edgesX.insert(m_edgesX.end(), {area.left(), area.right()});
    }
    // Sorted so that snapToNeighbours can find the nearest lines by binary search.
    std::sort(m_edgesX.begin(), m_edgesX.end());
    std::sort(m_edgesY.begin(), m_edgesY.end());
}

double DesignCanvas::snapToNeighbours(const std::vector<double>& edges, const double lines[3], double reach,
    double* guide) const
{
    // best starts at reach, so only lines strictly closer than reach count; when none does, the
    // result is 0 and guide is untouched, which is why callers set it to NaN first and test it
    // afterwards.
    double best = reach;
    double offset = 0;
    for (int i = 0; i < 3; ++i) {
        const auto above = std::lower_bound(edges.begin(), edges.end(), lines[i]);
        // Only the edge at or above the line and the one below it can be nearest; when lower_bound
        // returns the beginning, end() stands for "no lower edge".
        for (auto it : {above, above == edges.begin() ? edges.end() : above - 1}) {
            if (it == edges.end() || std::abs(*it - lines[i]) >= best)
                continue;
            // Keeps the closest match over all three lines: lines {100, 125, 150}, edges {97, 160}
            // and reach 5 give offset -3 with guide 97.
            best = std::abs(*it - lines[i]);
            offset = *it - lines[i];
            *guide = *it;
        }
    }
    return offset;
}

void DesignCanvas::mousePressEvent(QMouseEvent* event)
{
    setFocus();
    if (event->button() != Qt::LeftButton || !m_document->currentPage())
        return;
    // The press is kept in sheet units, so later moves are compared in the units the objects use.
    const QPointF point = toSheet(event->position());
    m_pressPoint = m_currentPoint = point;
    if (m_insertClass) {
        // The snapped point puts the new object's corner on the grid; insert mode then ends after
        // this one object.
        insertObject(*m_insertClass, QPointF(snap(point.x()), snap(point.y())));
        setInsertClass(nullptr);
        emit insertFinished();
        return;
    }
    // Handles are tested before objects, so a handle lying over another object still resizes the
    // selected one.
    m_handle = handleAt(event->position());
    if (m_handle >= 0) {
        recordStart();
        m_gesture = Gesture::Resize;
        return;
    }
    TfrxReportComponent* hit = objectAt(point);
    const bool adding = event->modifiers() & Qt::ShiftModifier;
    QList<TfrxComponent*> selection = m_document->selection();
    if (hit) {
        // Shift toggles the hit object; a plain click on an object already selected keeps the
        // whole selection so the group can be dragged, and otherwise the selection becomes just
        // that object.
        if (adding) {
            if (selection.contains(hit))
                selection.removeAll(hit);
            else
                selection.append(hit);
        } else if (!selection.contains(hit)) {
            selection = {hit};
        }
        m_document->setSelection(selection);
        recordStart();
        // A Shift-click that removed the object starts no gesture.
        m_gesture = selection.contains(hit) ? Gesture::Move : Gesture::None;
        // A band is chosen with a click on it; dragging on it draws a
        // rubber band over its views instead of moving it.
        if (isBand(hit) && !adding && selection.size() == 1 && event->modifiers() & Qt::ControlModifier)
            m_gesture = Gesture::Rubber;
        return;
    }
    // Without Shift a press on empty sheet clears the selection; with Shift the rubber band adds
    // to it.
    if (!adding)
        m_document->setSelection({});
    m_gesture = Gesture::Rubber;
}

void DesignCanvas::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF point = toSheet(event->position());
    if (m_gesture == Gesture::None) {
        // Indexed by handle number, so opposite corners share a diagonal cursor.
        static const Qt::CursorShape shapes[] = {Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor,
            Qt::SizeHorCursor, Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor};
        const int handle = handleAt(event->position());
        if (m_insertClass)
            setCursor(Qt::CrossCursor);
        else if (handle >= 0)
            setCursor(shapes[handle]);
        else
            setCursor(Qt::ArrowCursor);
        return;
    }
    m_currentPoint = point;
    if (m_gesture == Gesture::Move || m_gesture == Gesture::Resize) {
        // The backdrop is built on the first move rather than at the press, so a click without a
        // drag never renders it; m_starts is already filled to supply what to skip.
        if (m_backdrop.isNull())
            makeBackdrop();
        applyDrag(point, event->modifiers());
    }
    update();
}

void DesignCanvas::applyDrag(const QPointF& point, Qt::KeyboardModifiers modifiers)
{
    // Holding Alt turns off both grid and neighbour snapping.
    const bool snapping = !(modifiers & Qt::AltModifier);
    QPointF delta = point - m_pressPoint;
    if (m_gesture == Gesture::Move && !m_starts.isEmpty()) {
        // The first object lands on the grid; the others keep their distance to it.
        const QRectF first = m_starts.first().bounds;
        if (snapping)
            delta = QPointF(snap(first.left() + delta.x()) - first.left(), snap(first.top() + delta.y()) - first.top());
        // Near a neighbour's edge or centre the group lands on it, and a
        // guide shows the line they share; the neighbours' lines win over the grid.
        m_guides.clear();
        // The group rectangle uses the raw pointer offset, not the grid-snapped delta, so
        // neighbour snapping measures from where the mouse puts the group.
        const QRectF group = m_groupStart.translated(point - m_pressPoint);
        // 5 widget pixels, expressed in sheet units.
        const double reach = 5 / m_zoom;
        const double xs[3] = {group.left(), group.center().x(), group.right()};
        const double ys[3] = {group.top(), group.center().y(), group.bottom()};
        double guideX = std::nan("");
        double guideY = std::nan("");
        const bool allBands = std::all_of(m_starts.cbegin(), m_starts.cend(), [](const Start& s) { return isBand(s.object); });
        // A group made only of bands moves only vertically, so no vertical guide is looked for.
        const double snapX = allBands || !snapping ? 0 : snapToNeighbours(m_edgesX, xs, reach, &guideX);
        const double snapY = snapping ? snapToNeighbours(m_edgesY, ys, reach, &guideY) : 0;
        const QSizeF sheet = designSheetSize(*m_document->currentPage());
        if (!std::isnan(guideX)) {
            // A neighbour match replaces the grid result on that axis with the raw offset plus the
            // snap shift: a raw dx of 33 and snapX of -3 give 30.
            delta.setX(point.x() - m_pressPoint.x() + snapX);
            m_guides.append(QLineF(guideX, 0, guideX, sheet.height()));
        }
        if (!std::isnan(guideY)) {
            delta.setY(point.y() - m_pressPoint.y() + snapY);
            m_guides.append(QLineF(0, guideY, sheet.width(), guideY));
        }
        for (const Start& start : std::as_const(m_starts)) {
            // Bands keep to the page's width: they move up and down only.
            const double dx = isBand(start.object) ? 0 : delta.x();
            // Always written from the start bounds, so errors do not build up over the drag; the
            // undo command is made only on release.
            start.object->Left = start.bounds.left() + dx;
            start.object->Top = start.bounds.top() + delta.y();
        }
        return;
    }
    if (m_gesture == Gesture::Resize && !m_starts.isEmpty()) {
        const Start& start = m_starts.first();
        QRectF r = start.bounds;
        const auto fit = [&](double value) { return snapping ? snap(value) : value; };
        // Handle numbers follow handleRects: 0, 6 and 7 move the left side, 2, 3 and 4 the right,
        // 0, 1 and 2 the top, and 4, 5 and 6 the bottom; handle 3 moves only the right edge.
        if (m_handle == 0 || m_handle == 6 || m_handle == 7)
            r.setLeft(fit(r.left() + delta.x()));
        if (m_handle == 2 || m_handle == 3 || m_handle == 4)
            r.setRight(fit(r.right() + delta.x()));
        if (m_handle == 0 || m_handle == 1 || m_handle == 2)
            r.setTop(fit(r.top() + delta.y()));
        if (m_handle == 4 || m_handle == 5 || m_handle == 6)
            r.setBottom(fit(r.bottom() + delta.y()));
        // The moving edges meet the neighbours' lines as when moving.
        m_guides.clear();
        if (snapping) {
            // Turns the stored, possibly parent-relative fields into sheet positions, because the
            // neighbour edges are in sheet units; a view with Left 10 drawn at sheet x 50 gives
            // origin.x 40.
            const QPointF origin = sheetBounds(*start.object).topLeft() - QPointF(start.object->Left, start.object->Top);
            const QSizeF sheet = designSheetSize(*m_document->currentPage());
            const double reach = 5 / m_zoom;
            const bool leftMoves = m_handle == 0 || m_handle == 6 || m_handle == 7;
            const bool rightMoves = m_handle == 2 || m_handle == 3 || m_handle == 4;
            const bool topMoves = m_handle == 0 || m_handle == 1 || m_handle == 2;
            const bool bottomMoves = m_handle == 4 || m_handle == 5 || m_handle == 6;
            // The shift that puts edge (sheet units) on a neighbour's line, with its guide.
            const auto meet = [&](const std::vector<double>& edges, double edge, Qt::Orientation line) {
                // The same edge three times, so only this one line is tested.
                const double lines[3] = {edge, edge, edge};
                double guide = std::nan("");
                const double shift = snapToNeighbours(edges, lines, reach, &guide);
                if (!std::isnan(guide))
                    m_guides.append(line == Qt::Vertical ? QLineF(guide, 0, guide, sheet.height())
                                                         : QLineF(0, guide, sheet.width(), guide));
                return shift;
            };
            // A band's sides are not snapped; its left and width are restored below anyway.
            if (leftMoves && !isBand(start.object))
                r.setLeft(r.left() + meet(m_edgesX, origin.x() + r.left(), Qt::Vertical));
            if (rightMoves && !isBand(start.object))
                r.setRight(r.right() + meet(m_edgesX, origin.x() + r.right(), Qt::Vertical));
            if (topMoves)
                r.setTop(r.top() + meet(m_edgesY, origin.y() + r.top(), Qt::Horizontal));
            if (bottomMoves)
                r.setBottom(r.bottom() + meet(m_edgesY, origin.y() + r.bottom(), Qt::Horizontal));
        }
        // Lines keep their direction; other objects turn inside out no further than nothing.
        if (QString::fromLatin1(start.object->ClassName()) != QLatin1String("TfrxLineView")) {
            // Clamped at zero size; setWidth keeps the left, so a left edge dragged past the right
            // gives width 0 at the new left.
            if (r.width() < 0)
                r.setWidth(0);
            if (r.height() < 0)
                r.setHeight(0);
        }
        // Bands get their starting left and width back, whichever handle was used.
        if (isBand(start.object)) {
            r.setLeft(start.bounds.left());
            r.setWidth(start.bounds.width());
        }
        start.object->Left = r.left();
        start.object->Top = r.top();
        start.object->Width = r.width();
        start.object->Height = r.height();
    }
}

void DesignCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The gesture is cleared and the backdrop dropped before committing, so the repaint at the end
    // draws the full sheet with the new bounds.
    const Gesture gesture = m_gesture;
    m_gesture = Gesture::None;
    m_guides.clear();
    m_backdrop = QImage();
    if (gesture == Gesture::Move)
        commitDrag(QStringLiteral("Перемещение"));
    else if (gesture == Gesture::Resize)
        commitDrag(QStringLiteral("Изменение размера"));
    else if (gesture == Gesture::Rubber && m_document->currentPage()) {
        const QRectF band = QRectF(m_pressPoint, m_currentPoint).normalized();
        QList<TfrxComponent*> selection = (event->modifiers() & Qt::ShiftModifier) ? m_document->selection()
                                                                                   : QList<TfrxComponent*>();
        // A rubber band of zero width and height catches nothing, so a plain click on empty sheet
        // ends with an empty selection, or the kept one with Shift.
        if (band.width() > 0 || band.height() > 0) {
            for (TfrxReportComponent* object : designObjects(*m_document->currentPage())) {
                // Bands are never caught; objects are widened by half a unit so lines of zero
                // thickness can still intersect.
                if (!isBand(object) && band.intersects(sheetBounds(*object).normalized().adjusted(-0.5, -0.5, 0.5, 0.5))
                    && !selection.contains(object))
                    selection.append(object);
            }
        }
        m_document->setSelection(selection);
    }
    update();
}

void DesignCanvas::commitDrag(const QString& text)
{
    QList<SetBoundsCommand::Change> changes;
    for (const Start& start : std::as_const(m_starts)) {
        const QRectF after(start.object->Left, start.object->Top, start.object->Width, start.object->Height);
        // Only changed objects go into the command, so a click without moving pushes nothing.
        if (after != start.bounds)
            changes.append({start.object, start.bounds, after});
    }
    m_starts.clear();
    // Without changes no command is pushed, so the undo stack gets no empty entries.
    if (!changes.isEmpty())
        m_document->undoStack()->push(new SetBoundsCommand(m_document, text, changes));
}

void DesignCanvas::nudge(double dx, double dy, double dw, double dh)
{
    QList<SetBoundsCommand::Change> changes;
    for (TfrxReportComponent* object : selectedComponents()) {
        const QRectF before(object->Left, object->Top, object->Width, object->Height);
        // Bands move only vertically and keep their width; sizes never go below 0, so shrinking a
        // 0-wide object changes nothing and pushes nothing.
        QRectF after = before.translated(isBand(object) ? 0 : dx, dy);
        after.setWidth(isBand(object) ? before.width() : qMax(0.0, before.width() + dw));
        after.setHeight(qMax(0.0, before.height() + dh));
        if (after != before)
            changes.append({object, before, after});
    }
    if (!changes.isEmpty())
        m_document->undoStack()->push(new SetBoundsCommand(m_document,
            dw || dh ? QStringLiteral("Изменение размера") : QStringLiteral("Перемещение"), changes));
}

void DesignCanvas::keyPressEvent(QKeyEvent* event)
{
    const bool resizing = event->modifiers() & Qt::ShiftModifier;
    // Ctrl moves by a grid step, otherwise by 1 report unit; unlike dragging, keys do not snap to
    // the grid.
    const double step = (event->modifiers() & Qt::ControlModifier) ? gridStep() : 1;
    double dx = 0;
    double dy = 0;
    switch (event->key()) {
    case Qt::Key_Left:
        dx = -step;
        break;
    case Qt::Key_Right:
        dx = step;
        break;
    case Qt::Key_Up:
        dy = -step;
        break;
    case Qt::Key_Down:
        dy = step;
        break;
    default:
        // Keys other than arrows go to the base class.
        QWidget::keyPressEvent(event);
        return;
    }
    // Shift turns the arrow into a size change: Shift+Right widens by the step, and Shift+Up makes
    // the object shorter.
    if (resizing)
        nudge(0, 0, dx, dy);
    else
        nudge(dx, dy, 0, 0);
}

void DesignCanvas::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Uses objectAt's choice, views before bands, like a press.
    if (TfrxReportComponent* hit = objectAt(toSheet(event->position())))
        emit objectActivated(hit);
}

TfrxComponent* DesignCanvas::insertObject(const TfrxClassInfo& info, const QPointF& sheetPoint, const QString& text)
{
    TfrxPage* page = m_document->currentPage();
    // Nothing is made without a current page or for a class that cannot be created.
    if (!page || !info.IsCreatable())
        return nullptr;
    std::unique_ptr<TPersistent> created = info.Create();
    auto* component = dynamic_cast<TfrxReportComponent*>(created.get());
    // created still owns the object when the cast fails, so a non-component is deleted on return.
    if (!component)
        return nullptr;
    // Ownership moves to a TfrxComponent pointer only after the cast succeeds.
    created.release();
    std::unique_ptr<TfrxComponent> object(component);

    TfrxComponent* parent = page;
    QPointF origin = designOrigin(*page);
    // Bands always go onto the page; a view goes into the band under the point, and when bands
    // overlap the last one listed wins.
    if (!isBand(component)) {
        // Into the band under the point, when there is one.
        for (TfrxReportComponent* candidate : designObjects(*page)) {
            if (isBand(candidate) && sheetBounds(*candidate).contains(sheetPoint)) {
                parent = candidate;
                origin = sheetBounds(*candidate).topLeft();
            }
        }
    }
    const QSizeF size = newObjectSize(*component, *page);
    const QPointF corner = sheetPoint - origin;
    // Stored bounds are relative to the parent: a point at sheet (150, 200) over a band starting
    // at (40, 180) gives Left 110 and Top 20, and bands always get Left 0.
    component->SetBounds(isBand(component) ? 0 : corner.x(), corner.y(), size.width(), size.height());
    if (!text.isEmpty() && info.IsTextObject())
        info.SetObjectText(*component, text);
    if (TfrxComponent* report = page->Report())
        FreeNames(*report).rename(*component);
    // The object is handed to the command in a list of one; from here the command holds it, and
    // component is only a pointer for the return.
    std::vector<std::unique_ptr<TfrxComponent>> objects;
    objects.push_back(std::move(object));
    m_document->undoStack()->push(
        ObjectsCommand::insert(m_document, QStringLiteral("Вставка объекта"), parent, std::move(objects)).release());
    return component;
}

void DesignCanvas::moveEvent(QMoveEvent* event)
{
    // A change of the widget's place also emits viewChanged, so listeners follow it as they follow
    // zoom and page changes.
    QWidget::moveEvent(event);
    emit viewChanged();
}

void DesignCanvas::dragEnterEvent(QDragEnterEvent* event)
{
    // Only drags carrying this format are accepted; any other drop never reaches dropEvent.
    if (event->mimeData()->hasFormat(QStringLiteral("application/x-larkspur-field")))
        event->acceptProposedAction();
}

void DesignCanvas::dropEvent(QDropEvent* event)
{
    // The dropped bytes are read as UTF-8 and become the text of a new memo view at the snapped
    // drop point.
    const QString field = QString::fromUtf8(event->mimeData()->data(QStringLiteral("application/x-larkspur-field")));
    const TfrxClassInfo* memo = TfrxClassRegistry::instance().FindClass(u"TfrxMemoView");
    // Empty data or a missing memo class ends the drop without accepting it.
    if (field.isEmpty() || !memo)
        return;
    const QPointF point = toSheet(event->position());
    // The drop is accepted only when the object was actually placed.
    if (insertObject(*memo, QPointF(snap(point.x()), snap(point.y())), field))
        event->acceptProposedAction();
}
