// Writing a 1,000-page PDF: A4 pages with 40 framed text lines each, Latin
// and Cyrillic, one outline entry per page and a link on each page. Beside
// it, a bare QPdfWriter drawing the same pages without links, outline or
// the incremental update, as the reference. Each side writes once untimed
// first, so that fonts and glyphs are loaded before either is measured.
#include "reportpack/exports/pdfdocumentwriter.h"

#include "barepdfwriter.h"
#include "figurereporter.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int pageCount = 1000;

// A page as the renderer would paint it, in report units.
void paintPage(QPainter& painter, const QFont& font, int number)
{
    painter.setFont(font);
    painter.fillRect(QRectF(38, 38, 718, 40), QColor(220, 220, 230));
    painter.drawText(QPointF(48, 64), QStringLiteral("Отчёт о продажах, страница %1").arg(number + 1));
    for (int row = 0; row < 40; ++row) {
        const qreal y = 100 + row * 24;
        painter.drawRect(QRectF(38, y, 718, 24));
        painter.drawLine(QPointF(300, y), QPointF(300, y + 24));
        painter.drawText(QPointF(44, y + 17), QStringLiteral("Строка %1 товара number %2").arg(row + 1).arg(number * 40 + row));
        painter.drawText(QPointF(310, y + 17), QStringLiteral("%1,%2 руб.").arg((row * 7919 + number) % 100000).arg(row % 100, 2, 10, QLatin1Char('0')));
    }
}

QFont pageFont()
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(13);
    return font;
}

void larkspurPdfWriter(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("report.pdf"));
    const QFont font = pageFont();
    PdfMetadata metadata;
    metadata.title = QStringLiteral("Отчёт о продажах");
    metadata.author = QStringLiteral("Larkspur benchmark");
    const auto write = [&] {
        PdfDocumentWriter writer(fileName, metadata);
        std::vector<PdfOutlineItem> outline;
        for (int number = 0; number < pageCount; ++number) {
            paintPage(writer.newPage(QSizeF(210, 297)), font, number);
            writer.addLink({number, QRectF(38, 38, 718, 40), QStringLiteral("https://example.org/page/%1").arg(number), {}});
            outline.push_back({QStringLiteral("Страница %1").arg(number + 1), {number, 0}, {}});
        }
        writer.setOutline(std::move(outline));
        writer.finish();
    };
    write();
    for (auto _ : state)
        write();
    state.counters["pages_per_s"] = benchmark::Counter(double(state.iterations()) * pageCount, benchmark::Counter::kIsRate);
}

void bareQPdfWriter(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("report.pdf"));
    const QFont font = pageFont();
    const auto write = [&] {
        writeBarePdf(fileName, pageCount, [&](QPainter& painter, int number) { paintPage(painter, font, number); });
    };
    write();
    for (auto _ : state)
        write();
    state.counters["pages_per_s"] = benchmark::Counter(double(state.iterations()) * pageCount, benchmark::Counter::kIsRate);
}

BENCHMARK(larkspurPdfWriter)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(bareQPdfWriter)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    FigureReporter reporter("pages_per_s");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double ours = reporter.rates["larkspurPdfWriter"];
    const double qt = reporter.rates["bareQPdfWriter"];
    std::printf("FIGURE pdf_writer_pages_per_s %.1f\n", ours);
    // Our time over Qt's for the same pages: the rates' inverse ratio.
    if (ours > 0)
        std::printf("FIGURE pdf_writer_vs_qpdfwriter %.3f\n", qt / ours);
    return 0;
}
