/*
 * Keeps the handler's shared state and turns each caught error into a log entry, a session-log
 * record and, unless one is already open, the error dialog. ExceptionHandler and
 * handleUnknownException first settle the log's place with fixLogFileName, then call report.
 * UnInitializeHandler clears that place, so the next error chooses it anew.
 */
#include "diagnostics/exceptionhandler.h"

#include "diagnostics/crashhandler.h"
#include "diagnostics/errorlogfile.h"
#include "diagnostics/errorreport.h"
#include "diagnostics/exceptiondialog.h"
#include "diagnostics/ignorederrors.h"
#include "diagnostics/smartlog.h"
#include "platform/larkspurerror.h"
#include "platform/mailhandoff.h"

#include <QDir>

namespace {

struct HandlerState {
    bool installed = false;
    bool dialogShown = false;
    QString logFolder;
    QString logFileName;
    ErrorMailSender mailSender;
};

HandlerState& state()
{
    // Created on first use and shared by every function here.
    static HandlerState handler;
    return handler;
}

bool sendThroughPlatform(const QString& to, const QString& subject, const QString& body, const QString& attachment)
{
    MailMessage message;
    message.recipient = to;
    message.subject = subject;
    message.body = body;
    message.attachment = attachment;
    return mailHandOff().send(message) == 0;
}

void fixLogFileName()
{
    HandlerState& handler = state();
    // Folder and name are set at the first error and kept until UnInitializeHandler; a later
    // change of the current folder does not move the log.
    if (handler.logFolder.isEmpty())
        handler.logFolder = errorLogFolder(QDir::currentPath());
    if (handler.logFileName.isEmpty())
        handler.logFileName = handler.logFolder + QStringLiteral("FRError.log");
    // Points the crash handler at the chosen log, replacing the place InitializeHandler gave it.
    if (handler.installed)
        installCrashHandler(handler.logFileName);
}

void report(const ErrorDescription& description, const std::exception* error)
{
    const QString text = CreateReport(description, state().logFileName);
    ReportToLogFile(state().logFileName, text);
    siSession().LogCustomContext(exceptionDetailsTitle(), text, SiLevel::Error);
    // An error raised while its dialog is open (one that repeats on every
    // repaint, say) would open dialogs without end: it is only logged.
    if (state().dialogShown)
        return;
    state().dialogShown = true;
    struct Reset {
        // Clears the flag whenever report leaves, by an exception too, so the next error gets its
        // dialog.
        ~Reset() { state().dialogShown = false; }
    } reset;
    TExceptionDialog dialog;
    // An error that is not a std::exception has no object here and shows its empty description
    // message.
    dialog.SetReport(text, error ? QString::fromUtf8(error->what()) : description.message);
    // exec runs a nested event loop; errors caught there re-enter report and meet the guard above.
    dialog.exec();
}

} // namespace

void InitializeHandler()
{
    state().installed = true;
    // Until an error fixes the log's place, a crash writes where the first
    // error would.
    installCrashHandler(errorLogFolder(QDir::currentPath()) + QStringLiteral("FRError.log"));
}

void UnInitializeHandler()
{
    HandlerState& handler = state();
    handler.installed = false;
    uninstallCrashHandler();
    handler.logFolder.clear();
    handler.logFileName.clear();
}

bool isHandlerInstalled()
{
    return state().installed;
}

void ExceptionHandler(const std::exception& E)
{
    auto tracker = siSession().DebugTrackMethod();
    // Logged before the ignore test, so ignored errors still reach the session log.
    siSession().LogException(E);
    fixLogFileName();
    if (isIgnoredError(E))
        return;
    report(describeError(E), &E);
}

void handleUnknownException()
{
    auto tracker = siSession().DebugTrackMethod();
    siSession().LogError(QStringLiteral("Unknown exception"));
    fixLogFileName();
    // No message and no stack: the report shows address 0 and leaves out the exception stack
    // section.
    report({QStringLiteral("unknown exception"), QString(), {}}, nullptr);
}

QString errorLogFolderName()
{
    return state().logFolder;
}

QString errorLogFileName()
{
    return state().logFileName;
}

void setErrorMailSender(ErrorMailSender sender)
{
    state().mailSender = std::move(sender);
}

ErrorMailSender errorMailSender()
{
    // With no sender set, mail goes through sendThroughPlatform, which counts a zero result from
    // the hand-off as success.
    return state().mailSender ? state().mailSender : ErrorMailSender(&sendThroughPlatform);
}

QString supportMailAddress()
{
    return QStringLiteral("support@larkspur.example");
}
