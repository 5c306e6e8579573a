#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

// Seconds on the steady clock.
inline double benchNow()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Runs body once per iteration and keeps the fastest run as the counter
// "seconds", which FigureReporter collects.
template <class Body>
void timeFastest(benchmark::State& state, Body body)
{
    double best = 1e9;
    for (auto _ : state) {
        const double start = benchNow();
        body();
        best = std::min(best, benchNow() - start);
    }
    state.counters["seconds"] = best;
}
