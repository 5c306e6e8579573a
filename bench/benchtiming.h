#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>

// Seconds on the steady clock.
inline double benchNow()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// CPU seconds of the calling thread: other processes on a busy machine do
// not count, so ratios of two such timings stay steady.
inline double benchThreadCpuNow()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Runs body once untimed, so that caches and the heap are warm, then once
// per iteration, and keeps the fastest run, measured with the clock Now, as
// the counter "seconds", which FigureReporter collects.
template <class Body>
void timeFastest(benchmark::State& state, Body body, double (*Now)() = benchNow)
{
    body();
    double best = 1e9;
    for (auto _ : state) {
        const double start = Now();
        body();
        best = std::min(best, Now() - start);
    }
    state.counters["seconds"] = best;
}
