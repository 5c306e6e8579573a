#pragma once

#include <functional>
#include <memory>

// While it lives, SIGINT, SIGTERM and SIGHUP no longer end the process: each
// calls onStop from the event loop instead (through a pipe, as a signal
// handler may do nothing else). The handlers that were there before come
// back when it is destroyed. Nothing on platforms without these signals.
class StopSignals
{
public:
    explicit StopSignals(std::function<void()> onStop);
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
