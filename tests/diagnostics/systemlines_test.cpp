/*
 * Tests for the text of the report's machine lines, built from /proc-style input or from QSysInfo.
 */
#include "diagnostics/systemlines.h"

#include <gtest/gtest.h>

#include <QSysInfo>

namespace {

TEST(SystemLinesTest, ProcessorLineFromCpuInfo)
{
    const struct {
        const char* cpuInfo;
        const char* line;
    } cases[] = {
        {"vendor_id\t: GenuineIntel\nmodel name\t:  Intel(R) Core(TM) i5 CPU  \ncpu MHz\t\t: 2893.4\n"
         "flags\t\t: fpu mmx sse sse2 pni ssse3 sse4_1 sse4_2 lm nx\n\nvendor_id\t: Other\n",
         "Processor: GenuineIntel, Intel(R) Core(TM) i5 CPU, 2893 MHz MMX SSE SSE2 SSE3 SSSE3 SSE41 SSE42 64 bits DEP"},
        {"vendor_id : AuthenticAMD\nmodel name : K6\ncpu MHz : 299.6\nfdiv_bug : yes\nflags : mmx mmxext 3dnowext 3dnow sse4a\n",
         "Processor: AuthenticAMD, K6, 300 MHz [FDIV Bug] MMXex MMX SSE4A 3DNow!ex 3DNow!"},
        {"", "Processor: , , 0 MHz"},
    };
    for (const auto& each : cases)
        EXPECT_EQ(processorLine(QString::fromLatin1(each.cpuInfo)), QString::fromLatin1(each.line));
}

TEST(SystemLinesTest, MemoryLineFromMemInfo)
{
    // kB are divided by 1024 and truncated: 16314096 gives 15931 MB. The free figure comes from
    // MemAvailable, not MemFree: 8157048 gives 7965. Empty input gives an empty line.
    EXPECT_EQ(memoryLine(QStringLiteral("MemTotal:       16314096 kB\nMemFree:  100 kB\nMemAvailable:    8157048 kB\n")),
              QStringLiteral("Memory   : 15931 MB, free 7965 MB"));
    EXPECT_EQ(memoryLine(QString()), QString());
}

TEST(SystemLinesTest, OperatingSystemLineHasTheRealWordSize)
{
    const QString line = operatingSystemLine();
    EXPECT_TRUE(line.startsWith(QStringLiteral("OS       : ")));
    EXPECT_TRUE(line.contains(QStringLiteral(", %1 bits, version: ").arg(QSysInfo::WordSize))) << line.toStdString();
    EXPECT_TRUE(line.endsWith(QStringLiteral("\"%1\"").arg(QSysInfo::kernelVersion())));
}

} // namespace
