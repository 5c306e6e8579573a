#pragma once

#include <QLineF>
#include <QList>
#include <QPointF>
#include <QImage>
#include <QRectF>
#include <QSet>
#include <QWidget>

#include <vector>

class DesignDocument;
class TfrxBand;
class TfrxClassInfo;
class TfrxComponent;
class TfrxReportComponent;

// The page being designed: drawn by the report renderer, with the bands'
// areas and captions, the margins and the grid under the views and the
// selection with its handles over them. Click and rubber band select (Shift
// adds), the mouse moves and resizes on the grid, arrows move, Shift+arrows
// resize; every change goes to the document's undo stack.
class DesignCanvas : public QWidget
{
    Q_OBJECT
public:
    explicit DesignCanvas(DesignDocument* document, QWidget* parent = nullptr);

    DesignDocument* document() const { return m_document; }

    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    // Step of the grid and of snapping, in report units (0.2 cm).
    static double gridStep();

    // The next click on the page places a new object of this class there;
    // none ends the mode.
    void setInsertClass(const TfrxClassInfo* info);
    const TfrxClassInfo* insertClass() const { return m_insertClass; }

    // Widget pixels from report units on the sheet and back.
    QPointF toWidget(const QPointF& sheetPoint) const;
    QPointF toSheet(const QPointF& widgetPoint) const;
    QRectF toWidget(const QRectF& sheetRect) const;
    // The topmost object at a point of the sheet, views before bands; none.
    TfrxReportComponent* objectAt(const QPointF& sheetPoint) const;

    // Places a new object of class info with its top left corner at a point
    // of the sheet: views go into the band there (onto the page when none),
    // bands onto the page. Returns the object, or none when nothing fits.
    TfrxComponent* insertObject(const TfrxClassInfo& info, const QPointF& sheetPoint, const QString& text = QString());

    QSize sizeHint() const override;

    // The guides shown while objects are dragged: lines on the sheet (report
    // units) where the dragged group's edge or centre meets a neighbour's.
    const QList<QLineF>& guides() const { return m_guides; }

signals:
    // The page, the zoom, the selection or the canvas's place changed: the
    // rulers follow.
    void viewChanged();
    // The object was double-clicked (text objects open their editor).
    void objectActivated(TfrxComponent* object);
    void insertFinished();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    enum class Gesture { None, Move, Resize, Rubber };
    struct Start {
        TfrxReportComponent* object = nullptr;
        QRectF bounds; // Left, Top, Width, Height as stored
    };
    // The sheet with its bands and views that meet visible (sheet units);
    // those in skip (and what they hold) are left out.
    void paintSheet(QPainter& painter, const QRectF& visible, const QSet<const TfrxComponent*>& skip = {});
    // The objects being dragged, over the backdrop of the others.
    void paintDragged(QPainter& painter);
    // The page without the dragged objects, drawn once when a drag starts,
    // so that each step of the drag paints only what moves.
    void makeBackdrop();
    void paintBand(QPainter& painter, const TfrxBand& band) const;
    void paintControl(QPainter& painter, const TfrxReportComponent& object) const;
    void paintSelection(QPainter& painter);
    QList<TfrxReportComponent*> selectedComponents() const;
    // Handle under a widget point of the one selected object: 0..7 clockwise
    // from the top left corner, or -1.
    int handleAt(const QPointF& widgetPoint) const;
    QList<QRectF> handleRects(const QRectF& widgetRect) const;
    void recordStart();
    // The edges and centres of the objects that stay, to snap to while dragging.
    void collectNeighbourEdges();
    // The offset that brings one of the group's lines (edges, centre) onto
    // the nearest neighbour's line within reach; the guide goes to guide.
    double snapToNeighbours(const std::vector<double>& edges, const double lines[3], double reach, double* guide) const;
    void applyDrag(const QPointF& sheetPoint, Qt::KeyboardModifiers modifiers);
    void commitDrag(const QString& text);
    void nudge(double dx, double dy, double dw, double dh);
    void updateSize();

    DesignDocument* m_document;
    double m_zoom = 1.0;
    const TfrxClassInfo* m_insertClass = nullptr;
    Gesture m_gesture = Gesture::None;
    int m_handle = -1;
    QPointF m_pressPoint;   // sheet units
    QPointF m_currentPoint; // sheet units
    QList<Start> m_starts;
    QRectF m_groupStart; // the dragged objects' bounds on the sheet at the press
    std::vector<double> m_edgesX; // sorted, sheet units
    std::vector<double> m_edgesY;
    QList<QLineF> m_guides;
    QImage m_backdrop; // while a drag lasts
};
