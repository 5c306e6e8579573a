// A program that crashes leaves a report in the error log of its current
// folder, whose stack names the routine, source file and line of the fault,
// and ends as the signal would.

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <csignal>

namespace {

// The line of the crash program's source that carries the marker comment.
int markerLine(const QString& marker)
{
    QFile source(QStringLiteral(LARKSPUR_SOURCE_DIR "/tests/diagnostics/crashchild/crashchild.cpp"));
    if (!source.open(QIODevice::ReadOnly))
        return 0;
    int number = 0;
    while (!source.atEnd()) {
        ++number;
        if (QString::fromUtf8(source.readLine()).contains(QStringLiteral("// ") + marker))
            return number;
    }
    return 0;
}

struct CrashCase {
    const char* scenario;
    const char* marker;
    const char* routine;
    const char* errorClass;
    int signal;
};

class CrashReportTest : public testing::TestWithParam<CrashCase>
{
};

TEST_P(CrashReportTest, LeavesReportNamingTheFaultingLine)
{
    const CrashCase& crash = GetParam();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QProcess child;
    child.setWorkingDirectory(folder.path());
    child.start(QStringLiteral(LARKSPUR_CRASH_CHILD), {QString::fromLatin1(crash.scenario)});
    ASSERT_TRUE(child.waitForFinished(30000));
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    // QProcess gives the signal that ended the process as its exit code.
    EXPECT_EQ(child.exitCode(), crash.signal);

    QFile log(folder.filePath(QStringLiteral("FRError.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << "no error log";
    const QByteArray bytes = log.readAll();
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const QString report = QString::fromUtf8(bytes);
    EXPECT_TRUE(report.contains(QStringLiteral("Exception class    : ") + QString::fromUtf8(crash.errorClass))) << report.toStdString();

    const int line = markerLine(QString::fromLatin1(crash.marker));
    ASSERT_GT(line, 0);
    const QRegularExpression frame(QStringLiteral("\\{diagnostics_c\\S*\\s*\\} \\[[0-9A-F]+\\] crashchild\\.[^\\r\\n]*%1[^\\r\\n]*"
                                                  "\\(Line %2, \"crashchild\\.cpp\"")
                                       .arg(QRegularExpression::escape(QString::fromLatin1(crash.routine)))
                                       .arg(line));
    EXPECT_TRUE(frame.match(report).hasMatch()) << report.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Crashes, CrashReportTest,
    testing::Values(CrashCase{"null", "the null write", "crashWithNullPointer", "SIGSEGV", SIGSEGV},
                    CrashCase{"abort", "the abort", "abortOnPurpose", "SIGABRT", SIGABRT},
                    CrashCase{"terminate", "the unhandled throw", "throwUnhandled", "LarkspurError", SIGABRT}),
    [](const testing::TestParamInfo<CrashCase>& parameter) { return std::string(parameter.param.scenario); });

} // namespace
