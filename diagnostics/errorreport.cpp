/*
 * Assembles the plain-text report of one error, one section at a time. CreateReport writes the
 * header lines, then calls each append helper in turn; a helper whose source yields nothing adds
 * neither heading nor separator. Stack addresses become lines through resolveStackFrames and
 * stackFrameLine, for both the raising stack and the main thread's.
 */
#include "diagnostics/errorreport.h"

#include "diagnostics/errorclassname.h"
#include "diagnostics/loadedmodules.h"
#include "diagnostics/siinspector.h"
#include "diagnostics/simemoryprotocol.h"
#include "diagnostics/smartlog.h"
#include "diagnostics/stackframes.h"
#include "diagnostics/systemlines.h"
#include "platform/filetime.h"
#include "platform/systemfacts.h"
#include "platform/versioninfo.h"

#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QScreen>
#include <QStringList>
#include <QWidget>

#include <unistd.h>

namespace {

QString nowText()
{
    return FileTimeToStr(fileTimeFromDateTime(QDateTime::currentDateTime()));
}

QString displayLine()
{
    // A windowless run may have only a core application, which has no screens; then, as when there
    // is no primary screen, the line reads 0x0 pixels, 0 bpp.
    QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
        ? QGuiApplication::primaryScreen() : nullptr;
    const QSize size = screen ? screen->size() : QSize(0, 0);
    return QStringLiteral("Display  : %1x%2 pixels, %3 bpp").arg(size.width()).arg(size.height()).arg(screen ? screen->depth() : 0);
}

void appendFrames(QStringList& lines, const StackAddresses& addresses)
{
    for (const StackFrame& frame : resolveStackFrames(addresses))
        lines.append(stackFrameLine(frame));
}

void appendMainThread(QStringList& lines)
{
    // On Linux the main thread's identifier is the process's.
    lines.append(QStringLiteral("Main thread ID: %1").arg(qint64(getpid())));
    // The handler runs on the main thread: its own stack is the main thread's,
    // without the report's own frames.
    const StackAddresses stack = captureStackAddresses(2);
    if (stack.empty())
        return;
    lines.append(QStringLiteral("Call stack for main thread:"));
    appendFrames(lines, stack);
    lines.append(reportSeparator());
}

void appendLog(QStringList& lines)
{
    if (!FrSmartInspect || !FrSmartInspect->isEnabled())
        return;
    lines.append(QStringLiteral("SmartInspect log:"));
    // Taken by value: clearing the copy's data leaves the run's log itself whole.
    for (SiLogEntry entry : FrSmartInspect->entries()) {
        // Earlier reports are in the error log already; copied in full, each
        // report would hold all the ones before it and grow without bound.
        if (entry.type == SiEntryType::Context && entry.title == exceptionDetailsTitle())
            entry.data.clear();
        lines += SiMemoryProtocol::renderEntry(entry, true);
    }
    lines.append(reportSeparator());
}

void appendActiveControls(QStringList& lines)
{
    // Only a widget application has a focus widget; the chain climbs from it through its parents
    // to the top-level window, one line each.
    QWidget* control = qobject_cast<QApplication*>(QCoreApplication::instance()) ? QApplication::focusWidget() : nullptr;
    if (!control)
        return;
    lines.append(QStringLiteral("Active controls hierarchy:"));
    for (; control; control = control->parentWidget())
        lines.append(QStringLiteral("%1 \"%2\"").arg(QLatin1String(control->metaObject()->className()), control->objectName()));
    lines.append(reportSeparator());
}

void appendModules(QStringList& lines)
{
    const QList<LoadedModule> modules = loadedModules();
    if (modules.isEmpty())
        return;
    const QString programFolder = QFileInfo(programFilePath()).absolutePath();
    lines.append(QStringLiteral("List of loaded modules:"));
    for (const LoadedModule& module : modules) {
        const QFileInfo file(module.path);
        // Only modules from the program's own folder are listed; everything loaded from elsewhere
        // is skipped.
        if (file.absolutePath() != programFolder)
            continue;
        // The base address is padded to eight hex digits and upper-cased before the path goes in,
        // so the path keeps its case: 0x7f3a00 becomes [007F3A00].
        lines.append(QStringLiteral("[%1] %2").arg(module.baseAddress, 8, 16, QLatin1Char('0')).toUpper().arg(module.path));
        if (!HasVersionResource(module.path)) {
            lines.append(QStringLiteral("  (no version info)"));
            continue;
        }
        // Where the file system keeps no birth time, the last metadata change time is used
        // instead.
        const QDateTime created = file.birthTime().isValid() ? file.birthTime() : file.metadataChangeTime();
        // The size reads -1 when the module's file no longer exists.
        lines.append(QStringLiteral("  \"%1\", %2, %3, %4")
                         .arg(GetStringFileInfo(module.path, QStringLiteral("041904E3\\FileDescription")))
                         .arg(file.exists() ? file.size() : qint64(-1))
                         .arg(FileVersion(module.path), FileTimeToStr(fileTimeFromDateTime(created))));
    }
    lines.append(reportSeparator());
}

} // namespace

QString exceptionDetailsTitle()
{
    return QStringLiteral("Exception details");
}

QString reportSeparator()
{
    return QString(80, QLatin1Char('-'));
}

ErrorDescription describeError(const std::exception& error)
{
    // throwTraceOf supplies whatever raising stack was recorded for this error.
    return {errorClassName(error), QString::fromUtf8(error.what()), throwTraceOf(error)};
}

QString CreateReport(const ErrorDescription& E, const QString& LogFileName)
{
    QString message = E.message;
    // Line breaks become spaces so the message stays on its one report line; CR LF is replaced
    // first, else a stray CR would remain: "a\r\nb\nc" gives "a b c".
    message.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QString program = programFilePath();
    // The exception address is the first raising-stack entry, or 0 when none was recorded.
    QStringList lines{
        QStringLiteral("Report creation    : ") + nowText(),
        QStringLiteral("Application        : ") + program,
        QStringLiteral("Application version: ") + FileVersion(program),
        QStringLiteral("Error report file  : ") + LogFileName,
        QStringLiteral("Exception class    : ") + E.className,
        QStringLiteral("Exception message  : ") + message,
        QStringLiteral("Exception address  : ") + pointerText(E.raisingStack.empty() ? 0 : E.raisingStack.front()),
        reportSeparator(),
        operatingSystemLine(),
        processorLine(procFileText(QStringLiteral("/proc/cpuinfo"))),
    };
    const QString memory = memoryLine(procFileText(QStringLiteral("/proc/meminfo")));
    if (!memory.isEmpty())
        lines.append(memory);
    lines.append(displayLine());
    lines.append(reportSeparator());
    if (!E.raisingStack.empty()) {
        lines.append(QStringLiteral("Exception stack:"));
        appendFrames(lines, E.raisingStack);
        lines.append(reportSeparator());
    }
    // The order of these calls is the order of the sections.
    appendMainThread(lines);
    appendLog(lines);
    appendActiveControls(lines);
    appendModules(lines);
    // The final CR LF ends the last line; entryBytes drops the empty line this would otherwise
    // leave.
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}
