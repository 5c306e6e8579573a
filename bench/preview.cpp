// The preview window over a prepared report of 20,000 pages: the time until
// its first page is on the screen against the partial load of the file
// alone, the time to show the next page against rebuilding and rendering
// that page alone, and the memory the window with its pages takes against
// the file's size.
//
// Memory is measured in a fresh child process (this program again with
// --measure FILE), as in the prepared report benchmark: resident size before
// the load, the kernel's high-water mark after opening the window and
// turning fifty pages.
#include "benchtiming.h"
#include "figurereporter.h"
#include "largepreparedreport.h"

#include "reportpack/preview/previewform.h"
#include "reportpack/render/pagerenderer.h"

#include <QApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

QString g_path;

std::unique_ptr<TfrxReport> loadedReport()
{
    auto report = std::make_unique<TfrxReport>();
    auto file = std::make_unique<QFile>(g_path);
    file->open(QIODevice::ReadOnly);
    report->PreviewPages().LoadFromStream(std::move(file), true);
    return report;
}

// The window as the program opens it, with its first page on the screen.
struct OpenWindow {
    std::unique_ptr<TfrxReport> report = loadedReport();
    TfrxPreviewForm form;

    OpenWindow()
    {
        form.setReport(report.get());
        form.Init();
        form.resize(1000, 760);
        form.show();
        form.Preview()->renderVisiblePages();
    }
};

void BM_PartialLoad(benchmark::State& state)
{
    timeFastest(state, [] { loadedReport(); }, benchThreadCpuNow);
}

void BM_OpenToFirstPage(benchmark::State& state)
{
    timeFastest(state, [&state] {
        OpenWindow window;
        if (!window.form.Preview()->isPageRendered(0))
            state.SkipWithError("the first page was not rendered");
    }, benchThreadCpuNow);
}

// Page i + 1 shown after page i, each time a page not shown before.
void BM_PageTurn(benchmark::State& state)
{
    OpenWindow window;
    TfrxPreview* preview = window.form.Preview();
    int page = 100;
    preview->SetPageNo(page);
    preview->renderVisiblePages();
    double total = 0;
    for (auto _ : state) {
        page += 37;
        preview->SetPageNo(page - 1);
        preview->renderVisiblePages();
        const double start = benchThreadCpuNow();
        preview->Next();
        preview->renderVisiblePages();
        total += benchThreadCpuNow() - start;
    }
    state.counters["seconds"] = total / static_cast<double>(state.iterations());
}

// The same pages rebuilt and rendered at the window's zoom, without a window.
void BM_RenderPageAlone(benchmark::State& state)
{
    OpenWindow window;
    const double dotsPerInch = 96 * window.form.Preview()->Zoom() * window.form.Preview()->devicePixelRatioF();
    auto report = loadedReport();
    TfrxPreviewPages& pages = report->PreviewPages();
    int page = 100;
    double total = 0;
    for (auto _ : state) {
        page += 37;
        const double start = benchThreadCpuNow();
        const TfrxReportPage* prepared = pages.Page(page);
        benchmark::DoNotOptimize(renderPageImage(*prepared, dotsPerInch));
        total += benchThreadCpuNow() - start;
    }
    state.counters["seconds"] = total / static_cast<double>(state.iterations());
}

BENCHMARK(BM_PartialLoad)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenToFirstPage)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageTurn)->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderPageAlone)->Iterations(100)->Unit(benchmark::kMillisecond);

// The child: opens the window, turns fifty pages; prints "key value" lines.
int measure()
{
    const qint64 baseline = statusBytes("VmRSS:");
    {
        QFile reset(QStringLiteral("/proc/self/clear_refs"));
        if (reset.open(QIODevice::WriteOnly))
            reset.write("5");
    }
    {
        OpenWindow window;
        for (int turn = 0; turn < 50; ++turn) {
            window.form.Preview()->SetPageNo(turn * 397 + 1);
            window.form.Preview()->renderVisiblePages();
        }
        std::printf("peak %lld\n", static_cast<long long>(statusBytes("VmHWM:")));
    }
    std::printf("baseline %lld\n", static_cast<long long>(baseline));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // The window's fonts and styles are loaded before anything is measured.
    { TfrxPreviewForm warm; warm.show(); }
    if (argc == 3 && std::strcmp(argv[1], "--measure") == 0) {
        g_path = QString::fromLocal8Bit(argv[2]);
        return measure();
    }

    QTemporaryDir folder;
    g_path = folder.filePath(QStringLiteral("large.fp3"));
    const double start = benchNow();
    generate(g_path);
    const double fileSize = static_cast<double>(QFileInfo(g_path).size());
    std::printf("prepared report: %d pages, %.1f MB, generated in %.1f s\n", kPages, fileSize / (1024 * 1024),
        benchNow() - start);

    QMap<QString, double> measured = measureInChild(g_path);
    std::printf("child: resident before load %.1f MB, peak with the window %.1f MB\n",
        measured["baseline"] / (1024 * 1024), measured["peak"] / (1024 * 1024));

    benchmark::Initialize(&argc, argv);
    FigureReporter reporter("seconds");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    auto& r = reporter.rates;
    std::printf("FIGURE preview_open_vs_partial_load %.3f\n", r["BM_OpenToFirstPage"] / r["BM_PartialLoad"]);
    std::printf("FIGURE preview_page_turn_vs_render %.3f\n", r["BM_PageTurn"] / r["BM_RenderPageAlone"]);
    std::printf("FIGURE preview_peak_mem_vs_file %.3f\n", (measured["peak"] - measured["baseline"]) / fileSize);
    return 0;
}
