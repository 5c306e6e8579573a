// The document exports on the 1,000 pages of the PDF benchmark: RTF, ODT and
// HTML against PDF, each at its fastest of two runs in thread CPU time after
// one untimed run (the time of each over that of PDF), then the plain text
// export in pages per second.
#include "reportpack/exports/htmlexport.h"
#include "reportpack/exports/odtexport.h"
#include "reportpack/exports/pdfexport.h"
#include "reportpack/exports/rtfexport.h"
#include "reportpack/exports/simpletextexport.h"

#include "exportbench.h"
#include "figurereporter.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

using exportbench::exportWith;
using exportbench::pageCount;

void pdfExport(benchmark::State& state) { exportWith<TfrxPDFExport>(state, "report.pdf"); }
void rtfExport(benchmark::State& state) { exportWith<TfrxRTFExport>(state, "report.rtf"); }
void odtExport(benchmark::State& state) { exportWith<TfrxODTExport>(state, "report.odt"); }
void htmlExport(benchmark::State& state) { exportWith<TfrxHTMLExport>(state, "report.html"); }
void textExport(benchmark::State& state) { exportWith<TfrxSimpleTextExport>(state, "report.txt"); }

BENCHMARK(pdfExport)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(rtfExport)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(odtExport)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(htmlExport)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(textExport)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    exportbench::preparedPages();
    benchmark::Initialize(&argc, argv);
    FigureReporter reporter("seconds");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double pdf = reporter.rates["pdfExport"];
    if (pdf > 0) {
        std::printf("FIGURE rtf_export_vs_pdf %.3f\n", reporter.rates["rtfExport"] / pdf);
        std::printf("FIGURE odt_export_vs_pdf %.3f\n", reporter.rates["odtExport"] / pdf);
        std::printf("FIGURE html_export_vs_pdf %.3f\n", reporter.rates["htmlExport"] / pdf);
    }
    const double text = reporter.rates["textExport"];
    if (text > 0)
        std::printf("FIGURE text_export_pages_per_s %.1f\n", pageCount / text);
    return 0;
}
