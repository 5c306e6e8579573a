/*
 * Appends a crash report to a log file when the process dies from a fatal signal or from
 * std::terminate. installCrashHandler fills the static crash state ahead of time: the log path,
 * the program path and the address ranges of the loaded modules. It also warms up backtrace, sets
 * an alternate stack and keeps the previous handlers, which uninstallCrashHandler puts back. On a
 * signal, the header and raw stack are written with write(2) only; names are then resolved under a
 * five-second alarm, and the signal is raised again with its default action. The terminate handler
 * reports the uncaught error through ReportToLogFile, then aborts without a second report.
 */
#include "diagnostics/crashhandler.h"

#include "diagnostics/errorclassname.h"
#include "diagnostics/errorlogfile.h"
#include "diagnostics/stackframes.h"
#include "diagnostics/throwtrace.h"
#include "platform/systemfacts.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstring>
#include <exception>

#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <ucontext.h>
#include <unistd.h>

namespace {

// The index of each signal here is also its index in crash.previous.
constexpr std::array fatalSignals{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Everything the signal handler reads is prepared beforehand in fixed storage.
struct CrashModule {
    // Lowest and highest address covered by the module's PT_LOAD segments, end exclusive.
    quintptr start = 0;
    quintptr end = 0;
    // The file name without its directory, cut to 63 bytes.
    char name[64] = {};
};

// Fixed sizes so that the handler never allocates; modules past the 256th are not recorded.
struct CrashState {
    bool installed = false;
    char logFileName[4096] = {};
    char programPath[4096] = {};
    std::array<CrashModule, 256> modules{};
    int moduleCount = 0;
    std::array<struct sigaction, fatalSignals.size()> previous{};
    std::terminate_handler previousTerminate = nullptr;
};

CrashState crash;
// Set on the first entry into the handler, so that a fatal signal raised while the report is
// written skips the report.
volatile sig_atomic_t crashing = 0;
// With SA_ONSTACK the handler runs on this stack, so it can still run when the faulting thread's
// own stack is exhausted.
alignas(16) char alternateStack[256 * 1024];

// Copies at most size - 1 bytes and always terminates the result; size must not be zero.
void copyText(char* target, size_t size, const QByteArray& text)
{
    const size_t length = std::min(size - 1, size_t(text.size()));
    std::memcpy(target, text.constData(), length);
    target[length] = '\0';
}

// Returning 1 from the callback stops the iteration once all 256 slots are full. A module without
// loadable segments keeps start ~0 and end 0, so the count is not raised and the next module
// reuses its slot. The main program reports an empty name, so programPath stands in for it.
void collectModules()
{
    crash.moduleCount = 0;
    dl_iterate_phdr([](dl_phdr_info* info, size_t, void*) {
        if (crash.moduleCount >= int(crash.modules.size()))
            return 1;
        CrashModule& module = crash.modules[size_t(crash.moduleCount)];
        module.start = ~quintptr(0);
        module.end = 0;
        for (int i = 0; i < info->dlpi_phnum; ++i) {
            const ElfW(Phdr)& header = info->dlpi_phdr[i];
            if (header.p_type != PT_LOAD)
                continue;
            module.start = std::min<quintptr>(module.start, info->dlpi_addr + header.p_vaddr);
            module.end = std::max<quintptr>(module.end, info->dlpi_addr + header.p_vaddr + header.p_memsz);
        }
        const char* path = info->dlpi_name && *info->dlpi_name ? info->dlpi_name : crash.programPath;
        const char* slash = std::strrchr(path, '/');
        copyText(module.name, sizeof module.name, QByteArray(slash ? slash + 1 : path));
        if (module.end > module.start)
            ++crash.moduleCount;
        return 0;
    }, nullptr);
}

// A line buffer written with write(2) only.
class SafeWriter
{
public:
    explicit SafeWriter(int descriptor) : m_descriptor(descriptor) {}
    // Anything still buffered is written when the writer goes out of scope.
    ~SafeWriter() { flush(); }

    SafeWriter& text(const char* text)
    {
        while (*text)
            put(*text++);
        return *this;
    }
    SafeWriter& repeat(char character, int count)
    {
        for (int i = 0; i < count; ++i)
            put(character);
        return *this;
    }
    // Always writes exactly digits hex digits, zero-padded and most significant first; that is 16
    // on a 64-bit build.
    SafeWriter& hex(quintptr value, int digits = int(sizeof(void*) * 2))
    {
        for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
            put("0123456789ABCDEF"[(value >> shift) & 0xF]);
        return *this;
    }
    SafeWriter& number(long value)
    {
        char digits[24];
        int count = 0;
        const bool negative = value < 0;
        // 0UL - value gives the magnitude even for LONG_MIN, where negating value would overflow.
        // For -42, rest is 42, the digits are stored as '2','4' and written back as "-42".
        unsigned long rest = negative ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
        do {
            digits[count++] = char('0' + rest % 10);
            rest /= 10;
        } while (rest);
        if (negative)
            put('-');
        while (count)
            put(digits[--count]);
        return *this;
    }
    SafeWriter& endLine() { return text("\r\n"); }
    void flush()
    {
        // An error or a zero-byte write ends the loop, and the unwritten rest is dropped.
        size_t done = 0;
        while (done < m_used) {
            const ssize_t written = ::write(m_descriptor, m_buffer + done, m_used - done);
            if (written <= 0)
                break;
            done += size_t(written);
        }
        m_used = 0;
    }

private:
    void put(char character)
    {
        // A full 512-byte buffer is written out before the next byte goes in.
        if (m_used == sizeof m_buffer)
            flush();
        m_buffer[m_used++] = character;
    }

    int m_descriptor;
    char m_buffer[512];
    size_t m_used = 0;
};

const char* signalName(int signal)
{
    switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    default: return "signal";
    }
}

const char* signalMessage(int signal)
{
    switch (signal) {
    case SIGSEGV: return "Segmentation fault";
    case SIGBUS: return "Bus error";
    case SIGFPE: return "Arithmetic exception";
    case SIGILL: return "Illegal instruction";
    case SIGABRT: return "Aborted";
    default: return "Fatal signal";
    }
}

// Gives 0 on other architectures; no frame then matches, and the whole backtrace is kept.
quintptr faultingInstruction(void* context)
{
#if defined(__x86_64__)
    return quintptr(static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_RIP]);
#elif defined(__i386__)
    return quintptr(static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_EIP]);
