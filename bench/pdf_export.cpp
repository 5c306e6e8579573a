// Exporting 1,000 prepared pages to PDF: A4 pages of framed text objects on
// bands, Latin and Cyrillic, through the export run, the page renderer and
// PdfDocumentWriter. Beside it, a bare QPdfWriter program drawing the same
// texts and frames, as the reference. Then the same pages to one multi-page
// TIFF at 96 dpi. Each side exports once untimed first, so that fonts and
// glyphs are loaded before either is measured.
#include "reportfile/bands.h"
#include "reportfile/memoview.h"
#include "reportfile/reportpage.h"
#include "reportpack/exports/exportrun.h"
#include "reportpack/exports/imageexport.h"
#include "reportpack/exports/pdfexport.h"

#include "barepdfwriter.h"
#include "salespages.h"
#include "figurereporter.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int pageCount = 1000;
constexpr int tiffPageCount = 100;
using salespages::Cell;
using salespages::margin;
using salespages::pageCells;
using salespages::preparedPage;

const std::vector<std::unique_ptr<TfrxReportPage>>& preparedPages()
{
    static const std::vector<std::unique_ptr<TfrxReportPage>> pages = [] {
        std::vector<std::unique_ptr<TfrxReportPage>> result;
        for (int number = 0; number < pageCount; ++number)
            result.push_back(preparedPage(number));
        return result;
    }();
    return pages;
}

const TfrxReportPage& pageAt(int index)
{
    return *preparedPages()[std::size_t(index)];
}

void larkspurPdfExport(benchmark::State& state)
{
    QTemporaryDir folder;
    TfrxPDFExport filter;
    filter.FileName = folder.filePath(QStringLiteral("report.pdf"));
    filter.Title = QStringLiteral("Отчёт о продажах");
    exportPages(filter, pageCount, pageAt);
    for (auto _ : state)
        exportPages(filter, pageCount, pageAt);
    state.counters["pages_per_s"] = benchmark::Counter(double(state.iterations()) * pageCount, benchmark::Counter::kIsRate);
}

// The same texts and frames as the text objects give: fonts in pixels,
// text inside the gaps, centred vertically, a hairline-free one-unit frame.
void bareQPdfWriter(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("report.pdf"));
    QFont plain(QStringLiteral("Arial"));
    plain.setPixelSize(13);
    QFont bold = plain;
    bold.setBold(true);
    std::vector<std::vector<Cell>> cells;
    for (int number = 0; number < pageCount; ++number)
        cells.push_back(pageCells(number));
    const auto write = [&] {
        writeBarePdf(fileName, pageCount, [&](QPainter& painter, int number) {
            painter.translate(margin, margin);
            for (const Cell& cell : cells[std::size_t(number)]) {
                painter.setFont(cell.bold ? bold : plain);
                painter.setPen(Qt::black);
                painter.drawText(cell.rect.adjusted(2, 1, -2, -1), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, cell.text);
                painter.setPen(Qt::NoPen);
                painter.setBrush(Qt::black);
                painter.drawRect(QRectF(cell.rect.left() - 0.5, cell.rect.top() - 0.5, cell.rect.width() + 1, 1));
                painter.drawRect(QRectF(cell.rect.left() - 0.5, cell.rect.bottom() - 0.5, cell.rect.width() + 1, 1));
                painter.drawRect(QRectF(cell.rect.left() - 0.5, cell.rect.top() - 0.5, 1, cell.rect.height() + 1));
                painter.drawRect(QRectF(cell.rect.right() - 0.5, cell.rect.top() - 0.5, 1, cell.rect.height() + 1));
                painter.setBrush(Qt::NoBrush);
            }
        });
    };
    write();
    for (auto _ : state)
        write();
    state.counters["pages_per_s"] = benchmark::Counter(double(state.iterations()) * pageCount, benchmark::Counter::kIsRate);
}

void larkspurTiffExport(benchmark::State& state)
{
    QTemporaryDir folder;
    TfrxTIFFExport filter;
    filter.FileName = folder.filePath(QStringLiteral("report.tif"));
    filter.PageNumbers = QStringLiteral("1-%1").arg(tiffPageCount);
    exportPages(filter, pageCount, pageAt);
    for (auto _ : state)
        exportPages(filter, pageCount, pageAt);
    state.counters["pages_per_s"] = benchmark::Counter(double(state.iterations()) * tiffPageCount, benchmark::Counter::kIsRate);
}

BENCHMARK(larkspurPdfExport)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(bareQPdfWriter)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(larkspurTiffExport)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    preparedPages();
    benchmark::Initialize(&argc, argv);
    FigureReporter reporter("pages_per_s");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double ours = reporter.rates["larkspurPdfExport"];
    const double qt = reporter.rates["bareQPdfWriter"];
    std::printf("FIGURE pdf_pages_per_s %.1f\n", ours);
    // Our time over the bare program's for the same pages.
    if (ours > 0)
        std::printf("FIGURE pdf_export_vs_qpdfwriter %.3f\n", qt / ours);
    std::printf("FIGURE tiff_pages_per_s %.1f\n", reporter.rates["larkspurTiffExport"]);
    return 0;
}
