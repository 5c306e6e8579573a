// Built with -m32 only. Checks that GetDSFields, compiled from its real
// source, takes its arguments from EAX (address), EDX (length) and ECX
// (result variable), leaves the stack as it found it, frees the old string
// and lets no exception out. The scan itself is a stand-in that echoes its
// input, since the Qt scan cannot be built for 32 bits here.

#include "datarefs/getdsfields.h"
#include "datarefs/getdsfields_p.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#if !defined(__i386__)
#error "this test is built for 32-bit x86 only"
#endif

extern "C" void __libc_free(void*);

namespace {

void* g_lastFreed = nullptr;
int g_failures = 0;

void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "FAILED: %s\n", what);
        ++g_failures;
    }
}

// Calls GetDSFields the way a 32-bit host does: the three values put into
// EAX, EDX and ECX by hand, nothing pushed, the stack 16-byte aligned.
// Returns how far ESP moved across the call (0 when the callee neither
// popped nor pushed anything for its caller).
std::int32_t callWithRegisters(const void* data, std::int32_t size, LarkspurBSTR* result)
{
    std::uint32_t eax = reinterpret_cast<std::uint32_t>(data);
    std::uint32_t edx = static_cast<std::uint32_t>(size);
    std::uint32_t ecx = reinterpret_cast<std::uint32_t>(result);
    std::uint32_t savedStack = 0;
    std::int32_t moved = 0;
    asm volatile(
        "movl %%esp, %%esi\n\t"
        "andl $-16, %%esp\n\t"
        "movl %%esp, %%edi\n\t"
        "call GetDSFields\n\t"
        "subl %%esp, %%edi\n\t"
        "movl %%esi, %%esp\n\t"
        : "+a"(eax), "+d"(edx), "+c"(ecx), "=&S"(savedStack), "=&D"(moved)
        :
        : "memory", "cc");
    return moved;
}

std::u16string textOf(LarkspurBSTR string)
{
    return string ? std::u16string(string, LarkspurSysStringLen(string)) : std::u16string();
}

} // namespace

// Every free of the program passes here, so the test sees which block the
// entry gives back.
extern "C" void free(void* block)
{
    g_lastFreed = block;
    __libc_free(block);
}

// Stand-in for the scan: echoes length and bytes; "!" asks it to throw.
std::u16string dataSetFieldListText(const void* Data, std::int32_t Size)
{
    const auto* bytes = static_cast<const char*>(Data);
    if (bytes[0] == '!')
        throw std::runtime_error("scan failed");
    std::u16string text = u"n=" + std::u16string(1, static_cast<char16_t>(u'0' + Size)) + u":";
    for (std::int32_t i = 0; i < Size; ++i)
        text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]));
    return text + u"\u2605";
}

int main()
{
    static const char template1[] = "ABCDE";
    LarkspurBSTR result = LarkspurSysAllocStringLen(u"old", 3);
    void* oldBlock = reinterpret_cast<char*>(result) - 4;

    std::int32_t moved = callWithRegisters(template1, 3, &result);
    check(g_lastFreed == oldBlock, "old string freed");
    check(moved == 0, "stack unchanged across the call");
    check(textOf(result) == u"n=3:ABC\u2605", "result built from EAX and EDX");

    LarkspurBSTR second = result;
    moved = callWithRegisters("!", 1, &result);
    check(g_lastFreed == reinterpret_cast<char*>(second) - 4, "old string freed on error");
    check(moved == 0, "stack unchanged when the scan throws");
    check(result == nullptr, "an error gives the empty string");

    check(callWithRegisters(nullptr, 5, &result) == 0 && result == nullptr, "null address");
    check(callWithRegisters(template1, 0, &result) == 0 && result == nullptr, "zero length");
    check(callWithRegisters(template1, -1, &result) == 0 && result == nullptr, "negative length");

    // A caller compiled against the header reaches the same entry.
    GetDSFields(template1, 5, &result);
    check(textOf(result) == u"n=5:ABCDE\u2605", "call through the header's declaration");
    LarkspurSysFreeString(result);

    if (g_failures == 0)
        std::puts("GetDSFields: arguments in EAX, EDX, ECX; stack untouched");
    return g_failures == 0 ? 0 : 1;
}
