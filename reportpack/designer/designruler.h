#pragma once

#include <QWidget>

class DesignCanvas;

// A ruler beside the page canvas, in centimetres with millimetre ticks,
// counted from the corner of the page's printable area (the sheet's corner
// on dialog and data pages), as the canvas is zoomed and scrolled. The
// selection's extent is shaded on it.
class DesignRuler : public QWidget
{
    Q_OBJECT
public:
    DesignRuler(Qt::Orientation orientation, DesignCanvas* canvas, QWidget* parent = nullptr);

    Qt::Orientation orientation() const { return m_orientation; }
    // The ruler's own coordinate of a distance from the origin, in report units.
    double toRuler(double reportUnits) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::Orientation m_orientation;
    DesignCanvas* m_canvas;
};
