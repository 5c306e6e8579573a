// Template load and save against the bare XML document on the same bytes: a
// generated template of 10,000 objects (100 bands of 100 each), one in ten of
// a class this build does not know, which a load keeps verbatim.
#include "benchtiming.h"
#include "figurereporter.h"
#include "memotemplate.h"
#include "warmmemory.h"

#include "reportfile/report.h"
#include "reportfile/xmldocument.h"

#include <QBuffer>

#include <cstdio>

namespace {

// Every tenth text object becomes an object of a newer version's class,
// with an attribute of its own.
QByteArray withUnknownObjects(const QByteArray& saved)
{
    static const QByteArray memo = "<TfrxMemoView ";
    QByteArray result;
    result.reserve(saved.size() + saved.size() / 20);
    qsizetype from = 0;
    int count = 0;
    for (qsizetype at = saved.indexOf(memo); at >= 0; at = saved.indexOf(memo, at + memo.size())) {
        if (++count % 10 != 0)
            continue;
        result.append(saved.constData() + from, at - from);
        result.append("<TfrxFutureGaugeView Needle.Angle=\"45\" ");
        from = at + memo.size();
    }
    result.append(saved.constData() + from, saved.size() - from);
    return result;
}

const QByteArray& templateBytes()
{
    static const QByteArray bytes = withUnknownObjects(memoTemplateBytes(24, 20));
    return bytes;
}

// The fastest iteration in the thread's CPU time (the figures are ratios of
// two timings, which wall-clock time on a shared machine skews), with the
// template's bytes as throughput.
template <class Body>
void timed(benchmark::State& state, Body body)
{
    timeFastest(state, body, benchThreadCpuNow);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * templateBytes().size());
}

void BM_DocumentLoad(benchmark::State& state)
{
    timed(state, [] {
        QBuffer buffer;
        buffer.setData(templateBytes());
        buffer.open(QIODevice::ReadOnly);
        TfrxXMLDocument document;
        document.LoadFromStream(&buffer);
    });
}

void BM_TemplateLoad(benchmark::State& state)
{
    timed(state, [] {
        QBuffer buffer;
        buffer.setData(templateBytes());
        buffer.open(QIODevice::ReadOnly);
        TfrxReport report;
        report.LoadFromStream(&buffer);
    });
}

void BM_DocumentSave(benchmark::State& state)
{
    QBuffer input;
    input.setData(templateBytes());
    input.open(QIODevice::ReadOnly);
    TfrxXMLDocument document;
    document.LoadFromStream(&input);
    document.SetAutoIndent(true);
    timed(state, [&] {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        document.SaveToStream(&out);
    });
}

void BM_TemplateSave(benchmark::State& state)
{
    QBuffer input;
    input.setData(templateBytes());
    input.open(QIODevice::ReadOnly);
    TfrxReport report;
    report.LoadFromStream(&input);
    timed(state, [&] {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        report.SaveToStream(&out);
    });
}

BENCHMARK(BM_DocumentLoad)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TemplateLoad)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DocumentSave)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TemplateSave)->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    keepFreedMemory();
    std::printf("template: %.1f MB, 10000 text objects\n", static_cast<double>(templateBytes().size()) / (1024 * 1024));
    benchmark::Initialize(&argc, argv);
    FigureReporter reporter("seconds");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    auto& r = reporter.rates;
    std::printf("FIGURE template_load_vs_document %.2f\n", r["BM_TemplateLoad"] / r["BM_DocumentLoad"]);
    std::printf("FIGURE template_save_vs_document %.2f\n", r["BM_TemplateSave"] / r["BM_DocumentSave"]);
    return 0;
}
