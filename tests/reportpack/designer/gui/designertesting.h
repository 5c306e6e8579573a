/*
 * Helpers for the designer GUI tests: a fixture that loads a report file from the test data
 * directory into a shown designer form, and functions that deliver synthetic mouse and key events
 * straight to a widget. The fixture owns both the report and the form, and the form is given only
 * a raw pointer to the report. All event helpers use QApplication::sendEvent, so each event is
 * handled before the helper returns. whenModalOpens must be called before the action that opens a
 * dialog, because that action blocks in the dialog's own event loop until the dialog closes.
 */
#pragma once

#include "reportfile/report.h"
#include "reportpack/designer/designcanvas.h"
#include "reportpack/designer/designerform.h"
#include "reportpack/designer/designgeometry.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

#include <functional>
#include <memory>

// A designer window on a report loaded from a fixture beside the tests,
// showing its first report page.
struct DesignerFixture {
    std::unique_ptr<TfrxReport> report = std::make_unique<TfrxReport>();
    std::unique_ptr<TfrxDesignerForm> form;

    explicit DesignerFixture(const QString& fixture = QStringLiteral("small.fr3"))
    {
        report->LoadFromFile(QStringLiteral(LARKSPUR_TEST_DATA "/reportpack/designer/gui/") + fixture);
        form = std::make_unique<TfrxDesignerForm>(report.get());
        // Index 1 because tab 0 is the script page; the ruler and script tests switch to tab 0 and
        // find Page() null there.
        form->ReloadPages(1);
        // Tests assert Modified() is false until they edit, so the flag is cleared after loading
        // and showing the pages.
        form->SetModified(false);
        // Shown so that widgets have real geometry for mapToGlobal, sizes and grab().
        form->show();
    }
    // The form is released first so it never outlives the report it points to.
    ~DesignerFixture() { form.reset(); }

    DesignCanvas* canvas() const { return form->canvas(); }
    // Null when no object has that name or it is not a report component; centreOf dereferences the
    // result, so callers must name an existing object.
    TfrxReportComponent* object(const char* name) const
    {
        return dynamic_cast<TfrxReportComponent*>(report->FindObject(QLatin1String(name)));
    }
    // The widget point at the middle of an object, or at a sheet point.
    QPointF centreOf(const char* name) const { return canvas()->toWidget(sheetBounds(*object(name)).center()); }
};

inline void sendMouse(QWidget* widget, QEvent::Type type, const QPointF& point,
    Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Press and move report the left button as held; a release reports no buttons held, although
    // the button that changed is still the left one.
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, point, widget->mapToGlobal(point), Qt::LeftButton, buttons, modifiers);
    QApplication::sendEvent(widget, &event);
}

inline void click(QWidget* widget, const QPointF& point, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    sendMouse(widget, QEvent::MouseButtonPress, point, modifiers);
    sendMouse(widget, QEvent::MouseButtonRelease, point, modifiers);
}

inline void drag(QWidget* widget, const QPointF& from, const QPointF& to, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    sendMouse(widget, QEvent::MouseButtonPress, from, modifiers);
    // The canvas also sees one move at the midpoint, e.g. from (0,0) to (100,40) it gets a move at
    // (50,20) and then at (100,40).
    sendMouse(widget, QEvent::MouseMove, (from + to) / 2, modifiers);
    sendMouse(widget, QEvent::MouseMove, to, modifiers);
    sendMouse(widget, QEvent::MouseButtonRelease, to, modifiers);
}

inline void pressKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(widget, &release);
}

// Runs drive on the modal widget named name once it shows (a dialog opened
// by what the test does next).
inline void whenModalOpens(const QString& name, std::function<void(QWidget*)> drive)
{
    // No parent: the timer deletes itself once it has found the dialog. Until a modal widget with
    // that object name is active, it keeps polling every 10 ms.
    auto* timer = new QTimer;
    timer->setInterval(10);
    // Everything is captured by value because this function returns before the dialog opens.
    QObject::connect(timer, &QTimer::timeout, [timer, name, drive] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal->objectName() != name)
            return;
        // Stopped before drive runs, because drive may run nested event loops (a second dialog,
        // for example) in which this timer would otherwise fire again.
        timer->stop();
        timer->deleteLater();
        drive(modal);
    });
    timer->start();
}
