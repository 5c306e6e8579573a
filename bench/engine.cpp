// The report engine preparing examples/invoice.fr3: one invoice over a user
// data set of invoice lines (100,000 records, about 2,100 pages, two passes
// because the page footer prints TotalPages#). Figures: pages prepared per
// second, and the peak memory of a whole run at 10,000 and 100,000 records
// with the file cache on (MaxMemSize 10), each measured in a child process of
// its own from VmHWM, so that one run's memory does not hide the other's.

#include "reportfile/custompreviewpages.h"
#include "reportfile/dataset.h"
#include "reportfile/report.h"
#include "reportpack/engine/reportengine.h"

#include "figurereporter.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QString>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

const QString kInvoice = QStringLiteral(LARKSPUR_SOURCE_DIR "/examples/invoice.fr3");

// Takes the pages and forgets them: the engine's own work only.
class DiscardingPages final : public TfrxCustomPreviewPages
{
public:
    class DiscardingOutline final : public TfrxCustomOutline
    {
    public:
        void AddItem(const QString&, double) override { ++count; }
        void LevelDown(int) override {}
        void LevelUp() override {}
        void LevelRoot() override {}
        Item GetItem(int) const override { return {}; }
        int Count() const override { return count; }
        int count = 0;
    };
    void Clear() override { pages = 0; }
    void BeginPass() override {}
    void ClearFirstPassPages() override {}
    void Finish() override {}
    void AddPage(TfrxReportPage*) override { ++pages; }
    void AddObject(TfrxComponent*) override { ++objects; }
    void AddSourcePage(TfrxReportPage*) override {}
    void AddToSourcePage(TfrxComponent*) override {}
    void AddPicture(TfrxPictureView*) override {}
    void AddAnchor(const QString&, double) override {}
    void CutObjects(int) override {}
    void PasteObjects(double, double) override {}
    int GetCurPosition() const override { return 0; }
    double GetLastY(double) const override { return 0; }
    void AddEmptyPage(int) override {}
    void DeletePage(int) override {}
    void ModifyPage(int, TfrxReportPage*) override {}
    TfrxCustomOutline& Outline() override { return outline; }
    void IncLogicalPageNumber() override {}
    void ResetLogicalPageNumber() override {}
    int GetLogicalPageNo() const override { return 0; }
    int GetLogicalTotalPages() const override { return 0; }
    int Count() const override { return pages; }
    int CurPage() const override { return pages - 1; }
    void SetCurPage(int) override {}

    int pages = 0;
    long long objects = 0;
    DiscardingOutline outline;
};

// The invoice with its two data sets: one invoice, lineCount lines.
struct InvoiceRun
{
    explicit InvoiceRun(int lineCount)
    {
        for (auto* dataSet : {&invoice, &lines}) {
            dataSet->RangeEnd = TfrxDataSet::reCount;
            dataSet->OnFirst = [dataSet, this] { position(dataSet) = 0; };
            dataSet->OnNext = [dataSet, this] { ++position(dataSet); };
        }
        invoice.SetName(QStringLiteral("Invoice"));
        invoice.SetUserName(QStringLiteral("Invoice"));
        invoice.RangeEndCount = 1;
        invoice.OnGetValue = [](const QString& field, QVariant& value) {
            if (field == u"Number")
                value = 1;
            else if (field == u"Date")
                value = QStringLiteral("01.02.2026");
            else
                value = QStringLiteral("Customer");
        };
        lines.SetName(QStringLiteral("Lines"));
        lines.SetUserName(QStringLiteral("Lines"));
        lines.RangeEndCount = lineCount;
        lines.OnGetValue = [this](const QString& field, QVariant& value) {
            if (field == u"Item")
                value = QStringLiteral("Item %1").arg(linePosition);
            else if (field == u"Quantity")
                value = linePosition % 7 + 1;
            else
                value = 10.5 + linePosition % 13;
        };
        report.LoadFromFile(kInvoice, true);
        report.DataSets.Add(&invoice);
        report.DataSets.Add(&lines);
    }
    int& position(TfrxUserDataSet* dataSet) { return dataSet == &lines ? linePosition : invoicePosition; }

    TfrxUserDataSet invoice;
    TfrxUserDataSet lines;
    int invoicePosition = 0;
    int linePosition = 0;
    TfrxReport report;
};

double g_pagesPerSecond = 0;

void BM_PrepareInvoice(benchmark::State& state)
{
    InvoiceRun run(static_cast<int>(state.range(0)));
    long long pages = 0;
    for (auto _ : state) {
        DiscardingPages sink;
        PrepareReport(run.report, sink);
        pages += sink.pages;
        benchmark::DoNotOptimize(sink.objects);
    }
    state.counters["pages_per_s"] = benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PrepareInvoice)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

long peakKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// The child: one run with the file cache on, then its peak memory in kB.
int runChild(int lineCount)
{
    InvoiceRun run(lineCount);
    run.report.EngineOptions.UseFileCache = true;
    run.report.EngineOptions.MaxMemSize = 10;
    DiscardingPages sink;
    PrepareReport(run.report, sink);
    std::printf("%ld\n", peakKilobytes());
    return 0;
}

double childPeakMegabytes(const char* program, int lineCount)
{
    QProcess child;
    child.start(QString::fromLocal8Bit(program), {QStringLiteral("--peak-child"), QString::number(lineCount)});
    if (!child.waitForFinished(-1))
        return -1;
    return child.readAllStandardOutput().trimmed().toDouble() / 1024;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--peak-child") == 0)
        return runChild(std::atoi(argv[2]));
    benchmark::Initialize(&argc, argv);
    FigureReporter reporter("pages_per_s");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    g_pagesPerSecond = reporter.rates["BM_PrepareInvoice"];
    std::printf("FIGURE engine_pages_per_s %.0f\n", g_pagesPerSecond);
    std::printf("FIGURE engine_peak_mb_10k %.1f\n", childPeakMegabytes(argv[0], 10000));
    std::printf("FIGURE engine_peak_mb_100k %.1f\n", childPeakMegabytes(argv[0], 100000));
    return 0;
}
