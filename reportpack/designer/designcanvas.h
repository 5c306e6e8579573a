#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QWidget>

class DesignDocument;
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

signals:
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

private:
    enum class Gesture { None, Move, Resize, Rubber };
    struct Start {
        TfrxReportComponent* object = nullptr;
        QRectF bounds; // Left, Top, Width, Height as stored
    };
    void paintSheet(QPainter& painter);
    void paintSelection(QPainter& painter);
    QList<TfrxReportComponent*> selectedComponents() const;
    // Handle under a widget point of the one selected object: 0..7 clockwise
    // from the top left corner, or -1.
    int handleAt(const QPointF& widgetPoint) const;
    QList<QRectF> handleRects(const QRectF& widgetRect) const;
    void recordStart();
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
};
