// Whether the cost of an export stays flat as reports grow: the time per page
// and the peak memory of exporting 1,000, 10,000 and 50,000 pages to PDF,
// TIFF and XLSX, from a template prepared over a generated data set
// (examples/invoice.fr3 with as many invoice lines as the pages need;
// preparation included) and from a prepared report of that size loaded from
// its file. Each run is a child process of its own, so its peak (VmHWM) is
// its own; the prepared reports are written beforehand by other children.
// Time is the child's processor time (user and system), which other work on
// a shared machine barely changes; the wall time is shown beside it.
// Beside them, `larkspur --export-list` over 200 templates with two jobs and
// with one.
//
// Figures: export_per_page_50k_vs_1k_<format> (time per page at 50,000 pages
// over the time per page at 1,000, the larger of the two sources),
// export_peak_mb_50k and export_peak_mb_1k (the largest peak of any format
// and source), export_peak_ratio_50k_vs_1k, export_list_speedup_2_jobs.
// `--large=PAGES` puts another size in place of the 50,000-page point (the
// figures then name that size): at some 60 PDF pages a second the full run
// takes about an hour.

#include "app/frdatamodule.h"
#include "output/previewexport.h"
#include "reportfile/dataset.h"
#include "reportfile/previewpages.h"
#include "reportfile/report.h"
#include "reportpack/engine/reportengine.h"
#include "reportpack/exports/exportfilter.h"
#include "reportpack/exports/imageexport.h"
#include "reportpack/exports/pdfexport.h"
#include "reportpack/exports/xlsxexport.h"
#include "reportpack/render/qttextmeasurer.h"

#include "figurereporter.h"
#include "invoicerun.h"
#include "peakmemory.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace {

// Invoice lines that fill one page of the invoice (measured: 47.6 a page).
constexpr double kLinesPerPage = 47.6;

// The invoice prepared as the batch export's session prepares a template:
// silently, text measured with the renderer's fonts.
bool prepareInvoice(InvoiceRun& run)
{
    TfrxReport& report = run.report;
    TFRDataModule::SetBatchEngineOptions(report);
    report.ShowProgress = false;
    const QtTextMeasurer measurer;
    EngineServices services;
    services.measurer = &measurer;
    return PrepareReport(report, report.PreviewPages(), services);
}

int linesFor(int pages)
{
    return int(pages * kLinesPerPage);
}

std::unique_ptr<TfrxCustomExportFilter> filterFor(const std::string& format)
{
    if (format == "pdf")
        return std::make_unique<TfrxPDFExport>();
    if (format == "tiff")
        return std::make_unique<TfrxTIFFExport>();
    return std::make_unique<TfrxXLSXExport>();
}

// Child: writes the prepared report of pages pages to fileName.
int generateChild(int pages, const QString& fileName)
{
    InvoiceRun run(linesFor(pages));
    if (!prepareInvoice(run))
        return 1;
    run.report.PreviewPages().SaveToFile(fileName);
    return 0;
}

// The processor time this process used so far, in seconds.
double processorSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Child: one export, timed from the start of loading or preparing; prints
// "pages processor_seconds wall_seconds peak_kb".
int exportChild(const std::string& format, const std::string& source, int pages, const QString& input,
                const QString& output)
{
    QElapsedTimer timer;
    timer.start();
    const double processorStart = processorSeconds();
    std::unique_ptr<InvoiceRun> run;
    // A prepared report is loaded as the batch export loads it.
    TFRDataModule session(false);
    TfrxReport* report = nullptr;
    if (source == "template") {
        run = std::make_unique<InvoiceRun>(linesFor(pages));
        if (!prepareInvoice(*run))
            return 1;
        report = &run->report;
    } else {
        if (!session.LoadPreparedPages(input))
            return 1;
        report = &session.report();
    }
    auto filter = filterFor(format);
    filter->FileName = output + QString::fromStdString("/report") + filter->DefaultExt;
    filter->ShowDialog = false;
    filter->ShowProgress = false;
    if (!ExportPreviewPages(*report, report->PreviewPages(), *filter))
        return 1;
    std::printf("%d %.3f %.3f %ld\n", report->PreviewPages().Count(), processorSeconds() - processorStart,
                double(timer.nsecsElapsed()) / 1e9, peakKilobytes());
    return 0;
}

struct Measurement {
    int pages = 0;
    double secondsPerPage = 0; // processor time
    double wallSecondsPerPage = 0;
    double peakMegabytes = 0;
};

const char* g_program = nullptr;
QTemporaryDir* g_folder = nullptr;
std::map<std::string, Measurement> g_measurements;
std::map<int, double> g_listSeconds;

QString preparedReportOf(int pages)
{
    const QString fileName = g_folder->filePath(QStringLiteral("invoice-%1.fp3").arg(pages));
    if (!QFile::exists(fileName)) {
        QProcess child;
        child.start(QString::fromLocal8Bit(g_program), {QStringLiteral("--generate"), QString::number(pages), fileName});
        child.waitForFinished(-1);
    }
    return fileName;
}

Measurement measure(const std::string& format, const std::string& source, int pages)
{
    const QString input = source == "prepared" ? preparedReportOf(pages) : QString();
    QTemporaryDir output(g_folder->filePath(QStringLiteral("out-XXXXXX")));
    QProcess child;
    child.start(QString::fromLocal8Bit(g_program), {QStringLiteral("--export"), QString::fromStdString(format),
        QString::fromStdString(source), QString::number(pages), input, output.path()});
    Measurement result;
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        return result;
    const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
    if (fields.size() != 4)
        return result;
    result.pages = fields[0].toInt();
    if (result.pages <= 0)
        return result;
    result.secondsPerPage = fields[1].toDouble() / result.pages;
    result.wallSecondsPerPage = fields[2].toDouble() / result.pages;
    result.peakMegabytes = fields[3].toDouble() / 1024;
    return result;
}

