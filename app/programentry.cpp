#include "app/programentry.h"

#include "app/commandline.h"
#include "app/frdatamodule.h"
#include "diagnostics/errorcatchingapplication.h"
#include "diagnostics/exceptionhandler.h"
#include "diagnostics/siinspector.h"
#include "diagnostics/smartlog.h"
#include "output/sendmail.h"

#include <QBuffer>
#include <QPixmap>
#include <QScreen>
#include <QStringList>
#include <QTextStream>

#include <cstdio>

namespace {

// The logging session's screenshot; it lives here because the logging code
// sits below every layer and links Qt Core only.
QByteArray grabPrimaryScreen()
{
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    QScreen* screen = application ? QGuiApplication::primaryScreen() : nullptr;
    if (!screen)
        return QByteArray();
    const QPixmap picture = screen->grabWindow(0);
    if (picture.isNull())
        return QByteArray();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return png;
}

// A windowless run prints only its own messages: what Qt has to say (no
// XDG_RUNTIME_DIR on a server, a font substituted) goes into the run's log.
void logQtMessage(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
        return;
    }
    siSession().LogWarning(QStringLiteral("Qt: ") + message);
}

} // namespace

int larkspurMain(int argc, char** argv)
{
    InitializeHandler();
    FrSmartLogCreate(argc > 0 ? QString::fromLocal8Bit(argv[0]) : QString());
    FrSmartLogStart(FrSmartInspect->isEnabled());

    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));

    // Painting, fonts and PDF writing need the application object even in
    // the batch modes; those (and a machine without a display) get Qt's
    // offscreen platform so that no window system is needed.
    const bool windowless = runsWithoutWindow(arguments);
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    const bool offscreen = windowless;
#else
    const bool offscreen = windowless
        || (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"));
#endif
    if (offscreen && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (windowless)
        qInstallMessageHandler(logQtMessage);
    ErrorCatchingApplication application(argc, argv);
    // Windowless runs keep their last-resort message on standard error: a
    // dialog there would wait for a user who is not present.
    application.setCatchesErrors(!windowless);
    SiSession::setScreenGrabber(&grabPrimaryScreen);
    setErrorMailSender([](const QString& to, const QString& subject, const QString& body, const QString& attachment) {
        return SendMail(to, subject, body, true, attachment);
    });

    QTextStream out(stdout);
    QTextStream err(stderr);
    const int exitCode = runCommandLine(arguments, [](bool needCreateExports) {
        return std::make_unique<TFRDataModule>(needCreateExports);
    }, out, err);
    out.flush();
    err.flush();

    FrSmartLogDestroy();
    UnInitializeHandler();
    return exitCode;
}
