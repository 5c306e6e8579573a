#pragma once

#include <QtGlobal>

#include <exception>
#include <vector>

// Return addresses of a call stack, innermost first.
using StackAddresses = std::vector<quintptr>;

// The stack of the calling thread, without the frames of this function and
// the skipFrames callers below it. At most 64 frames.
StackAddresses captureStackAddresses(int skipFrames = 0);

// The stack at the point where error was thrown, the raising routine first,
// as recorded by the program's throw hook; empty when none was recorded (the
// error came from a library's own code, another thread, or was copied).
// The hook keeps the last few throws of each thread.
StackAddresses throwTraceOf(const std::exception& error);
