#pragma once

#include "diagnostics/sisession.h"

#include <QString>

#include <version>
#if defined(__cpp_lib_source_location)
#include <source_location>
#endif

class SiInspector;

// Where a routine was called from. std::source_location where the library has
// it; some compilers (clang 14 with libstdc++ 12) lack the built-in behind it,
// and there the bare routine name stands in.
#if defined(__cpp_lib_source_location)
using CallerLocation = std::source_location;
#else
struct CallerLocation {
    static constexpr CallerLocation current(const char* function = __builtin_FUNCTION()) { return {function}; }
    constexpr const char* function_name() const { return m_function; }
    const char* m_function = "";
};
#endif

// The session of the run's log. It adds method tracking under the caller's
// routine name and logging of a Boolean result to the kit's session.
class TlrkSiSession : public SiSession
{
public:
    explicit TlrkSiSession(const QString& name);

    // Extended logging: an MD5 line in FileInfo and a desktop screenshot in
    // LogAllInfo. Off at creation and never switched on by the program itself.
    bool HardLog = false;

    // Starts tracking the calling routine at Debug level (enter entry now,
    // leave entry when the returned tracker is destroyed) and, for an
    // instance, logs its address as "Self". Hold the tracker in a local.
    [[nodiscard]] SiMethodTracker DebugTrackMethod(const void* AInstance = nullptr,
        CallerLocation caller = CallerLocation::current());

    // "Result = True" at Debug level, or "Result = False" as an internal error.
    void LogResult(bool aResult);
};

// The routine name of a compiler-given function signature, without return
// type and parameters: "bool Foo::bar(int)" gives "Foo::bar".
QString routineName(const char* functionSignature);

// The process-wide kit instance and session; null before FrSmartLogCreate and
// after FrSmartLogDestroy.
extern SiInspector* FrSmartInspect;
extern TlrkSiSession* FrSiSession;

// FrSiSession, or a detached session that logs nothing while the log is not
// created, so that helpers may log unconditionally (tests, the library).
TlrkSiSession& siSession();

// Creates the kit instance, named after the program file of programPath (the
// running program when empty), with one memory protocol and the "FReport"
// session. Logging stays off.
void FrSmartLogCreate(const QString& programPath = QString());
// Switches logging on and writes the start-up information; nothing when
// AlreadyEnabled.
void FrSmartLogStart(bool AlreadyEnabled);
// Writes the leave-process entry and switches logging off, when it is on.
void FrSmartLogStop();
// Stops and frees the kit instance and its session.
void FrSmartLogDestroy();

// Logs path, version, times and size of a loaded module (the program for an
// empty name, and for a module that is not loaded).
void FileInfo(const QString& ModuleName);
void LogReportInfo();
void LogAllInfo();
QString GetModuleFileNameStr(const QString& ModuleName);

// Forgets that the start-up information was logged in this process, so that
// the next start writes it again. For tests that start the log repeatedly.
void FrSmartLogForgetInformationLogged();
