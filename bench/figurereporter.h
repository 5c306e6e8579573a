#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>

// Console reporter without colours, so that the FIGURE lines a benchmark
// prints afterwards start with FIGURE; it keeps one rate counter per
// benchmark function for them.
class FigureReporter : public benchmark::ConsoleReporter
{
public:
    explicit FigureReporter(std::string counterName)
        : ConsoleReporter(OO_Tabular), m_counterName(std::move(counterName)) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const auto counter = run.counters.find(m_counterName);
            if (counter != run.counters.end())
                rates[run.run_name.function_name] = counter->second.value;
        }
    }

    std::map<std::string, double> rates;

private:
    std::string m_counterName;
};
