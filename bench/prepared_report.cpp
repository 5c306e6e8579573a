// Prepared report of 20,000 pages of about 40 objects each: partial load, one
// page rebuilt, peak memory and resave. The bare XML document's partial load of
// the same file is the reference for the load.
//
// Peak memory is measured in a fresh child process (this program started again
// with --measure FILE), so that generating the file does not count: the child
// notes its resident size before the load, resets the kernel's high-water mark
// and reads VmHWM after loading and rebuilding pages 10,000 and 1.
#include "benchtiming.h"
#include "figurereporter.h"
#include "largepreparedreport.h"

#include "reportfile/bands.h"
#include "reportfile/memoview.h"
#include "reportfile/previewpages.h"
#include "reportfile/report.h"
#include "reportfile/reportpage.h"
#include "reportfile/views.h"
#include "reportfile/xmldocument.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// The child: loads, rebuilds two pages, resaves; prints "key value" lines.
int measure(const QString& path)
{
    const qint64 baseline = statusBytes("VmRSS:");
    {
        QFile reset(QStringLiteral("/proc/self/clear_refs"));
        if (reset.open(QIODevice::WriteOnly))
            reset.write("5");
    }
    TfrxReport report;
    TfrxPreviewPages& pages = report.PreviewPages();
    double start = benchNow();
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly))
        return 1;
    pages.LoadFromStream(std::move(file), true);
    const double load = benchNow() - start;
    start = benchNow();
    pages.Page(9999);
    const double firstRebuild = benchNow() - start;
    pages.Page(0);
    const qint64 peak = statusBytes("VmHWM:");
    std::printf("baseline %lld\npeak %lld\nload %.6f\nfirst_rebuild %.6f\npages %d\n", static_cast<long long>(baseline),
        static_cast<long long>(peak), load, firstRebuild, pages.Count());
    return 0;
}

QString g_path;
std::unique_ptr<TfrxReport> g_loaded;

TfrxPreviewPages& loadedPages()
{
    if (!g_loaded) {
        g_loaded = std::make_unique<TfrxReport>();
        g_loaded->PreviewOptions.PagesInCache = 1;
        auto file = std::make_unique<QFile>(g_path);
        file->open(QIODevice::ReadOnly);
        g_loaded->PreviewPages().LoadFromStream(std::move(file), true);
    }
    return g_loaded->PreviewPages();
}

void BM_DocumentPartialLoad(benchmark::State& state)
{
    timeFastest(state, [] {
        TfrxXMLDocument document;
        document.LoadFromFile(g_path);
    });
}

void BM_PreparedReportPartialLoad(benchmark::State& state)
{
    timeFastest(state, [] {
        TfrxPreviewPages pages;
        auto file = std::make_unique<QFile>(g_path);
        file->open(QIODevice::ReadOnly);
        pages.LoadFromStream(std::move(file), true);
    });
}

// One page rebuilt from its parked element: a different page each time, so
// that neither the page cache nor the element in memory helps.
void BM_PageRebuild(benchmark::State& state)
{
    TfrxPreviewPages& pages = loadedPages();
    int next = 2;
    double total = 0;
    for (auto _ : state) {
        const double start = benchNow();
        pages.Page(next);
        total += benchNow() - start;
        next = next * 7919 % kPages;
        if (next < 2)
            next += 2;
    }
    // The mean, not the fastest: pages differ in where their bytes lie.
    state.counters["seconds"] = total / static_cast<double>(state.iterations());
}

void BM_Resave(benchmark::State& state)
{
    TfrxPreviewPages& pages = loadedPages();
    QTemporaryDir folder;
    timeFastest(state, [&] { pages.SaveToFile(folder.filePath(QStringLiteral("resaved.fp3"))); });
}

BENCHMARK(BM_DocumentPartialLoad)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreparedReportPartialLoad)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageRebuild)->Iterations(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Resave)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--measure") == 0)
        return measure(QString::fromLocal8Bit(argv[2]));

    QTemporaryDir folder;
    g_path = folder.filePath(QStringLiteral("large.fp3"));
    double start = benchNow();
    generate(g_path);
    const double fileSize = static_cast<double>(QFileInfo(g_path).size());
    std::printf("prepared report: %d pages, %d objects a page, %.1f MB, generated in %.1f s\n", kPages,
        4 + 1 + kDataBands * (1 + kMemosPerBand), fileSize / (1024 * 1024), benchNow() - start);

    QMap<QString, double> measured = measureInChild(g_path);
    std::printf("child: load %.3f s, first rebuild of page 10000 %.3f ms, resident before load %.1f MB, peak %.1f MB\n",
        measured["load"], measured["first_rebuild"] * 1000, measured["baseline"] / (1024 * 1024),
        measured["peak"] / (1024 * 1024));

    benchmark::Initialize(&argc, argv);
    FigureReporter reporter("seconds");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    auto& r = reporter.rates;
    std::printf("prepared report load vs document partial load: %.2f\n",
        r["BM_PreparedReportPartialLoad"] / r["BM_DocumentPartialLoad"]);
    // What the load and the two rebuilt pages added to the process, against the file.
    std::printf("FIGURE fp3_peak_mem_vs_file %.3f\n", (measured["peak"] - measured["baseline"]) / fileSize);
    std::printf("FIGURE fp3_page_rebuild_ms %.3f\n", r["BM_PageRebuild"] * 1000);
    std::printf("FIGURE fp3_resave_mb_per_s %.1f\n", fileSize / (1024 * 1024) / r["BM_Resave"]);
    g_loaded.reset();
    return 0;
}
