// Laying out and painting text objects: 10,000 memos of mixed text (short
// cells, wrapped and justified paragraphs, tagged texts, rotated labels) into
// an A4 page at 96 dpi, as the renderer paints prepared pages. Beside it, the
// same texts through a bare QPainter::drawText with Qt's own word wrap as the
// reference. Each runs once untimed first, so that fonts, glyphs and layout
// caches are warm before either is measured.
#include "reportpack/render/memodrawing.h"
#include "reportpack/render/qttextmeasurer.h"

#include "figurereporter.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// Each benchmark's per_s counter multiplies its iterations by this count, so its rate is in memos
// per second, not in passes over the page.
constexpr int memoCount = 10000;

// One text object as drawMemo takes it: its place on the page, its text, and the text and frame
// styles it is painted with.
struct Memo {
    QRectF rect;
    QString text;
    MemoStyle style;
    FrameStyle frame;
};

// Built once, on the first call, and then shared read-only by all three benchmarks; main makes
// that first call before any benchmark runs.
const std::vector<Memo>& memos()
{
    static const std::vector<Memo> list = [] {
        const QString words[] = {QStringLiteral("Счёт"), QStringLiteral("invoice"), QStringLiteral("количество"),
                                 QStringLiteral("price"), QStringLiteral("12,50"), QStringLiteral("товар"),
                                 QStringLiteral("delivery"), QStringLiteral("2026-12-13"), QStringLiteral("итого"),
                                 QStringLiteral("customer")};
        std::vector<Memo> result;
        result.reserve(memoCount);
        for (int index = 0; index < memoCount; ++index) {
            Memo memo;
            // The index cycles through five kinds. Kind 0 is a short right-aligned cell of 2 words
            // and kind 1 a justified paragraph of 40 words. Kinds 2 to 4 have 8 words each and are
            // tagged, rotated, or shaded with a dashed frame.
            const int kind = index % 5;
            const int wordCount = kind == 0 ? 2 : kind == 1 ? 40 : 8;
            // Words are picked by (index * 7 + word * 3) % 10, so neighbouring memos differ. Words
            // 12, 25 and 38 end in CR LF instead of a blank, so only the 40-word memos hold line
            // breaks.
            for (int word = 0; word < wordCount; ++word)
                memo.text += words[(index * 7 + word * 3) % 10] + (word % 13 == 12 ? QStringLiteral("\r\n") : QStringLiteral(" "));
            // The height cycles through -11, -12, -13 and -14 over every four memos.
            memo.style.font.height = -11 - index % 4;
            memo.frame.typ = FrameSide::ftLeft | FrameSide::ftRight | FrameSide::ftTop | FrameSide::ftBottom;
            // Four columns of 180 by twenty rows of 52 from a 38-pixel margin: the grid spans 38
            // to 758 across and 38 to 1078 down, inside the 794 by 1123 page. Every 80 memos paint
            // over the same cells again.
            const int column = index % 4;
            const int row = (index / 4) % 20;
            memo.rect = QRectF(38 + column * 180, 38 + row * 52, 180, 52);
            switch (kind) {
            case 0: memo.style.hAlign = HAlign::haRight; memo.style.vAlign = VAlign::vaCenter; break;
            case 1: memo.style.hAlign = HAlign::haBlock; break;
            case 2:
                memo.style.allowHTMLTags = true;
                memo.text = QStringLiteral("<b>") + memo.text + QStringLiteral("</b> <font color=\"#C00000\">x<sup>2</sup></font>");
                break;
            case 3: memo.style.rotation = 90; memo.style.hAlign = HAlign::haCenter; break;
            case 4: memo.style.color = 0xE0E0E0; memo.frame.setLines({0x808080, FrameLineStyle::fsDash, 1}); break;
            }
            result.push_back(std::move(memo));
        }
        return result;
    }();
    return list;
}

QImage& page()
{
    // A4 at 96 dpi. Both drawing benchmarks share it, and each pass fills it white first, so the
    // previous pass's drawing does not carry over.
    static QImage image(794, 1123, QImage::Format_RGB32);
    return image;
}

void memoDraw(benchmark::State& state)
{
    // One call is one full pass of all 10,000 memos on a cleared page, which is what the per_s
    // counter counts.
    const auto draw = [] {
        page().fill(Qt::white);
        QPainter painter(&page());
        for (const Memo& memo : memos())
            drawMemo(painter, memo.rect, memo.text, memo.style, memo.frame);
    };
    draw();
    for (auto _ : state)
        draw();
    state.counters["per_s"] = benchmark::Counter(double(state.iterations()) * memoCount, benchmark::Counter::kIsRate);
}

void memoMeasure(benchmark::State& state)
{
    // Measures the text height only, at each memo's width, without painting anything. Summing the
    // heights into DoNotOptimize keeps the calls from being dropped.
    const QtTextMeasurer measurer;
    const auto measure = [&measurer] {
        qreal sum = 0;
        for (const Memo& memo : memos())
            sum += measurer.textHeight(memo.text, memo.style, memo.rect.width());
        benchmark::DoNotOptimize(sum);
    };
    measure();
    for (auto _ : state)
        measure();
    state.counters["per_s"] = benchmark::Counter(double(state.iterations()) * memoCount, benchmark::Counter::kIsRate);
}

// The reference: Qt's own wrapped drawText of the same texts and rects,
// with a rectangle for the frame; no tags, block alignment or rotation.
void qtDrawText(benchmark::State& state)
{
    // The fonts are converted to QFont once, outside the timed passes, so the reference times
    // drawing alone.
    std::vector<QFont> fonts;
    for (const Memo& memo : memos())
        fonts.push_back(memo.style.font.toQFont());
    const auto draw = [&fonts] {
        page().fill(Qt::white);
        QPainter painter(&page());
        for (std::size_t index = 0; index < memos().size(); ++index) {
            const Memo& memo = memos()[index];
            painter.setFont(fonts[index]);
            // The text is inset by 2 pixels on the left and right and 1 pixel at the top and
            // bottom; the frame is the outline of the full rectangle.
            painter.drawText(memo.rect.adjusted(2, 1, -2, -1), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, memo.text);
            painter.drawRect(memo.rect);
        }
    };
    draw();
    for (auto _ : state)
        draw();
    state.counters["per_s"] = benchmark::Counter(double(state.iterations()) * memoCount, benchmark::Counter::kIsRate);
}

// Real time rather than CPU time, with each benchmark running for at least 2 seconds.
BENCHMARK(memoDraw)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(memoMeasure)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(qtDrawText)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // With no display, the offscreen platform still lets QGuiApplication start, which fonts and
    // painting on a QImage need. A platform set by the caller is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    // Builds the memos before any benchmark runs, so building them is never inside a timing.
    memos();
    benchmark::Initialize(&argc, argv);
    FigureReporter reporter("per_s");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Each figure reads the per_s rate that FigureReporter collected under that benchmark's name.
    std::printf("FIGURE memo_draw_per_s %.0f\n", reporter.rates["memoDraw"]);
    std::printf("FIGURE memo_measure_per_s %.0f\n", reporter.rates["memoMeasure"]);
    // The ratio is printed only when the reference reported a positive rate. A missing name reads
    // as 0 through the map's operator[], which would otherwise divide by zero.
    if (reporter.rates["qtDrawText"] > 0)
        std::printf("FIGURE memo_draw_vs_qt_drawtext %.2f\n", reporter.rates["memoDraw"] / reporter.rates["qtDrawText"]);
    return 0;
}
