// Writing prepared pages as one multi-page TIFF at 96 dpi: 100 A4 pages per
// file. Beside it, the same pages through Qt's own TIFF writer, which can
// only write one page per file, as the reference. The pages carry their
// resolution from the start, so that neither side copies them, and each
// side writes once untimed before it is measured.
#include "reportpack/exports/tiffwriter.h"

#include "figurereporter.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr int pagesPerFile = 100;

// An A4 page at 96 dpi as the renderer would give it: frames, text lines
// and a grey band, different on each page.
QImage page(int number)
{
    QImage image(794, 1123, QImage::Format_RGB32);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(13);
    painter.setFont(font);
    painter.fillRect(38, 38, 718, 40, QColor(220, 220, 230));
    painter.drawText(48, 64, QStringLiteral("Отчёт о продажах, страница %1").arg(number + 1));
    for (int row = 0; row < 40; ++row) {
        const int y = 100 + row * 24;
        painter.drawRect(38, y, 718, 24);
        painter.drawLine(300, y, 300, y + 24);
        painter.drawText(44, y + 17, QStringLiteral("Строка %1 товара номер %2").arg(row + 1).arg(number * 40 + row));
        painter.drawText(310, y + 17, QStringLiteral("%1,%2 руб.").arg((row * 7919 + number) % 100000).arg(row % 100, 2, 10, QLatin1Char('0')));
    }
    return image;
}

const std::vector<QImage>& pages()
{
    static const std::vector<QImage> images = [] {
        std::vector<QImage> result;
        for (int number = 0; number < 8; ++number)
            result.push_back(page(number));
        return result;
    }();
    return images;
}

void larkspurMultiPageTiff(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("report.tif"));
    const auto write = [&] {
        TiffWriter writer(fileName, 96);
        for (int number = 0; number < pagesPerFile; ++number)
            writer.addPage(pages()[std::size_t(number) % pages().size()]);
        writer.commit();
    };
    write();
    for (auto _ : state)
        write();
    state.counters["pages_per_s"] = benchmark::Counter(double(state.iterations()) * pagesPerFile, benchmark::Counter::kIsRate);
}

void qtTiffPerPage(benchmark::State& state)
{
    QTemporaryDir folder;
    const auto write = [&] {
        for (int number = 0; number < pagesPerFile; ++number) {
            QImageWriter writer(folder.filePath(QStringLiteral("page%1.tif").arg(number)), "tiff");
            writer.setCompression(1); // LZW, as ours
            if (!writer.write(pages()[std::size_t(number) % pages().size()]))
                return false;
        }
        return true;
    };
    if (!write())
        state.SkipWithError("Qt's TIFF writer failed");
    for (auto _ : state)
        write();
    state.counters["pages_per_s"] = benchmark::Counter(double(state.iterations()) * pagesPerFile, benchmark::Counter::kIsRate);
}

BENCHMARK(larkspurMultiPageTiff)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(qtTiffPerPage)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    pages();
    benchmark::Initialize(&argc, argv);
    FigureReporter reporter("pages_per_s");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double ours = reporter.rates["larkspurMultiPageTiff"];
    const double qt = reporter.rates["qtTiffPerPage"];
    std::printf("FIGURE tiff_writer_pages_per_s %.1f\n", ours);
    if (qt > 0)
        std::printf("FIGURE tiff_vs_qt_per_page_files %.2f\n", ours / qt);
    return 0;
}
