// An error thrown in a real event handler of a program shows the exception
// dialog with the report, and the program's event loop runs on.

#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace {

// Runs the crash program's scenario on the offscreen platform and returns
// the key=value lines it printed.
QMap<QString, QString> runScenario(const QString& scenario, const QString& folder, int* exitCode)
{
    QProcess child;
    child.setWorkingDirectory(folder);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    child.start(QStringLiteral(LARKSPUR_CRASH_CHILD), {scenario});
    QMap<QString, QString> values;
    if (!child.waitForFinished(60000)) {
        child.kill();
        child.waitForFinished();
        return values;
    }
    *exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals > 0)
            values.insert(QString::fromUtf8(line.left(equals)), QString::fromUtf8(line.mid(equals + 1)));
    }
    return values;
}

// Each scenario runs in a folder of its own, where the program's error log goes.
class ExceptionInEventHandlerTest : public testing::Test
{
protected:
    // The lines the scenario printed; the program must have ended with 0.
    QMap<QString, QString> run(const char* scenario, int expectedExitCode = 0)
    {
        int exitCode = -2;
        const auto seen = runScenario(QString::fromLatin1(scenario), folder.path(), &exitCode);
        EXPECT_EQ(exitCode, expectedExitCode);
        return seen;
    }
    QString log() const
    {
        QFile file(folder.filePath(QStringLiteral("FRError.log")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    QTemporaryDir folder;
};

TEST_F(ExceptionInEventHandlerTest, ShowsDialogWithReportAndLoopRunsOn)
{
    const auto seen = run("event");
    EXPECT_EQ(seen.value(QStringLiteral("caption")), QStringLiteral("FastReport - Ошибка"));
    // The label shows the message as it is, its lines included.
    EXPECT_EQ(seen.value(QStringLiteral("message")), QStringLiteral("Ошибка в обработчике\\nвторая строка"));
    EXPECT_EQ(seen.value(QStringLiteral("logfile")), folder.filePath(QStringLiteral("FRError.log")));
    EXPECT_EQ(seen.value(QStringLiteral("dialogs")), QStringLiteral("1"));
    EXPECT_EQ(seen.value(QStringLiteral("events")), QStringLiteral("2"));

    const QString details = seen.value(QStringLiteral("details"));
    EXPECT_TRUE(details.contains(QStringLiteral("Exception class    : LarkspurError")));
    EXPECT_TRUE(details.contains(QStringLiteral("Exception message  : Ошибка в обработчике вторая строка")));
    EXPECT_TRUE(details.contains(QStringLiteral("Exception stack:")));
    EXPECT_TRUE(details.contains(QStringLiteral("failInHandler() (Line "))) << details.toStdString();
    EXPECT_TRUE(details.contains(QStringLiteral("\"crashchild.cpp\""))) << details.toStdString();

    EXPECT_TRUE(log().contains(QStringLiteral("Exception class    : LarkspurError")));
}

TEST_F(ExceptionInEventHandlerTest, CloseApplicationEndsTheProgramWithExitCode1)
{
    const auto seen = run("close", 1);
    EXPECT_EQ(seen.value(QStringLiteral("caption")), QStringLiteral("FastReport - Ошибка"));
    EXPECT_FALSE(seen.contains(QStringLiteral("events")));
}

TEST_F(ExceptionInEventHandlerTest, IgnoredClassShowsNothingAndWritesNoLog)
{
    const auto seen = run("ignored");
    EXPECT_EQ(seen.value(QStringLiteral("dialogs")), QStringLiteral("0"));
    EXPECT_EQ(seen.value(QStringLiteral("events")), QStringLiteral("2"));
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("FRError.log"))));
}

TEST_F(ExceptionInEventHandlerTest, RepeatingErrorOpensOneDialogAndLogsTheRest)
{
    const auto seen = run("repeat");
    EXPECT_EQ(seen.value(QStringLiteral("dialogsAtOnce")), QStringLiteral("1"));
    const int failures = seen.value(QStringLiteral("failures")).toInt();
    EXPECT_EQ(failures, 10);
    EXPECT_EQ(log().count(QStringLiteral("Exception class    : LarkspurError")), failures);
}

} // namespace
