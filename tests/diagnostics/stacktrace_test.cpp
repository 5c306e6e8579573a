/*
 * Tests for the stack helpers. A thrown exception's recorded addresses are resolved to frames, and
 * each frame is turned into a report line. The loaded modules are listed and sorted by an unsigned
 * address compare. A further check decides which exception classes and descendants are ignored.
 * The tests run on the live process, checking only what holds on any build, with fixed frames used
 * for the text format.
 */
#include "diagnostics/ignorederrors.h"
#include "diagnostics/loadedmodules.h"
#include "diagnostics/stackframes.h"
#include "diagnostics/throwtrace.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <stdexcept>

namespace {

// noinline keeps a frame of its own, so the first resolved frame names this routine.
[[gnu::noinline]] void throwFromHere()
{
    throw std::runtime_error("thrown here");
}

TEST(ThrowTraceTest, RecordsTheRaisingRoutine)
{
    try {
        throwFromHere();
        FAIL();
    } catch (const std::exception& error) {
        const StackAddresses stack = throwTraceOf(error);
        ASSERT_FALSE(stack.empty());
        const QList<StackFrame> frames = resolveStackFrames(stack);
        EXPECT_TRUE(frames.first().function.contains(QStringLiteral("throwFromHere"))) << frames.first().function.toStdString();
    }
}

TEST(ThrowTraceTest, ErrorThatWasNotThrownHasNoTrace)
{
    // Only a thrown exception has a recorded trace. A merely constructed one gives an empty list.
    const std::runtime_error never("never thrown");
    EXPECT_TRUE(throwTraceOf(never).empty());
}

TEST(StackFrameLineTest, FormatsWhatIsKnown)
{
    const int width = int(sizeof(void*) * 2);
    auto pointer = [width](quintptr value) { return QStringLiteral("%1").arg(value, width, 16, QLatin1Char('0')).toUpper(); };
    StackFrame full;
    full.address = 0x401A2B;
    full.moduleBase = 0x400000;
    full.modulePath = QStringLiteral("/opt/larkspur/larkspur");
    full.function = QStringLiteral("TExceptionDialog::show");
    full.sourceFile = QStringLiteral("/src/diagnostics/exceptiondialog.cpp");
    full.line = 120;
    full.functionLine = 115;
    full.lineOffset = 0x1C;
    StackFrame routineOnly = full;
    routineOnly.sourceFile.clear();
    routineOnly.line = 0;
    // Without a source file, the line keeps only the routine name and functionOffset as $2F.
    routineOnly.functionOffset = 0x2F;
    StackFrame bare;
    // A bare frame shows offset zero and an empty 12-character module field.
    bare.address = 0x1234;
    const struct {
        StackFrame frame;
        QString line;
    } cases[] = {
        {full, QStringLiteral("(%1) {larkspur    } [%2] exceptiondialog.TExceptionDialog::show (Line 120, \"exceptiondialog.cpp\" + 5) + $1C")
                   .arg(pointer(0x1A2B), pointer(0x401A2B))},
        {routineOnly, QStringLiteral("(%1) {larkspur    } [%2] TExceptionDialog::show + $2F").arg(pointer(0x1A2B), pointer(0x401A2B))},
        {bare, QStringLiteral("(%1) {            } [%2]").arg(pointer(0), pointer(0x1234))},
    };
    for (const auto& each : cases)
        EXPECT_EQ(stackFrameLine(each.frame), each.line);
}

TEST(LoadedModulesTest, SortedByAddressWithTheProgram)
{
    const QList<LoadedModule> modules = loadedModules();
    ASSERT_FALSE(modules.isEmpty());
    // The list must be strictly ascending, so two modules can never share an address.
    for (qsizetype i = 1; i < modules.size(); ++i)
        EXPECT_LT(SortModulesListByAddressCompare(modules[i - 1], modules[i]), 0);
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    EXPECT_TRUE(std::any_of(modules.begin(), modules.end(), [&](const LoadedModule& module) {
        return QFileInfo(module.path).canonicalFilePath() == program;
    }));
}

TEST(LoadedModulesTest, CompareIsUnsigned)
{
    const LoadedModule low{0x1000, {}};
    // The compare returns -1, 0 or 1 by unsigned order, so an address near the top of the range
    // still compares greater than 0x1000.
    const LoadedModule high{~quintptr(0) - 1, {}};
    EXPECT_EQ(SortModulesListByAddressCompare(high, low), 1);
    EXPECT_EQ(SortModulesListByAddressCompare(low, high), -1);
    EXPECT_EQ(SortModulesListByAddressCompare(low, low), 0);
}

TEST(IgnoredErrorTest, ClassesAndTheirDescendants)
{
    struct DerivedDatabaseError : EDatabaseError {
        DerivedDatabaseError() : EDatabaseError("derived") {}
    };
    EXPECT_TRUE(isIgnoredError(EAbort()));
    EXPECT_TRUE(isIgnoredError(EOleException("x")));
    EXPECT_TRUE(isIgnoredError(EInvalidOperation("x")));
    EXPECT_TRUE(isIgnoredError(DerivedDatabaseError()));
    EXPECT_FALSE(isIgnoredError(LarkspurError("x")));
    EXPECT_FALSE(isIgnoredError(std::runtime_error("x")));
}

} // namespace
