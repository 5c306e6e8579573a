/*
 * Gives the name of an error's dynamic type from typeid, demangled on GNU-compatible compilers;
 * when demangling fails, the raw name is returned.
 */
#include "diagnostics/errorclassname.h"

#include <cstdlib>
#include <memory>
#include <typeinfo>

#if defined(__GNUG__)
#include <cxxabi.h>
#endif

QString errorClassName(const std::exception& error)
{
    const char* mangled = typeid(error).name();
#if defined(__GNUG__)
    int status = 0;
    // __cxa_demangle allocates with malloc, so free releases it.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    if (status == 0 && demangled)
        return QString::fromLatin1(demangled.get());
#endif
    return QString::fromLatin1(mangled);
}
