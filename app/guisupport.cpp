/*
 * Helpers for the window modes: a test of whether the Qt platform plugin draws on a real screen,
 * and a one-time install of Qt's Russian base translations.
 */
#include "app/guisupport.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QTranslator>

bool hasVisibleScreen()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

void installRussianTranslations()
{
    // The flag is set before the load, so later calls return at once even when the first load
    // failed.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}
