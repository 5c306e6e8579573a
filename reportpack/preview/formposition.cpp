/*
 * Stores and restores a window's geometry in a settings group named "Form4." plus the widget's
 * class name. Saving writes the normal geometry, the maximized and visible flags and an empty
 * Dock4. Restoring reads the four numbers, rejects missing values and sizes under 100, keeps the
 * place on a current screen, and reapplies maximization. Visible and Dock4 are only written.
 */
#include "reportpack/preview/formposition.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>

namespace {

QString sectionOf(const QWidget& form)
{
    return QStringLiteral("Form4.") + QString::fromLatin1(form.metaObject()->className());
}

// The rectangle moved and cut so that it lies on a screen of today.
QRect insideScreens(QRect rect)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (const QScreen* screen : screens) {
        // Enough of the title bar on a screen to grab it.
        if (screen->availableGeometry().intersects(QRect(rect.topLeft(), QSize(rect.width(), 40))))
            return rect;
    }
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary)
        return rect;
    const QRect available = primary->availableGeometry();
    // Example: a saved 1600x1000 place on a 1280x984 available primary area is cut to 1280x984 at
    // its top-left, while an 800x600 one is centred.
    rect.setSize(rect.size().boundedTo(available.size()));
    rect.moveTopLeft(available.topLeft() + QPoint((available.width() - rect.width()) / 2,
        (available.height() - rect.height()) / 2));
    return rect;
}

} // namespace

void saveFormPosition(QSettings& settings, const QWidget& form)
{
    settings.beginGroup(sectionOf(form));
    // A window never shown has an invalid normalGeometry, so its plain geometry is saved instead.
    const QRect place = form.normalGeometry().isValid() ? form.normalGeometry() : form.geometry();
    settings.setValue(QStringLiteral("Left"), place.left());
    settings.setValue(QStringLiteral("Top"), place.top());
    settings.setValue(QStringLiteral("Width"), place.width());
    settings.setValue(QStringLiteral("Height"), place.height());
    settings.setValue(QStringLiteral("Maximized"), form.isMaximized());
    settings.setValue(QStringLiteral("Visible"), form.isVisible());
    settings.setValue(QStringLiteral("Dock4"), QString());
    settings.endGroup();
}

bool restoreFormPosition(const QSettings& settings, QWidget& form)
{
    // A const QSettings cannot beginGroup, so the group is written into each key path instead.
    const QString section = sectionOf(form) + QLatin1Char('/');
    bool ok[4] = {};
    const QRect place(settings.value(section + QStringLiteral("Left")).toInt(&ok[0]),
        settings.value(section + QStringLiteral("Top")).toInt(&ok[1]),
        settings.value(section + QStringLiteral("Width")).toInt(&ok[2]),
        settings.value(section + QStringLiteral("Height")).toInt(&ok[3]));
    if (!ok[0] || !ok[1] || !ok[2] || !ok[3] || place.width() < 100 || place.height() < 100)
        return false;
    form.setGeometry(insideScreens(place));
    if (settings.value(section + QStringLiteral("Maximized")).toBool())
        form.setWindowState(form.windowState() | Qt::WindowMaximized);
    return true;
}
