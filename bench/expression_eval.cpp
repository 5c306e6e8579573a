// Expansion speed of typical memo texts: ten texts of the shapes report
// templates hold (data fields, arithmetic, IIF, FormatFloat, Format, system
// variables, aggregates), 100,000 expansions per run, with the evaluator's
// parse cache; beside the same texts parsed anew each time (what an
// evaluator without the cache would cost). Prints FIGURE expr_eval_per_s
// and the ratio to the uncached baseline. Each side runs once untimed first.

#include "figurereporter.h"

#include "reportpack/script/expressionevaluator.h"
#include "reportpack/script/memotextexpansion.h"

#include <QDateTime>

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

class BenchContext : public ExpressionContext
{
public:
    // Only the Orders data set is known; any other data set gives nullopt. Any field of Orders
    // other than Total, Count and Date, such as Name, yields the same customer text.
    std::optional<QVariant> dataField(const QString& dataSetName, const QString& fieldName) const override
    {
        if (dataSetName != u"Orders")
            return std::nullopt;
        // Total grows with the record, so for record 5 it is 1239.5.
        if (fieldName == u"Total")
            return QVariant(1234.5 + record);
        // Count cycles 0 to 6, so the IIF text gives 'many' only for 4, 5 and 6.
        if (fieldName == u"Count")
            return QVariant(qint64(record % 7));
        if (fieldName == u"Date")
            return QVariant(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
        return QVariant(u"Customer name"_s);
    }
    std::optional<QString> variableExpression(const QString& name) const override
    {
        // The variable returns expression text, not a value, so the evaluator must evaluate "1.2"
        // itself.
        if (name == u"Rate")
            return u"1.2"_s;
        return std::nullopt;
    }
    std::optional<QVariant> systemVariable(const QString& name) const override
    {
        if (name == u"Page#")
            return QVariant(qint64(3));
        if (name == u"TotalPages#")
            return QVariant(qint64(12));
        return std::nullopt;
    }
    // Every aggregate call gets the same constant, whatever its function or band.
    QVariant aggregate(const AggregateCall&) override { return QVariant(98765.25); }

    int record = 0;
};

// Each text is expanded in turn by index i % 10, so one run expands each of the ten texts 10,000
// times.
const std::array<QString, 10> memoTexts = {
    u"[Orders.\"Name\"]"_s,
    u"[<Orders.\"Total\">]"_s,
    u"Page [Page#] of [TotalPages#]"_s,
    u"Total: [<Orders.\"Total\"> * <Rate>]"_s,
    u"[FormatFloat('#,##0.00', <Orders.\"Total\">)] руб."_s,
    u"[IIF(<Orders.\"Count\"> > 3, 'many', 'few')]"_s,
    u"[Format('%2.2f', [<Orders.\"Total\">])]"_s,
    u"[FormatDateTime('dd.mm.yyyy', <Orders.\"Date\">)]"_s,
    u"Sum: [SUM(<Orders.\"Total\">, MasterData1)]"_s,
    u"[Copy(<Orders.\"Name\">, 1, 8) + ' ' + IntToStr(<Orders.\"Count\"> + 1)]"_s,
};

constexpr int expansionsPerRun = 100000;

void expandCached(benchmark::State& state)
{
    BenchContext context;
    ExpressionEvaluator evaluator(ScriptLanguage::PascalScript, context);
    const MemoTextOptions options;
    const auto expand = [&] {
        for (int i = 0; i < expansionsPerRun; ++i) {
            // All ten texts of one round see the same record: for i = 25 the record is 2 and the
            // text is the IIF one at index 5.
            context.record = i / 10;
            MemoExpansion result = expandMemoText(memoTexts[static_cast<std::size_t>(i % 10)], evaluator, options);
            benchmark::DoNotOptimize(result);
        }
    };
    // The untimed run fills the evaluator's parse cache, so the timed runs measure only cached
    // expansions.
    expand();
    for (auto _ : state)
        expand();
    state.counters["per_s"] = benchmark::Counter(double(state.iterations()) * expansionsPerRun,
                                                 benchmark::Counter::kIsRate);
}

// The baseline: a new evaluator per text, so every expression is parsed again.
void expandUncached(benchmark::State& state)
{
    BenchContext context;
    const MemoTextOptions options;
    // The uncached side does a tenth of the expansions per run, and its rate counts only those, so
    // the two per_s rates still compare per expansion.
    constexpr int uncachedExpansions = expansionsPerRun / 10;
    const auto expand = [&] {
        for (int i = 0; i < uncachedExpansions; ++i) {
            // A fresh evaluator per text starts with an empty parse cache, so every expression in
            // the text is parsed again.
            ExpressionEvaluator evaluator(ScriptLanguage::PascalScript, context);
            MemoExpansion result = expandMemoText(memoTexts[static_cast<std::size_t>(i % 10)], evaluator, options);
            benchmark::DoNotOptimize(result);
        }
    };
    expand();
    for (auto _ : state)
        expand();
    state.counters["per_s"] = benchmark::Counter(double(state.iterations()) * uncachedExpansions,
                                                 benchmark::Counter::kIsRate);
}

BENCHMARK(expandCached)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(expandUncached)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    FigureReporter reporter("per_s");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("FIGURE expr_eval_per_s %.0f\n", reporter.rates["expandCached"]);
    // The ratio is printed only when the uncached side produced a rate, so a filtered-out baseline
    // never causes a division by zero.
    if (reporter.rates["expandUncached"] > 0)
        std::printf("FIGURE expr_eval_cached_vs_uncached %.2f\n",
                    reporter.rates["expandCached"] / reporter.rates["expandUncached"]);
    return 0;
}
