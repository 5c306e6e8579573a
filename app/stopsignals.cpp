/*
 * Turns stop signals into an event-loop call: the handler writes a byte into a non-blocking pipe,
 * and a socket notifier on the read end drains it and calls onStop. The global write end holds the
 * pipe of the most recently constructed instance. When the pipe cannot be made, no handler is
 * installed and the destructor does nothing.
 */
#include "app/stopsignals.h"

#include <QSocketNotifier>

#include <iterator>

#if defined(Q_OS_UNIX)
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

#if defined(Q_OS_UNIX)
namespace {

// The write end of the pipe of the living StopSignals; the handler only writes.
volatile std::sig_atomic_t stopPipeWriteEnd = -1;

void writeStopByte(int)
{
    const char byte = 1;
    const int descriptor = stopPipeWriteEnd;
    if (descriptor >= 0)
        (void)!::write(descriptor, &byte, 1);
}

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

} // namespace

struct StopSignals::Private {
    int pipe[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier;
    struct sigaction previous[std::size(kStopSignals)] = {};
};

StopSignals::StopSignals(std::function<void()> onStop)
    : d(std::make_unique<Private>())
{
    if (::pipe2(d->pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    stopPipeWriteEnd = d->pipe[1];
    d->notifier = std::make_unique<QSocketNotifier>(d->pipe[0], QSocketNotifier::Read);
    QObject::connect(d->notifier.get(), &QSocketNotifier::activated, [this, onStop = std::move(onStop)] {
        char bytes[16];
        // Draining every byte makes several quick signals end in one onStop call.
        while (::read(d->pipe[0], bytes, sizeof bytes) > 0) {
        }
        onStop();
    });
    struct sigaction action = {};
    action.sa_handler = &writeStopByte;
    sigemptyset(&action.sa_mask);
    // System calls interrupted by the signal resume instead of failing.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i)
        sigaction(kStopSignals[i], &action, &d->previous[i]);
}

StopSignals::~StopSignals()
{
    if (d->pipe[0] < 0)
        return;
    // The earlier handlers come back and the write end is cleared before the pipe closes, so a
    // late signal never writes to a closed descriptor.
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i)
        sigaction(kStopSignals[i], &d->previous[i], nullptr);
    stopPipeWriteEnd = -1;
    d->notifier.reset();
    ::close(d->pipe[0]);
    ::close(d->pipe[1]);
}
#else
struct StopSignals::Private {
};

StopSignals::StopSignals(std::function<void()>)
    : d(std::make_unique<Private>())
{
}

StopSignals::~StopSignals() = default;
#endif
