#pragma once

#include <QString>

// The last words of a crashing program. Fatal signals (SIGSEGV, SIGBUS,
// SIGFPE, SIGILL, SIGABRT) and std::terminate append a report to the error
// log, then the process ends as the signal would (a terminate ends with
// SIGABRT). The part of the report that names the signal, the faulting
// address and the raw stack with its modules is written by async-signal-safe
// means only, on a stack of its own, so it survives a corrupted heap or an
// exhausted stack. Routine names, source files and lines follow as a second,
// best-effort part under a watchdog: when the crash left the heap locked,
// the watchdog ends the process after a few seconds and the first part stands.

// Installs the handlers, writing to logFileName. Safe to call again to move
// the log.
void installCrashHandler(const QString& logFileName);
// Puts back the handlers that were there before.
void uninstallCrashHandler();
