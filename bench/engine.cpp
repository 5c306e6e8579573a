// The report engine preparing examples/invoice.fr3 into the report's prepared
// pages: one invoice over a user data set of invoice lines (100,000 records,
// about 2,100 pages, two passes because the page footer prints TotalPages#).
// Figures: pages prepared per second, and the peak memory of a whole run at
// 10,000 and 100,000 records with the file cache on (MaxMemSize 10), each
// measured in a child process of its own from VmHWM, so that one run's memory
// does not hide the other's; beside them the peak without the file cache.

#include "reportfile/dataset.h"
#include "reportfile/previewpages.h"
#include "reportfile/report.h"
#include "reportpack/engine/reportengine.h"

#include "figurereporter.h"
#include "invoicerun.h"
#include "peakmemory.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QString>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

double g_pagesPerSecond = 0;

void BM_PrepareInvoice(benchmark::State& state)
{
    InvoiceRun run(static_cast<int>(state.range(0)));
    long long pages = 0;
    for (auto _ : state) {
        PrepareReport(run.report);
        pages += run.report.PreviewPages().Count();
    }
    state.counters["pages_per_s"] = benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PrepareInvoice)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The child: one run, with or without the file cache, then its peak memory in kB.
int runChild(int lineCount, bool fileCache)
{
    InvoiceRun run(lineCount);
    run.report.EngineOptions.UseFileCache = fileCache;
    run.report.EngineOptions.MaxMemSize = 10;
    if (!PrepareReport(run.report))
        return 1;
    std::printf("%ld\n", peakKilobytes());
    return 0;
}

double childPeakMegabytes(const char* program, int lineCount, bool fileCache)
{
    QProcess child;
    child.start(QString::fromLocal8Bit(program), {QStringLiteral("--peak-child"), QString::number(lineCount),
                                                  fileCache ? QStringLiteral("cache") : QStringLiteral("memory")});
    if (!child.waitForFinished(-1))
        return -1;
    return child.readAllStandardOutput().trimmed().toDouble() / 1024;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--peak-child") == 0)
        return runChild(std::atoi(argv[2]), std::strcmp(argv[3], "cache") == 0);
    benchmark::Initialize(&argc, argv);
    FigureReporter reporter("pages_per_s");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    g_pagesPerSecond = reporter.rates["BM_PrepareInvoice"];
    std::printf("FIGURE engine_pages_per_s %.0f\n", g_pagesPerSecond);
    std::printf("FIGURE engine_peak_mb_10k %.1f\n", childPeakMegabytes(argv[0], 10000, true));
    std::printf("FIGURE engine_peak_mb_100k %.1f\n", childPeakMegabytes(argv[0], 100000, true));
    std::printf("FIGURE engine_peak_mb_100k_without_file_cache %.1f\n", childPeakMegabytes(argv[0], 100000, false));
    return 0;
}