#elif defined(__aarch64__)
    return quintptr(static_cast<ucontext_t*>(context)->uc_mcontext.pc);
#else
    Q_UNUSED(context);
    return 0;
#endif
}

// Draws an 80-column box. For the 12-character title "Fatal signal", the line is 2 + 12 + 64
// spaces + 2 = 80. Titles longer than 76 characters get no padding.
void writeStamp(SafeWriter& out, const char* title)
{
    out.repeat('=', 80).endLine();
    const int length = int(std::strlen(title));
    out.text("= ").text(title).repeat(' ', std::max(0, 76 - length)).text(" =").endLine();
    out.repeat('=', 80).endLine();
}

int openLog()
{
    // Appends to the log, creating it if needed. A UTF-8 byte order mark is written only when the
    // file is still empty.
    const int descriptor = ::open(crash.logFileName, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    struct stat status;
    if (descriptor >= 0 && ::fstat(descriptor, &status) == 0 && status.st_size == 0)
        ::write(descriptor, "\xEF\xBB\xBF", 3);
    return descriptor;
}

// The stack of the crash, from the faulting routine outwards: the frames of
// the handler and the kernel's trampoline are dropped.
StackAddresses crashStack(quintptr faultAddress, void** frames, int count)
{
    // Starts at the first frame equal to the fault address. When none matches, every frame is
    // kept, handler frames included.
    int first = 0;
    for (int i = 0; i < count; ++i) {
        if (quintptr(frames[i]) == faultAddress) {
            first = i;
            break;
        }
    }
    StackAddresses addresses;
    for (int i = first; i < count; ++i)
        addresses.push_back(quintptr(frames[i]));
    return addresses;
}

void writeRawFrame(SafeWriter& out, quintptr address)
{
    // If ranges overlap, the last module that matches wins. Without a match, the offset is 0 and
    // the name is blank, padded to 12 columns.
    const CrashModule* module = nullptr;
    for (int i = 0; i < crash.moduleCount; ++i) {
        if (address >= crash.modules[size_t(i)].start && address < crash.modules[size_t(i)].end)
            module = &crash.modules[size_t(i)];
    }
    out.text("(").hex(module ? address - module->start : 0).text(") {");
    const char* name = module ? module->name : "";
    out.text(name).repeat(' ', std::max(0, 12 - int(std::strlen(name)))).text("} [").hex(address).text("]").endLine();
}

// The second part: routine names, files and lines. Not async-signal-safe.
void writeResolvedStack(int descriptor, const StackAddresses& stack, FirstFrame first)
{
    // The FirstFrame value tells resolveStackFrames what kind of address the stack's first entry
    // is.
    QStringList lines{QStringLiteral("Exception stack:")};
    for (const StackFrame& frame : resolveStackFrames(stack, first))
        lines.append(stackFrameLine(frame));
    lines.append(QString(80, QLatin1Char('-')));
    const QByteArray bytes = (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
    ::write(descriptor, bytes.constData(), size_t(bytes.size()));
}

// Runs on the alternate stack. The first part of the report uses only fixed storage and write(2);
// the later part needs the heap.
void crashSignalHandler(int signal, siginfo_t* info, void* context)
{
    if (crashing) {
        // A fault inside the report: end as the first signal would have.
        ::signal(signal, SIG_DFL);
        ::raise(signal);
        return;
    }
    crashing = 1;
    const quintptr faultAddress = faultingInstruction(context);
    void* frames[64];
    // Frames deeper than 64 are not recorded.
    const int count = backtrace(frames, 64);
    const int descriptor = openLog();
    if (descriptor >= 0) {
        {
            SafeWriter out(descriptor);
            writeStamp(out, "Fatal signal");
            out.text("Application        : ").text(crash.programPath).endLine();
            out.text("Exception class    : ").text(signalName(signal)).endLine();
            out.text("Exception message  : ").text(signalMessage(signal));
            // For SIGABRT there is no fault address to report, so only the other signals show
            // si_addr.
            if (signal != SIGABRT)
                out.text(" at address ").hex(quintptr(info->si_addr));
            out.endLine();
            out.text("Exception address  : ").hex(faultAddress).endLine();
            out.text("Process ID         : ").number(long(::getpid())).endLine();
            out.repeat('-', 80).endLine();
            out.text("Raw stack:").endLine();
            int first = 0;
            for (int i = 0; i < count; ++i) {
                // This loop keeps the last frame equal to the fault address, while crashStack
                // keeps the first.
                if (quintptr(frames[i]) == faultAddress)
                    first = i;
            }
            for (int i = first; i < count; ++i)
                writeRawFrame(out, quintptr(frames[i]));
            out.repeat('-', 80).endLine();
        }
        // What follows may need the heap; a crash that left it locked would
        // hang here for ever without the watchdog.
        ::alarm(5);
        // After abort, the first frame is a return address; for a fault, it is the faulting
        // instruction itself.
        writeResolvedStack(descriptor, crashStack(faultAddress, frames, count),
                           signal == SIGABRT ? FirstFrame::ReturnAddress : FirstFrame::FaultingInstruction);
        ::close(descriptor);
    }
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

void terminateHandler()
{
    // The error that nothing caught, with the stack where it was raised.
    QString className = QStringLiteral("std::terminate");
    QString message = QStringLiteral("terminate called without an active exception");
    StackAddresses stack;
    // Rethrowing the stored exception is how its type, its message and the stack recorded at its
    // throw are reached.
    if (std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& error) {
            className = errorClassName(error);
            message = QString::fromUtf8(error.what());
            stack = throwTraceOf(error);
        } catch (...) {
            className = QStringLiteral("unknown exception");
            message.clear();
        }
    }
    // When the error carried no throw trace, or there was no exception, the stack is taken here.
    if (stack.empty())
        stack = captureStackAddresses();
    QStringList lines{
        QStringLiteral("Application        : ") + QString::fromLocal8Bit(crash.programPath),
        QStringLiteral("Exception class    : ") + className,
        QStringLiteral("Exception message  : ") + message.replace(QLatin1Char('\n'), QLatin1Char(' ')),
        QStringLiteral("Exception address  : ") + pointerText(stack.empty() ? 0 : stack.front()),
        QString(80, QLatin1Char('-')),
        QStringLiteral("Exception stack:"),
    };
    for (const StackFrame& frame : resolveStackFrames(stack))
        lines.append(stackFrameLine(frame));
    lines.append(QString(80, QLatin1Char('-')));
    ReportToLogFile(QString::fromLocal8Bit(crash.logFileName), lines.join(QStringLiteral("\r\n")));
    // The report is written; the abort that follows must not write another.
    ::signal(SIGABRT, SIG_DFL);
    std::abort();
}

} // namespace

// The log file name is replaced on every call; the remaining setup runs only on the first call
// after install or uninstall.
void installCrashHandler(const QString& logFileName)
{
    copyText(crash.logFileName, sizeof crash.logFileName, logFileName.toLocal8Bit());
    if (crash.installed)
        return;
    copyText(crash.programPath, sizeof crash.programPath, programFilePath().toLocal8Bit());
    collectModules();
    // The first backtrace() loads the unwinder, which a signal handler must not do.
    void* warmUp[2];
    backtrace(warmUp, 2);

    // The alternate stack is set only for the calling thread.
    stack_t alternate{};
    alternate.ss_sp = alternateStack;
    alternate.ss_size = sizeof alternateStack;
    ::sigaltstack(&alternate, nullptr);
    struct sigaction action{};
    action.sa_sigaction = &crashSignalHandler;
    // With SA_SIGINFO, the handler receives siginfo_t and the context from which the fault address
    // is read. With an empty mask, no other signal is blocked while it runs.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    // Each previous action is kept at the signal's index so that uninstallCrashHandler can restore
    // it.
    for (size_t i = 0; i < fatalSignals.size(); ++i)
        ::sigaction(fatalSignals[i], &action, &crash.previous[i]);
    crash.previousTerminate = std::set_terminate(&terminateHandler);
    crash.installed = true;
}

// Restores the saved signal actions and terminate handler. A later install collects the modules
// again.
void uninstallCrashHandler()
{
    if (!crash.installed)
        return;
    for (size_t i = 0; i < fatalSignals.size(); ++i)
        ::sigaction(fatalSignals[i], &crash.previous[i], nullptr);
    std::set_terminate(crash.previousTerminate);
    crash.installed = false;
}
