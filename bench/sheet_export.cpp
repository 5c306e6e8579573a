// The spreadsheet exports on the 1,000 pages of the PDF benchmark: XLSX
// against PDF, BIFF and ODS against XLSX, each at its fastest of a few runs
// in thread CPU time after one untimed run. Then the grid layout on a report
// whose objects stand in 6 columns with sub-pixel jitter (how many columns
// come out for those 6), and the peak memory of an XLSX export of 50,000
// pages against that of 1,000 pages, with pages made one at a time as a
// prepared report hands them out.
#include "reportpack/exports/biffexport.h"
#include "reportpack/exports/exportrun.h"
#include "reportpack/exports/odsexport.h"
#include "reportpack/exports/pdfexport.h"
#include "reportpack/exports/xlsxexport.h"

#include "exportbench.h"
#include "figurereporter.h"
#include "salespages.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int longPageCount = 50000;
using exportbench::exportWith;
using exportbench::pageCount;
using exportbench::preparedPages;

void pdfExport(benchmark::State& state)
{
    exportWith<TfrxPDFExport>(state, "report.pdf");
}

void xlsxExport(benchmark::State& state)
{
    exportWith<TfrxXLSXExport>(state, "report.xlsx");
}

void biffExport(benchmark::State& state)
{
    exportWith<TfrxBIFFExport>(state, "report.xls");
}

void odsExport(benchmark::State& state)
{
    exportWith<TfrxODSExport>(state, "report.ods");
}

BENCHMARK(pdfExport)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(xlsxExport)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(biffExport)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(odsExport)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// Counts the columns of the sheets a book gives.
class ColumnCounter final : public SheetWriter
{
public:
    int columns = 0;
    void beginSheet(const QString&, const std::vector<double>& widths) override
    {
        columns = std::max(columns, int(widths.size()));
    }
    void writeRow(int, double, const std::vector<SheetCell>&) override {}
    void endSheet() override {}
};

// 200 pages of 40 rows in 6 columns of 120 units, every edge off by up to
// 0.45 units either way, as objects placed by hand are.
int jitteredGridColumns()
{
    QRandomGenerator random(42);
    const auto jitter = [&random] { return (random.generateDouble() - 0.5) * 0.9; };
    SheetBook book(SheetLayout{});
    for (int page = 0; page < 200; ++page) {
        std::vector<SheetPageCell> cells;
        for (int row = 0; row < 40; ++row) {
            for (int column = 0; column < 6; ++column) {
                SheetPageCell cell;
                const double left = column * 120 + jitter();
                const double top = row * 20 + jitter();
                cell.bounds = QRectF(QPointF(left, top), QPointF((column + 1) * 120 + jitter(), (row + 1) * 20 + jitter()));
                cell.value.text = QStringLiteral("x");
                cells.push_back(cell);
            }
        }
        book.addPage(cells);
    }
    ColumnCounter counter;
    book.play(counter);
    return counter.columns;
}

// Peak resident memory since the last reset, in MiB (Linux).
double peakMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

bool resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// The peak memory of an XLSX export of pages pages, made one at a time.
double xlsxPeakMegabytes(int pages)
{
    QTemporaryDir folder;
    TfrxXLSXExport filter;
    filter.ShowProgress = false;
    filter.FileName = folder.filePath(QStringLiteral("long.xlsx"));
    std::unique_ptr<TfrxReportPage> current;
    if (!resetPeak())
        return 0;
    exportPages(filter, pages, [&current](int index) -> const TfrxReportPage& {
        current = salespages::preparedPage(index);
        return *current;
    });
    return peakMegabytes();
}

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    // The memory figures first, before the timed runs grow the heap.
    const double shortPeak = xlsxPeakMegabytes(pageCount);
    const double longPeak = xlsxPeakMegabytes(longPageCount);
    preparedPages();
    benchmark::Initialize(&argc, argv);
    FigureReporter reporter("seconds");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double pdf = reporter.rates["pdfExport"];
    const double xlsx = reporter.rates["xlsxExport"];
    if (pdf > 0 && xlsx > 0) {
        std::printf("FIGURE xlsx_export_vs_pdf %.3f\n", xlsx / pdf);
        std::printf("FIGURE biff_export_vs_xlsx %.3f\n", reporter.rates["biffExport"] / xlsx);
        std::printf("FIGURE ods_export_vs_xlsx %.3f\n", reporter.rates["odsExport"] / xlsx);
    }
    // Columns written for objects that line up in 6 columns.
    std::printf("FIGURE grid_columns_vs_distinct_edges %.3f\n", jitteredGridColumns() / 6.0);
    std::printf("FIGURE xlsx_peak_mb_1k_pages %.1f\n", shortPeak);
    std::printf("FIGURE xlsx_peak_mb_50k_pages %.1f\n", longPeak);
    return 0;
}
