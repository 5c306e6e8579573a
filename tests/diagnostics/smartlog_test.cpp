/*
 * Tests for the smart-log kit. FrSmartLogCreate makes the globals FrSmartInspect and FrSiSession,
 * which record into memory and are read back through entries() and lines(). Logging stays off
 * until FrSmartLogStart. The first start after the information is forgotten writes a full
 * information block, while later starts write less. FrSmartLogStop writes LeaveProcess once and
 * disables the kit. Each test has its own Create/Destroy pair, so calls must follow the order
 * Create, Start, log, Stop, Destroy.
 */
#include "diagnostics/siinspector.h"
#include "diagnostics/simemoryprotocol.h"
#include "diagnostics/smartlog.h"

#include <gtest/gtest.h>

#include <QBuffer>

namespace {

class SmartLogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Forgetting first makes each test's Start write the whole information block again.
        FrSmartLogForgetInformationLogged();
        // The application name comes from the file name of this path, here "larkspur".
        FrSmartLogCreate(QStringLiteral("/opt/larkspur/larkspur"));
    }
    void TearDown() override { FrSmartLogDestroy(); }

    // Reads FrSmartInspect, so it is valid only between Create and Destroy.
    static QList<SiLogEntry> entries() { return FrSmartInspect->entries(); }
};

void trackedRoutine()
{
    // The tracker logs EnterMethod now and LeaveMethod when it goes out of scope, after "inside".
    auto tracker = siSession().DebugTrackMethod();
    siSession().LogDebug(QStringLiteral("inside"));
}

} // namespace

TEST_F(SmartLogTest, CreateLeavesLoggingOff)
{
    ASSERT_NE(FrSmartInspect, nullptr);
    ASSERT_NE(FrSiSession, nullptr);
    EXPECT_FALSE(FrSmartInspect->isEnabled());
    EXPECT_EQ(FrSmartInspect->appName(), QStringLiteral("larkspur"));
    EXPECT_EQ(FrSmartInspect->connections(), QStringLiteral("mem(astext=\"true\", indent=\"true\")"));
    EXPECT_EQ(FrSiSession->name(), QStringLiteral("FReport"));
    EXPECT_FALSE(FrSiSession->HardLog);
    // Logging while the kit is disabled records nothing.
    FrSiSession->LogDebug(QStringLiteral("lost"));
    EXPECT_TRUE(entries().isEmpty());
}

TEST_F(SmartLogTest, StartWritesTheInformationBlockInOrder)
{
    // Passing isEnabled(), which is false here, gives nine entries, all at Debug level. They end
    // with two LeaveMethod entries titled FrSmartLogStart.
    FrSmartLogStart(FrSmartInspect->isEnabled());
    const QList<SiLogEntry> log = entries();

    struct Expected {
        SiEntryType type;
        const char* title;
    };
    const Expected expected[] = {
        {SiEntryType::EnterProcess, "larkspur"},
        {SiEntryType::EnterMethod, "FrSmartLogStart"},
        {SiEntryType::VariableValue, nullptr}, // the program module
        {SiEntryType::VariableValue, "FastReport"},
        {SiEntryType::VariableValue, "SmartInspect"},
        {SiEntryType::System, nullptr},
        {SiEntryType::MemoryStatistic, nullptr},
        {SiEntryType::LeaveMethod, "FrSmartLogStart"},
        {SiEntryType::LeaveMethod, "FrSmartLogStart"},
    };
    ASSERT_EQ(log.size(), qsizetype(std::size(expected)));
    for (qsizetype i = 0; i < log.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(log[i].type, expected[i].type);
        EXPECT_EQ(log[i].level, SiLevel::Debug);
        if (expected[i].title) {
            EXPECT_EQ(log[i].title, QString::fromLatin1(expected[i].title));
        }
    }
    // Entry 3 holds a fixed version text, and entry 4 holds the inspector's own version.
    EXPECT_EQ(log[3].data, QStringLiteral("4.15.10"));
    EXPECT_EQ(log[4].data, SiInspector::version());

    // The module entry: a line break first, then six lines without HardLog.
    const QString module = log[2].data;
    // With HardLog off, the module text is a leading CRLF followed by exactly six CRLF-separated
    // lines, in the order of the prefixes below.
    EXPECT_TRUE(module.startsWith(QStringLiteral("\r\n")));
    const QStringList lines = module.mid(2).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 6);
    const char* prefixes[] = {"Path = ", "Version = ", "Created = ", "Modified = ", "Accessed = ", "Size = "};
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(lines[i].startsWith(QString::fromLatin1(prefixes[i]))) << lines[i].toStdString();
}

TEST_F(SmartLogTest, SecondStartLogsOnlyMemoryStatistics)
{
    FrSmartLogStart(false);
    FrSmartLogStop();
    const qsizetype before = entries().size();
    // After a stop, a new start skips the information block. It writes five entries: EnterProcess
    // first, MemoryStatistic third.
    FrSmartLogStart(FrSmartInspect->isEnabled());
    const QList<SiLogEntry> log = entries().mid(before);
    ASSERT_EQ(log.size(), 5);
    EXPECT_EQ(log[0].type, SiEntryType::EnterProcess);
    EXPECT_EQ(log[2].type, SiEntryType::MemoryStatistic);

    // Starting an enabled kit changes nothing but tracking the call itself.
    const qsizetype enabledCount = entries().size();
    // A start while the kit is already enabled adds only the enter and leave entries of the call
    // itself.
    FrSmartLogStart(FrSmartInspect->isEnabled());
    const QList<SiLogEntry> again = entries().mid(enabledCount);
    ASSERT_EQ(again.size(), 2);
    EXPECT_EQ(again[0].type, SiEntryType::EnterMethod);
    EXPECT_EQ(again[1].type, SiEntryType::LeaveMethod);
}

