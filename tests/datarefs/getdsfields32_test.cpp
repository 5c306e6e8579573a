// Runs the 32-bit program of tests/datarefs/abi32, which checks GetDSFields's
// register contract: natively where the kernel runs i386 programs, else under
// qemu-i386, so that the contract is checked on every x86-64 machine.

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

namespace {

enum class NativeExecution { Try, PretendRefused };

struct I386Run {
    QString route;       // "native", or the path of the emulator that ran it
    int exitCode = -1;   // -1 when it crashed or did not finish in time
    QString output;
    QString whyNotRun;   // set when neither way could start the program
};

// Starts program and waits for it; false when it could not be started at all
// (exec refused, e.g. "Exec format error" for i386 code on a kernel without
// 32-bit support).
bool runProcess(const QString& program, const QStringList& arguments, I386Run& run)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(30000))
        return false;
    if (process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit)
        run.exitCode = process.exitCode();
    run.output = QString::fromLocal8Bit(process.readAll());
    return true;
}

I386Run runI386Program(const QString& program, NativeExecution native)
{
    I386Run run;
    if (!QFileInfo(program).isExecutable()) {
        run.whyNotRun = program + QStringLiteral(" was not built");
        return run;
    }
    if (native == NativeExecution::Try && runProcess(program, {}, run)) {
        run.route = QStringLiteral("native");
        return run;
    }
    const QString emulator = QStandardPaths::findExecutable(QStringLiteral("qemu-i386"));
    if (emulator.isEmpty()) {
        run.whyNotRun = QStringLiteral("the kernel cannot run i386 programs and qemu-i386 is not "
                                       "installed (Debian package qemu-user)");
        return run;
    }
    run.route = emulator;
    if (!runProcess(emulator, {program}, run))
        run.whyNotRun = emulator + QStringLiteral(" could not be started");
    return run;
}

QString abi32Program()
{
#ifdef LARKSPUR_ABI32_PROGRAM
    return QStringLiteral(LARKSPUR_ABI32_PROGRAM);
#else
    return QString();
#endif
}

// The program prints a FAILED line for each broken rule and exits with 1;
// the summary line comes only when every rule held.
void expectContractHolds(const I386Run& run)
{
    EXPECT_EQ(run.exitCode, 0) << "run by " << run.route.toStdString() << ":\n" << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("arguments in EAX, EDX, ECX"))) << run.output.toStdString();
}

const char* const noToolchain = "no 32-bit toolchain (Debian package g++-multilib), so the 32-bit caller was not built";

} // namespace

TEST(GetDSFields32BitTest, ArgumentsComeInEaxEdxEcx)
{
    if (abi32Program().isEmpty())
        GTEST_SKIP() << noToolchain;
    const I386Run run = runI386Program(abi32Program(), NativeExecution::Try);
    if (!run.whyNotRun.isEmpty())
        GTEST_SKIP() << run.whyNotRun.toStdString();
    expectContractHolds(run);
}

// The way a machine without 32-bit support takes, checked also where the
// kernel could run the program itself.
TEST(GetDSFields32BitTest, RunsUnderQemuWhenTheKernelRefusesI386Programs)
{
    if (abi32Program().isEmpty())
        GTEST_SKIP() << noToolchain;
    const I386Run run = runI386Program(abi32Program(), NativeExecution::PretendRefused);
    if (!run.whyNotRun.isEmpty())
        GTEST_SKIP() << run.whyNotRun.toStdString();
    EXPECT_TRUE(run.route.endsWith(QStringLiteral("/qemu-i386"))) << run.route.toStdString();
    expectContractHolds(run);
}
