#include "diagnostics/throwtrace.h"

#include <algorithm>
#include <array>

#include <dlfcn.h>
#include <execinfo.h>

namespace {

constexpr int maximumFrames = 64;

struct RecordedThrow {
    const void* object = nullptr;
    std::array<void*, maximumFrames> frames{};
    int count = 0;
};

// Errors are often caught, wrapped and thrown again while the first one is
// still alive, so a few throws are kept; the newest overwrites the oldest.
struct ThrowRing {
    std::array<RecordedThrow, 8> entries;
    unsigned next = 0;
};

thread_local ThrowRing throwRing;

// Not inlined, so that the frames to drop are always its own and the hook's.
[[gnu::noinline]] void recordThrow(const void* object)
{
    RecordedThrow& entry = throwRing.entries[throwRing.next % throwRing.entries.size()];
    ++throwRing.next;
    entry.object = object;
    // Two more than kept: this routine's frame and the hook's are dropped.
    void* frames[maximumFrames + 2];
    const int count = backtrace(frames, maximumFrames + 2);
    entry.count = count > 2 ? count - 2 : 0;
    for (int i = 0; i < entry.count; ++i)
        entry.frames[size_t(i)] = frames[i + 2];
}

using CxaThrow = void (*)(void*, void*, void (*)(void*));

} // namespace

// Every throw of the program's own code passes here first: the stack of the
// raising point is gone by the time a handler catches the error, so it is
// taken now. The real routine of the C++ runtime then throws as usual.
extern "C" [[noreturn]] void __cxa_throw(void* object, void* type, void (*destructor)(void*))
{
    recordThrow(object);
    static const auto realThrow = reinterpret_cast<CxaThrow>(dlsym(RTLD_NEXT, "__cxa_throw"));
    realThrow(object, type, destructor);
    __builtin_unreachable();
}

[[gnu::noinline]] StackAddresses captureStackAddresses(int skipFrames)
{
    void* frames[maximumFrames + 8];
    const int wanted = maximumFrames + 1 + qBound(0, skipFrames, 7);
    const int count = backtrace(frames, wanted);
    StackAddresses addresses;
    for (int i = 1 + qMax(0, skipFrames); i < count; ++i)
        addresses.push_back(reinterpret_cast<quintptr>(frames[i]));
    return addresses;
}

StackAddresses throwTraceOf(const std::exception& error)
{
    // The runtime hands the hook the start of the thrown object, which for a
    // class with virtual functions is what this cast gives.
    const void* object = dynamic_cast<const void*>(&error);
    const unsigned kept = std::min<unsigned>(throwRing.next, unsigned(throwRing.entries.size()));
    for (unsigned back = 1; back <= kept; ++back) {
        const RecordedThrow& entry = throwRing.entries[(throwRing.next - back) % throwRing.entries.size()];
        if (entry.object != object)
            continue;
        StackAddresses addresses;
        for (int i = 0; i < entry.count; ++i)
            addresses.push_back(reinterpret_cast<quintptr>(entry.frames[size_t(i)]));
        return addresses;
    }
    return {};
}
