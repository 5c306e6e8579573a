/*
 * Turns code addresses of this process into stack frames and formats them as lines of the error
 * report. Each address is first resolved through the dynamic loader's tables. Where the program
 * was built with libdw, the process's debug information is then consulted, and whatever it finds
 * replaces the loader's module and symbol and adds source file and line. resolveStackFrames opens
 * one libdw session for the whole list and moves return addresses one byte back before either
 * lookup. stackFrameLine and pointerText render a frame in the report's fixed layout.
 */
#include "diagnostics/stackframes.h"

#include <QFileInfo>

#include <cstdlib>
#include <memory>

#include <cxxabi.h>
#include <dlfcn.h>
#include <unistd.h>

#if defined(LARKSPUR_HAVE_LIBDW)
#include <dwarf.h>
#include <elfutils/libdw.h>
#include <elfutils/libdwfl.h>
#endif

namespace {

QString demangled(const char* symbol)
{
    // Null or empty input gives an empty string; a name __cxa_demangle rejects (nonzero status,
    // such as a plain C name) is returned unchanged.
    if (!symbol || !*symbol)
        return QString();
    int status = 0;
    // __cxa_demangle allocates the result with malloc, so the unique_ptr frees it with std::free
    // on every return path.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(symbol, nullptr, nullptr, &status), std::free);
    return QString::fromUtf8(status == 0 && name ? name.get() : symbol);
}

// The symbol tables the dynamic loader sees: exported routines only, but
// always at hand.
void resolveFromLoader(StackFrame& frame, quintptr lookup)
{
    Dl_info info{};
    // dladdr returns 0 for an address outside every loaded module; the frame then keeps only its
    // address.
    if (!dladdr(reinterpret_cast<void*>(lookup), &info))
        return;
    frame.moduleBase = reinterpret_cast<quintptr>(info.dli_fbase);
    frame.modulePath = QString::fromLocal8Bit(info.dli_fname);
    // dli_sname is null when no exported symbol covers the address, leaving the module known but
    // the routine empty.
    if (info.dli_sname) {
        frame.function = demangled(info.dli_sname);
        // Measured from frame.address, not lookup, so the byte taken back is counted: a symbol at
        // 0x1000 and an address of 0x1010 give 0x10.
        frame.functionOffset = frame.address - reinterpret_cast<quintptr>(info.dli_saddr);
    }
}

#if defined(LARKSPUR_HAVE_LIBDW)

struct DwflDeleter {
    void operator()(Dwfl* dwfl) const { dwfl_end(dwfl); }
};

std::unique_ptr<Dwfl, DwflDeleter> openProcess()
{
    // The callbacks keep a pointer to this string for the session's life, so it must be static;
    // null asks for the library's default search path.
    static char* debugInfoPath = nullptr;
    static const Dwfl_Callbacks callbacks = {
        dwfl_linux_proc_find_elf, dwfl_standard_find_debuginfo, nullptr, &debugInfoPath};
    std::unique_ptr<Dwfl, DwflDeleter> dwfl(dwfl_begin(&callbacks));
    if (!dwfl)
        return dwfl;
    // Either report call fails with a nonzero result; the session is then dropped and callers fall
    // back to the loader alone.
    if (dwfl_linux_proc_report(dwfl.get(), getpid()) != 0 || dwfl_report_end(dwfl.get(), nullptr, nullptr) != 0)
        dwfl.reset();
    return dwfl;
}

// The line on which the innermost routine around the address is declared.
int declarationLine(Dwfl_Module* module, Dwarf_Addr lookup)
{
    Dwarf_Addr bias = 0;
    // The bias maps the process address onto the module's DWARF addresses; it is subtracted before
    // the scopes are searched.
    Dwarf_Die* unit = dwfl_module_addrdie(module, lookup, &bias);
    if (!unit)
        return 0;
    Dwarf_Die* scopes = nullptr;
    // Scopes come innermost first, so the first DW_TAG_subprogram is the enclosing routine;
    // inlined bodies carry another tag and are passed over. A negative count on error skips the
    // loop.
    const int count = dwarf_getscopes(unit, lookup - bias, &scopes);
    int line = 0;
    for (int i = 0; i < count && line == 0; ++i) {
        if (dwarf_tag(&scopes[i]) == DW_TAG_subprogram)
            dwarf_decl_line(&scopes[i], &line);
    }
    std::free(scopes);
    return line;
}

void resolveFromDebugInformation(Dwfl* dwfl, StackFrame& frame, quintptr lookup)
{
    // Null for an address in no reported module; the loader's results then stand.
    Dwfl_Module* module = dwfl_addrmodule(dwfl, lookup);
    if (!module)
        return;
    Dwarf_Addr start = 0;
    if (const char* path = dwfl_module_info(module, nullptr, &start, nullptr, nullptr, nullptr, nullptr, nullptr)) {
        frame.moduleBase = start;
        frame.modulePath = QString::fromLocal8Bit(path);
    }
    GElf_Off offset = 0;
    GElf_Sym symbol{};
    if (const char* name = dwfl_module_addrinfo(module, lookup, &offset, &symbol, nullptr, nullptr, nullptr)) {
        frame.function = demangled(name);
        // offset is lookup's distance from the symbol's start: lookup 0x200F with offset 0xF means
        // a start of 0x2000, and an address of 0x2010 gives 0x10.
        frame.functionOffset = frame.address - (lookup - offset);
    }
    // Code without debug information of its own (the C runtime's start-up
    // code) would borrow the line of its neighbour: lines come only from a
    // compilation unit that covers the address.
    Dwarf_Addr bias = 0;
    if (!dwfl_module_addrdie(module, lookup, &bias))
        return;
    if (Dwfl_Line* line = dwfl_module_getsrc(module, lookup)) {
        Dwarf_Addr lineAddress = 0;
        int lineNumber = 0;
        if (const char* file = dwfl_lineinfo(line, &lineAddress, &lineNumber, nullptr, nullptr, nullptr)) {
            frame.sourceFile = QString::fromLocal8Bit(file);
            frame.line = lineNumber;
            // Bytes from the start address of the line record that covers the lookup.
            frame.lineOffset = frame.address - lineAddress;
            frame.functionLine = declarationLine(module, lookup);
        }
    }
}

#endif

} // namespace

