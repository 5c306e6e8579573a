#pragma once

// The 1,000 pages of the PDF benchmark, made once, and the timing of one
// export filter over them: its fastest of the runs in thread CPU time after
// one untimed run, as the counter "seconds".

#include "reportpack/exports/exportrun.h"

#include "benchtiming.h"
#include "salespages.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace exportbench {

constexpr int pageCount = 1000;

inline const std::vector<std::unique_ptr<TfrxReportPage>>& preparedPages()
{
    static const std::vector<std::unique_ptr<TfrxReportPage>> pages = [] {
        std::vector<std::unique_ptr<TfrxReportPage>> result;
        for (int number = 0; number < pageCount; ++number)
            result.push_back(salespages::preparedPage(number));
        return result;
    }();
    return pages;
}

inline const TfrxReportPage& pageAt(int index)
{
    return *preparedPages()[std::size_t(index)];
}

template <class Filter>
void exportWith(benchmark::State& state, const char* name)
{
    QTemporaryDir folder;
    Filter filter;
    filter.ShowProgress = false;
    filter.OpenAfterExport = false;
    filter.ExistingTarget = ExistingFile::Replace;
    filter.FileName = folder.filePath(QString::fromLatin1(name));
    timeFastest(state, [&] { exportPages(filter, pageCount, pageAt); }, benchThreadCpuNow);
}

} // namespace exportbench
