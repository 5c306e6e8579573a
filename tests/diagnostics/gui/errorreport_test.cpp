// The lines of the error report, in order.

#include "diagnostics/errorreport.h"
#include "diagnostics/siinspector.h"
#include "diagnostics/smartlog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStringList>
#include <QSysInfo>

#include <stdexcept>

namespace {

// noinline keeps this routine as a frame of its own, so the first line under "Exception stack:"
// can name it. The message holds a CRLF so that the report has to show it on one line.
[[gnu::noinline]] void raiseReportedError()
{
    throw std::runtime_error("first line\r\nsecond line");
}

// Builds the report from the caught exception and a fixed log path. The empty string at the end is
// returned only if raiseReportedError returns without throwing.
QString reportOfRaisedError()
{
    try {
        raiseReportedError();
    } catch (const std::exception& error) {
        return CreateReport(describeError(error), QStringLiteral("/tmp/FRError.log"));
    }
    return QString();
}

TEST(ErrorReportTest, HeadAndMachineLinesInOrder)
{
    const QString report = reportOfRaisedError();
    // Every report line ends in CRLF, so the split below leaves an empty last element.
    ASSERT_TRUE(report.endsWith(QStringLiteral("\r\n")));
    const QStringList lines = report.split(QStringLiteral("\r\n"));
    // The address is two uppercase hex digits per pointer byte: 16 digits on a 64-bit build, 8 on
    // a 32-bit one.
    const QString pointer = QStringLiteral("[0-9A-F]{%1}").arg(sizeof(void*) * 2);
    // The head lines must come in exactly this order. The message line shows the CRLF replaced by
    // one space. Lines of 80 dashes enclose the machine block, and the OS line must carry the
    // build's real word size.
    const QStringList patterns{
        QStringLiteral("^Report creation    : \\S.*$"),
        QStringLiteral("^Application        : ") + QRegularExpression::escape(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()) + QStringLiteral("$"),
        QStringLiteral("^Application version: \\d+\\.\\d+\\.\\d+\\.\\d+$"),
        QStringLiteral("^Error report file  : /tmp/FRError\\.log$"),
        QStringLiteral("^Exception class    : std::runtime_error$"),
        QStringLiteral("^Exception message  : first line second line$"),
        QStringLiteral("^Exception address  : ") + pointer + QStringLiteral("$"),
        QStringLiteral("^-{80}$"),
        QStringLiteral("^OS       : .*, %1 bits, version: \\d+\\.\\d+, build: \\d+, \".*\"$").arg(QSysInfo::WordSize),
        QStringLiteral("^Processor: .*, .*, \\d+ MHz"),
        QStringLiteral("^Memory   : \\d+ MB, free \\d+ MB$"),
        QStringLiteral("^Display  : \\d+x\\d+ pixels, \\d+ bpp$"),
        QStringLiteral("^-{80}$"),
        QStringLiteral("^Exception stack:$"),
    };
    // The count must be strictly greater, because the line after the last pattern must exist: it
    // holds the first stack frame.
    ASSERT_GT(lines.size(), patterns.size());
    for (qsizetype i = 0; i < patterns.size(); ++i)
        EXPECT_TRUE(QRegularExpression(patterns[i]).match(lines[i]).hasMatch()) << i << ": " << lines[i].toStdString();
    EXPECT_TRUE(lines[patterns.size()].contains(QStringLiteral("raiseReportedError"))) << lines[patterns.size()].toStdString();
}

TEST(ErrorReportTest, SectionsOfThreadLogControlsAndModules)
{
    // The log is created and started before the message is logged, so that the report has a log
    // section to show. It is destroyed only after the report is built.
    FrSmartLogCreate();
    FrSmartLogStart(false);
    siSession().LogMessage(QStringLiteral("a message of the run"));
    QWidget window;
    window.setObjectName(QStringLiteral("MainWindow"));
    auto* edit = new QLineEdit(&window);
    edit->setObjectName(QStringLiteral("NameEdit"));
    window.show();
    window.activateWindow();
    edit->setFocus();
    // Lets show, activation and focus take effect before the report reads the focus chain.
    QApplication::processEvents();
    const QString report = reportOfRaisedError();
    FrSmartLogDestroy();
    const QStringList lines = report.split(QStringLiteral("\r\n"));

    const qsizetype thread = lines.indexOf(QRegularExpression(QStringLiteral("^Main thread ID: \\d+$")));
    ASSERT_GE(thread, 0);
    EXPECT_EQ(lines.value(thread + 1), QStringLiteral("Call stack for main thread:"));
    const qsizetype log = lines.indexOf(QStringLiteral("SmartInspect log:"));
    ASSERT_GT(log, thread);
    EXPECT_TRUE(report.contains(QStringLiteral("a message of the run")));
    // Focus may not arrive. The controls section is checked only when the edit really holds focus,
    // and it then lists the focused widget first and its parent after it.
    if (QApplication::focusWidget() == edit) {
        const qsizetype controls = lines.indexOf(QStringLiteral("Active controls hierarchy:"));
        ASSERT_GT(controls, log);
        EXPECT_EQ(lines.value(controls + 1), QStringLiteral("QLineEdit \"NameEdit\""));
        EXPECT_EQ(lines.value(controls + 2), QStringLiteral("QWidget \"MainWindow\""));
    }
    const qsizetype modules = lines.indexOf(QStringLiteral("List of loaded modules:"));
    ASSERT_GT(modules, log);
    // Only the program's own folder: the program itself, never the system's libraries.
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    // The first module line is a bracketed hex address of at least eight digits, one space, then
    // the program's canonical path.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\[[0-9A-F]{8,}\\] ") + QRegularExpression::escape(program) + QStringLiteral("$"))
                    .match(lines.value(modules + 1)).hasMatch()) << lines.value(modules + 1).toStdString();
    // Every line from the module list to the end of the report is checked for the two library
    // names.
    for (qsizetype i = modules + 1; i < lines.size(); ++i)
        EXPECT_FALSE(lines[i].contains(QStringLiteral("libc.so")) || lines[i].contains(QStringLiteral("libQt6Core"))) << lines[i].toStdString();
}

TEST(ErrorReportTest, WithoutRecordedStackNoExceptionStackSection)
{
    // An exception that is never thrown has no recorded stack. Its report leaves out the stack
    // section, shows the address as all zeros, and takes an empty log path.
    const std::runtime_error never("never thrown");
    const QString report = CreateReport(describeError(never), QString());
    EXPECT_FALSE(report.contains(QStringLiteral("Exception stack:")));
    EXPECT_TRUE(report.contains(QStringLiteral("Exception address  : ") + QString(sizeof(void*) * 2, QLatin1Char('0'))));
}

} // namespace