TEST_F(SmartLogTest, StopWritesLeaveProcessOnceAndNothingWhenDisabled)
{
    FrSmartLogStart(false);
    FrSmartLogStop();
    EXPECT_FALSE(FrSmartInspect->isEnabled());
    const QList<SiLogEntry> log = entries();
    ASSERT_FALSE(log.isEmpty());
    EXPECT_EQ(log.last().type, SiEntryType::LeaveProcess);

    const qsizetype count = log.size();
    // A second stop on the disabled kit adds no entry.
    FrSmartLogStop();
    EXPECT_EQ(entries().size(), count);
}

TEST_F(SmartLogTest, LogResultLevels)
{
    FrSmartLogStart(false);
    const qsizetype before = entries().size();
    // True logs "Result = True" at Debug level. False logs an InternalError entry at Error level.
    FrSiSession->LogResult(true);
    FrSiSession->LogResult(false);
    const QList<SiLogEntry> log = entries().mid(before);
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log[0].title, QStringLiteral("Result = True"));
    EXPECT_EQ(log[0].level, SiLevel::Debug);
    EXPECT_EQ(log[1].title, QStringLiteral("Result = False"));
    EXPECT_EQ(log[1].level, SiLevel::Error);
    EXPECT_EQ(log[1].type, SiEntryType::InternalError);
}

TEST_F(SmartLogTest, TrackerNamesTheCallerAndIndentsItsEntries)
{
    FrSmartLogStart(false);
    const qsizetype before = entries().size();
    trackedRoutine();
    const int self = 0;
    {
        auto tracker = FrSiSession->DebugTrackMethod(&self);
    }
    // There are six entries. trackedRoutine gives Enter at depth d, Debug at d+1 and Leave at d.
    // The tracker given &self gives Enter, a "Self" value whose data starts with '$', and Leave.
    const QList<SiLogEntry> log = entries().mid(before);
    ASSERT_EQ(log.size(), 6);
    EXPECT_EQ(log[0].title, QStringLiteral("{anonymous}::trackedRoutine"));
    EXPECT_EQ(log[1].depth, log[0].depth + 1);
    EXPECT_EQ(log[2].type, SiEntryType::LeaveMethod);
    EXPECT_EQ(log[2].depth, log[0].depth);
    EXPECT_EQ(log[4].title, QStringLiteral("Self"));
    EXPECT_TRUE(log[4].data.startsWith(QLatin1Char('$')));

    // The text form carries the nesting as indentation.
    const QStringList lines = FrSmartInspect->lines();
    const auto inside = std::find_if(lines.begin(), lines.end(),
                                     [](const QString& line) { return line.endsWith(QStringLiteral("inside")); });
    ASSERT_NE(inside, lines.end());
    EXPECT_TRUE(inside->contains(QStringLiteral("Debug     inside")));
}

TEST_F(SmartLogTest, TrackerOutlivingItsSessionWritesNothing)
{
    FrSmartLogStart(false);
    SiMethodTracker tracker = FrSiSession->DebugTrackMethod();
    FrSmartLogDestroy();
    // Resetting the tracker after Destroy must write nothing and touch no freed session. Create
    // runs again so TearDown has a kit to destroy.
    tracker = SiMethodTracker(); // leave() must not touch the freed session
    FrSmartLogCreate(QStringLiteral("larkspur"));
}

TEST_F(SmartLogTest, DispatchCopiesTheTextOnlyWhileEnabled)
{
    QByteArray text;
    QBuffer buffer(&text);
    buffer.open(QIODevice::WriteOnly);
    // Dispatch fails before Start and for a connection other than "mem". Once enabled, "mem"
    // writes the text lines, each ending in CRLF.
    EXPECT_FALSE(FrSmartInspect->dispatch(QStringLiteral("mem"), buffer));

    FrSmartLogStart(false);
    FrSiSession->LogString(QStringLiteral("Имя"), QStringLiteral("значение"));
    EXPECT_FALSE(FrSmartInspect->dispatch(QStringLiteral("file"), buffer));
    EXPECT_TRUE(FrSmartInspect->dispatch(QStringLiteral("mem"), buffer));
    const QString dispatched = QString::fromUtf8(text);
    EXPECT_TRUE(dispatched.contains(QStringLiteral("Имя = значение\r\n")));
    EXPECT_TRUE(dispatched.contains(QStringLiteral("Enter process: larkspur")));
}

TEST_F(SmartLogTest, ModuleLookupFallsBackToTheProgram)
{
    // An unknown module name falls back to the program's path, which is never empty.
    EXPECT_EQ(GetModuleFileNameStr(QStringLiteral("no-such-module.so")), GetModuleFileNameStr(QString()));
    EXPECT_FALSE(GetModuleFileNameStr(QString()).isEmpty());
}

TEST(RoutineNameTest, StripsReturnTypeAndParameters)
{
    struct Case {
        const char* signature;
        const char* name;
    };
    // Strips the return type and the parameter list, keeping qualifiers, template return types and
    // operator names. A bare name passes through unchanged.
    const Case cases[] = {
        {"void FrSmartLogStart(bool)", "FrSmartLogStart"},
        {"bool TFRDataModule::ExportReport(const QString&, const QString&)", "TFRDataModule::ExportReport"},
        {"QList<QPair<int, int> > ns::f(int)", "ns::f"},
        {"void Foo::operator()(int)", "Foo::operator()"},
        {"main", "main"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(routineName(c.signature), QString::fromLatin1(c.name)) << c.signature;
}