QList<StackFrame> resolveStackFrames(const StackAddresses& addresses, FirstFrame first)
{
#if defined(LARKSPUR_HAVE_LIBDW)
    // One session serves every address; when it cannot be opened, frames carry only what the
    // loader knows.
    const auto dwfl = openProcess();
#endif
    QList<StackFrame> frames;
    for (size_t i = 0; i < addresses.size(); ++i) {
        StackFrame frame;
        frame.address = addresses[i];
        // A return address points past its call, which may be the last
        // instruction of the routine or of the line: look one byte back.
        const bool isReturn = i > 0 || first == FirstFrame::ReturnAddress;
        // Only the first frame of a fault is looked up as is. For example, 0x4010 is looked up as
        // 0x400F; an address of 0 is left alone so it cannot wrap.
        const quintptr lookup = isReturn && frame.address > 0 ? frame.address - 1 : frame.address;
        resolveFromLoader(frame, lookup);
#if defined(LARKSPUR_HAVE_LIBDW)
        if (dwfl)
            resolveFromDebugInformation(dwfl.get(), frame, lookup);
#endif
        frames.append(frame);
    }
    return frames;
}

QString pointerText(quintptr address)
{
    // Two hexadecimal digits per pointer byte, so 16 on a 64-bit build: 0x1A2B gives
    // "0000000000001A2B".
    return QStringLiteral("%1").arg(address, int(sizeof(void*) * 2), 16, QLatin1Char('0')).toUpper();
}

QString stackFrameLine(const StackFrame& frame)
{
    QString location = QLatin1Char('[') + pointerText(frame.address) + QLatin1Char(']');
    if (!frame.function.isEmpty()) {
        const QString unit = QFileInfo(frame.sourceFile).completeBaseName();
        // The unit is the source file's name without its last suffix: "/src/main.cpp" prefixes
        // "main.", and a frame without a source file gets no prefix.
        location += QLatin1Char(' ') + (unit.isEmpty() ? QString() : unit + QLatin1Char('.')) + frame.function;
        if (frame.line > 0) {
            location += QStringLiteral(" (Line %1, \"%2\"").arg(frame.line).arg(QFileInfo(frame.sourceFile).fileName());
            if (frame.functionLine > 0 && frame.line >= frame.functionLine)
                location += QStringLiteral(" + %1").arg(frame.line - frame.functionLine);
            location += QStringLiteral(") + $%1").arg(frame.lineOffset, 0, 16).toUpper();
        } else {
            location += QStringLiteral(" + $%1").arg(frame.functionOffset, 0, 16).toUpper();
        }
    }
    // 0 when the module base is unknown or lies above the address, so the subtraction cannot wrap.
    const quintptr relative = frame.moduleBase && frame.address >= frame.moduleBase ? frame.address - frame.moduleBase : 0;
    const QString moduleName = QFileInfo(frame.modulePath).fileName();
    // The module name is padded to 12 characters but never cut, so longer names push the rest of
    // the line right.
    return QStringLiteral("(%1) {%2} ").arg(pointerText(relative), moduleName.leftJustified(12)) + location;
}
