// TfrxXMLDocument against pugixml on the same generated prepared-report-like
// document of about 100 MB: full load, save, and partial load (pages parked in
// the stream) with its peak heap use.
//
// Both sides are measured at their best and alike: the document's bytes and
// the heap are warm (one untimed run each, freed memory kept in the process),
// and the timed span holds the load alone, not the making or freeing of the
// document object.

#include "reportfile/xmldocument.h"
#include "reportfile/xmlitem.h"

#include "benchtiming.h"
#include "pugixmlreference.h"
#include "warmmemory.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QByteArray>
#include <QString>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

// Heap accounting: every allocation of the process goes through these, so the
// library's allocations (Qt's included) are counted without touching its code.
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void __libc_free(void*);
void* __libc_memalign(size_t, size_t);
}

namespace {
// Counting is on only around the partial load, so that the timed loads of the
// other benchmarks do not pay for it. Blocks allocated before and freed during
// the window are not subtracted (they were never added).
std::atomic<bool> g_tracking{false};
std::atomic<long long> g_current{0};
std::atomic<long long> g_peak{0};

void counted(void* p)
{
    if (!p || !g_tracking.load(std::memory_order_relaxed))
        return;
    const long long now = g_current.fetch_add(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed)
        + static_cast<long long>(malloc_usable_size(p));
    long long peak = g_peak.load(std::memory_order_relaxed);
    while (now > peak && !g_peak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
}

void uncounted(void* p)
{
    if (p && g_tracking.load(std::memory_order_relaxed))
        g_current.fetch_sub(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
}
} // namespace

extern "C" {
void* malloc(size_t size)
{
    void* p = __libc_malloc(size);
    counted(p);
    return p;
}
void* calloc(size_t count, size_t size)
{
    void* p = __libc_calloc(count, size);
    counted(p);
    return p;
}
void* realloc(void* old, size_t size)
{
    uncounted(old);
    void* p = __libc_realloc(old, size);
    counted(p ? p : (size == 0 ? nullptr : old));
    return p;
}
void free(void* p)
{
    uncounted(p);
    __libc_free(p);
}
void* memalign(size_t alignment, size_t size)
{
    void* p = __libc_memalign(alignment, size);
    counted(p);
    return p;
}
void* aligned_alloc(size_t alignment, size_t size)
{
    return memalign(alignment, size);
}
int posix_memalign(void** out, size_t alignment, size_t size)
{
    *out = memalign(alignment, size);
    return *out ? 0 : 12;
}
}

namespace {

const QByteArray& document()
{
    static const QByteArray bytes = [] {
        QByteArray out;
        out.reserve(110 * 1024 * 1024);
        out += R"(<?xml version="1.0" encoding="utf-8" standalone="no"?>)";
        out += "<preparedreport><previewpages>";
        const char* texts[] = {
            "Итого по счёту №%1: [Orders.&#34;Total&#34;] руб.",
            "Line one&#13;&#10;Line two &amp; &lt;three&gt;&#13;&#10;Строка три",
            "Customer %1",
            "Адрес: г. Москва, ул. Тверская, д. %1, кв. 5&#13;&#10;Телефон: +7 (495) 123-45-67",
        };
        int page = 0;
        while (out.size() < 100 * 1024 * 1024) {
            out += QStringLiteral(R"(<page%1 w="793,700787401575" h="1122,51968503937" ld="0">)").arg(page).toUtf8();
            for (int band = 0; band < 40; ++band) {
                out += QStringLiteral(R"(<b%1 t="%2,4535">)").arg(band % 7 + 1).arg(band * 26).toUtf8();
                for (int view = 0; view < 12; ++view) {
                    const QString text = QString::fromUtf8(texts[(band + view) % 4]).replace(QLatin1String("%1"), QString::number(page * 1000 + view));
                    out += QStringLiteral(R"(<m%1 l="%2,77953" w="94,48825" u="%3"/>)")
                               .arg(view + 1).arg(view * 96).arg(text).toUtf8();
                }
                out += QStringLiteral("</b%1>").arg(band % 7 + 1).toUtf8();
            }
            out += QStringLiteral("</page%1>").arg(page).toUtf8();
            ++page;
        }
        out += "</previewpages><logicalpagenumbers>";
        for (int i = 0; i < page; ++i)
            out += QStringLiteral(R"(<page n="%1" t="%2"/>)").arg(i + 1).arg(page).toUtf8();
        out += R"(</logicalpagenumbers><report><TfrxReport DotMatrixReport="0" ReportOptions.Name="Счёт"/></report>)";
        out += R"(<sourcepages><TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297">)";
        for (int i = 1; i <= 12; ++i)
            out += QStringLiteral(R"(<TfrxMemoView Name="Memo%1" Left="%1" Top="0" Width="94,48825" Height="18,89765" Text=""/>)").arg(i).toUtf8();
        out += "</TfrxReportPage></sourcepages><dictionary>";
        for (int i = 1; i <= 12; ++i)
            out += QStringLiteral(R"(<m%1 name="Page0.Memo%1"/>)").arg(i).toUtf8();
        out += "</dictionary><picturecache/></preparedreport>";
        return out;
    }();
    return bytes;
}

double g_pugixml = std::numeric_limits<double>::max();
double g_load = std::numeric_limits<double>::max();
double g_save = std::numeric_limits<double>::max();
double g_partial = std::numeric_limits<double>::max();
qint64 g_savedBytes = 0;
double g_peakRatio = 0;

// Thread CPU time: the build machine is shared, and wall time would mostly
// measure the neighbours. Both sides of every ratio are timed the same way.
double seconds(double since)
{
    return benchThreadCpuNow() - since;
}

double documentLoad(const QByteArray& bytes)
{
    TfrxXMLDocument doc;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const double start = benchThreadCpuNow();
    doc.LoadFromStream(&buffer);
    return seconds(start);
}

void BM_PugixmlLoad(benchmark::State& state)
{
    const QByteArray& bytes = document();
    bool parsed = false;
    pugixmlParseSeconds(bytes, &parsed);
    for (auto _ : state) {
        g_pugixml = std::min(g_pugixml, pugixmlParseSeconds(bytes, &parsed));
        if (!parsed)
            state.SkipWithError("pugixml failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes.size());
}

void BM_DocumentLoad(benchmark::State& state)
{
    const QByteArray& bytes = document();
    documentLoad(bytes);
    for (auto _ : state)
        g_load = std::min(g_load, documentLoad(bytes));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes.size());
}

void BM_DocumentSave(benchmark::State& state)
{
    TfrxXMLDocument doc;
    {
        QBuffer buffer;
        buffer.setData(document());
        buffer.open(QIODevice::ReadOnly);
        doc.LoadFromStream(&buffer);
    }
    const auto save = [&doc] {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        const double start = benchThreadCpuNow();
        doc.SaveToStream(&out);
        const double elapsed = seconds(start);
        g_savedBytes = out.size();
        return elapsed;
    };
    save();
    for (auto _ : state)
        g_save = std::min(g_save, save());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * g_savedBytes);
}

// The time of a partial load; with Tracking, the heap it keeps and its peak
// are counted too (which costs time of its own, so timed runs do not count).
enum class HeapCounting { Off, Tracking };
double documentPartialLoad(const QByteArray& bytes, HeapCounting counting)
{
    TfrxXMLDocument doc;
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    const bool tracking = counting == HeapCounting::Tracking;
    if (tracking) {
        g_current.store(0);
        g_peak.store(0);
        g_tracking.store(true);
    }
    const double start = benchThreadCpuNow();
    doc.LoadFromStream(std::move(buffer), true);
    const double elapsed = seconds(start);
    g_tracking.store(false);
    return elapsed;
}

void BM_DocumentPartialLoad(benchmark::State& state)
{
    const QByteArray& bytes = document();
    documentPartialLoad(bytes, HeapCounting::Tracking);
    const long long retained = g_current.load();
    const long long peak = g_peak.load();
    g_peakRatio = retained > 0 ? static_cast<double>(peak) / static_cast<double>(retained) : 0;
    for (auto _ : state)
        g_partial = std::min(g_partial, documentPartialLoad(bytes, HeapCounting::Off));
    state.counters["retained_kb"] = static_cast<double>(retained) / 1024;
    state.counters["peak_kb"] = static_cast<double>(peak) / 1024;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes.size());
}

BENCHMARK(BM_PugixmlLoad)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DocumentLoad)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DocumentSave)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DocumentPartialLoad)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    keepFreedMemory();
    std::printf("document: %.1f MB\n", static_cast<double>(document().size()) / (1024 * 1024));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("FIGURE xml_load_vs_pugixml %.2f\n", g_load / g_pugixml);
    std::printf("FIGURE xml_save_mb_per_s %.0f\n", static_cast<double>(g_savedBytes) / (1024 * 1024) / g_save);
    std::printf("FIGURE xml_partial_load_vs_pugixml %.2f\n", g_partial / g_pugixml);
    std::printf("FIGURE xml_partial_peak_mem_ratio %.2f\n", g_peakRatio);
    return 0;
}