void exportPages(benchmark::State& state, const std::string& format, const std::string& source)
{
    const int pages = int(state.range(0));
    Measurement measurement;
    for (auto _ : state) {
        measurement = measure(format, source, pages);
        state.SetIterationTime(measurement.secondsPerPage * measurement.pages);
    }
    if (measurement.pages == 0) {
        state.SkipWithError("the export failed");
        return;
    }
    g_measurements[format + "_" + source + "_" + std::to_string(pages)] = measurement;
    state.counters["pages"] = measurement.pages;
    state.counters["ms_per_page"] = measurement.secondsPerPage * 1000;
    state.counters["wall_ms_per_page"] = measurement.wallSecondsPerPage * 1000;
    state.counters["peak_mb"] = measurement.peakMegabytes;
}

// 200 templates through --export-list, with jobs at a time; seconds.
double exportListSeconds(int jobs)
{
    const QString list = g_folder->filePath(QStringLiteral("list.txt"));
    QFile file(list);
    if (!file.open(QIODevice::WriteOnly))
        return -1;
    const char* templates[] = {"invoice.fr3", "grouped-list.fr3", "labels.fr3", "letterhead.fr3"};
    for (int i = 0; i < 200; ++i)
        file.write(QByteArray(LARKSPUR_SOURCE_DIR "/examples/") + templates[i % 4] + '\n');
    file.close();
    QTemporaryDir output(g_folder->filePath(QStringLiteral("list-XXXXXX")));
    QProcess run;
    QElapsedTimer timer;
    timer.start();
    run.start(QStringLiteral(LARKSPUR_PROGRAM), {QStringLiteral("--export-list"), list, output.path(),
        QStringLiteral("3"), QStringLiteral("--jobs"), QString::number(jobs)});
    if (!run.waitForFinished(-1) || run.exitCode() != 0)
        return -1;
    return double(timer.nsecsElapsed()) / 1e9;
}

void exportList(benchmark::State& state)
{
    double seconds = 0;
    for (auto _ : state) {
        seconds = exportListSeconds(int(state.range(0)));
        state.SetIterationTime(std::max(seconds, 0.0));
    }
    if (seconds <= 0) {
        state.SkipWithError("--export-list failed");
        return;
    }
    g_listSeconds[int(state.range(0))] = seconds;
    state.counters["files_per_s"] = seconds > 0 ? 200 / seconds : 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 4 && std::strcmp(argv[1], "--generate") == 0) {
        QApplication application(argc, argv);
        return generateChild(std::atoi(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    if (argc == 7 && std::strcmp(argv[1], "--export") == 0) {
        QApplication application(argc, argv);
        return exportChild(argv[2], argv[3], std::atoi(argv[4]), QString::fromLocal8Bit(argv[5]),
                           QString::fromLocal8Bit(argv[6]));
    }
    int large = 50000;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--large=", 8) == 0) {
            large = std::max(std::atoi(argv[i] + 8), 2000);
            std::copy(argv + i + 1, argv + argc, argv + i);
            --argc;
            break;
        }
    }
    QCoreApplication application(argc, argv);
    QTemporaryDir folder;
    g_program = argv[0];
    g_folder = &folder;

    for (const char* format : {"pdf", "tiff", "xlsx"}) {
        for (const char* source : {"template", "prepared"}) {
            auto* registered = benchmark::RegisterBenchmark(
                (std::string("export_") + format + "_" + source).c_str(),
                [format, source](benchmark::State& state) { exportPages(state, format, source); });
            registered->Arg(1000);
            if (large > 10000)
                registered->Arg(10000);
            registered->Arg(large);
            registered->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
        }
    }
    benchmark::RegisterBenchmark("export_list_200_templates", exportList)
        ->Arg(1)->Arg(2)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

    benchmark::Initialize(&argc, argv);
    FigureReporter reporter("files_per_s");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    double peakLarge = 0;
    double peakSmall = 0;
    for (const char* format : {"pdf", "tiff", "xlsx"}) {
        double ratio = 0;
        for (const char* source : {"template", "prepared"}) {
            const std::string key = std::string(format) + "_" + source + "_";
            const Measurement small = g_measurements[key + "1000"];
            const Measurement big = g_measurements[key + std::to_string(large)];
            if (small.secondsPerPage > 0 && big.secondsPerPage > 0)
                ratio = std::max(ratio, big.secondsPerPage / small.secondsPerPage);
            peakLarge = std::max(peakLarge, big.peakMegabytes);
            peakSmall = std::max(peakSmall, small.peakMegabytes);
        }
        // A format left out by --benchmark_filter has no figure.
        if (ratio > 0)
            std::printf("FIGURE export_per_page_%dk_vs_1k_%s %.3f\n", large / 1000, format, ratio);
    }
    std::printf("FIGURE export_peak_mb_%dk %.1f\n", large / 1000, peakLarge);
    std::printf("FIGURE export_peak_mb_1k %.1f\n", peakSmall);
    if (peakSmall > 0)
        std::printf("FIGURE export_peak_ratio_%dk_vs_1k %.3f\n", large / 1000, peakLarge / peakSmall);
    if (g_listSeconds[1] > 0 && g_listSeconds[2] > 0)
        std::printf("FIGURE export_list_speedup_2_jobs %.2f\n", g_listSeconds[1] / g_listSeconds[2]);
    return 0;
}
