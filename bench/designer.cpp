// The designer window on a generated template of 10,000 text objects, all
// on one crowded page (100 bands of 100 memos): the time until the window
// is ready with the page drawn against loading the template alone, a full
// repaint of the page against rendering the same page to an image, and one
// step of dragging 100 selected objects (the move and its repaint).
#include "benchtiming.h"
#include "figurereporter.h"
#include "memotemplate.h"

#include "reportfile/report.h"
#include "reportfile/reportpage.h"
#include "reportpack/designer/designcanvas.h"
#include "reportpack/designer/designerform.h"
#include "reportpack/designer/designgeometry.h"
#include "reportpack/render/pagerenderer.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QMouseEvent>

#include <cstdio>
#include <memory>

namespace {

// Bands of 10 units, so that all 100 fit on the A4 page.
const QByteArray& templateBytes()
{
    static const QByteArray bytes = memoTemplateBytes(10.4, 10);
    return bytes;
}

std::unique_ptr<TfrxReport> loadedReport()
{
    auto report = std::make_unique<TfrxReport>();
    QBuffer buffer;
    buffer.setData(templateBytes());
    buffer.open(QIODevice::ReadOnly);
    report->LoadFromStream(&buffer);
    return report;
}

// The canvas painted into an image of its size, as the page renderer
// paints (the offscreen platform skips painting windows nobody sees): the
// part in the window's view, as a screen shows it, or the whole page.
enum class CanvasPart { InView, Whole };
void paintCanvas(DesignCanvas* canvas, CanvasPart part = CanvasPart::InView)
{
    static QImage image;
    if (image.size() != canvas->size())
        image = QImage(canvas->size(), QImage::Format_ARGB32_Premultiplied);
    const QRegion inView = canvas->visibleRegion();
    canvas->render(&image, QPoint(), part == CanvasPart::Whole || inView.isEmpty() ? QRegion(canvas->rect()) : inView);
}

// The window as the program opens it, with the first report page drawn.
struct OpenDesigner {
    std::unique_ptr<TfrxReport> report = loadedReport();
    TfrxDesignerForm form{report.get()};

    OpenDesigner()
    {
        form.resize(1280, 900);
        form.ReloadPages(1);
        form.SetModified(false);
        form.show();
        paintCanvas(form.canvas());
    }
};

void BM_TemplateLoad(benchmark::State& state)
{
    timeFastest(state, [] { loadedReport(); }, benchThreadCpuNow);
}

void BM_DesignerOpen(benchmark::State& state)
{
    timeFastest(state, [] { OpenDesigner designer; }, benchThreadCpuNow);
}

void BM_CanvasRepaint(benchmark::State& state)
{
    OpenDesigner designer;
    DesignCanvas* canvas = designer.form.canvas();
    timeFastest(state, [canvas] { paintCanvas(canvas, CanvasPart::Whole); }, benchThreadCpuNow);
}

void BM_RenderPage(benchmark::State& state)
{
    const std::unique_ptr<TfrxReport> report = loadedReport();
    const auto* page = dynamic_cast<const TfrxReportPage*>(report->Pages().at(1));
    timeFastest(state, [page] { benchmark::DoNotOptimize(renderPageImage(*page, 96)); }, benchThreadCpuNow);
}

void sendMouse(QWidget* widget, QEvent::Type type, const QPointF& point)
{
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, point, widget->mapToGlobal(point), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// One mouse step of dragging the first band's 100 memos, with the repaint
// it causes; the mean over the steps, in seconds.
void BM_DragStep(benchmark::State& state)
{
    OpenDesigner designer;
    DesignCanvas* canvas = designer.form.canvas();
    auto* band = designer.report->FindObject(QStringLiteral("MasterData1"));
    QList<TfrxComponent*> memos;
    for (const auto& child : band->Objects())
        memos.append(child.get());
    designer.form.SetSelectedObjects(memos);
    auto* first = dynamic_cast<TfrxReportComponent*>(memos.first());
    QPointF at = canvas->toWidget(sheetBounds(*first).center());
    sendMouse(canvas, QEvent::MouseButtonPress, at);
    double total = 0;
    int step = 0;
    for (auto _ : state) {
        at += QPointF(++step % 2 ? 3 : -2, 1);
        const double start = benchThreadCpuNow();
        sendMouse(canvas, QEvent::MouseMove, at);
        paintCanvas(canvas);
        total += benchThreadCpuNow() - start;
    }
    sendMouse(canvas, QEvent::MouseButtonRelease, at);
    state.counters["seconds"] = total / static_cast<double>(state.iterations());
}

BENCHMARK(BM_TemplateLoad)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DesignerOpen)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CanvasRepaint)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderPage)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragStep)->Iterations(30)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // The window's fonts and styles are loaded before anything is measured.
    {
        TfrxReport empty;
        TfrxDesignerForm warm(&empty);
        warm.show();
    }
    benchmark::Initialize(&argc, argv);
    FigureReporter reporter("seconds");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    auto& r = reporter.rates;
    std::printf("FIGURE designer_open_vs_template_load %.3f\n", r["BM_DesignerOpen"] / r["BM_TemplateLoad"]);
    std::printf("FIGURE designer_repaint_vs_render %.3f\n", r["BM_CanvasRepaint"] / r["BM_RenderPage"]);
    std::printf("FIGURE designer_drag_frame_ms %.3f\n", r["BM_DragStep"] * 1000);
    return 0;
}
