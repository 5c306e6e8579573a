#pragma once

// The library's C entry for other programs: the data reference scan of a
// template held in memory, as one wide string. Plain C types only, so that a
// C caller (or one of another language) can include this header.

#include <stdint.h>
#if !defined(__cplusplus)
#include <uchar.h>
#endif

#if defined(_WIN32)
#include <oleauto.h>
#define LARKSPUR_EXPORT __declspec(dllexport)
typedef BSTR LarkspurBSTR;
#else
#define LARKSPUR_EXPORT __attribute__((visibility("default")))
// The layout of an OLE BSTR: a 32-bit byte length in front of the UTF-16
// text, a NUL after it; the pointer points at the text.
typedef char16_t* LarkspurBSTR;
#endif

// The export's register contract on 32-bit x86: the three arguments in EAX,
// EDX and ECX, none on the stack. Elsewhere the platform's C convention.
#if defined(__i386__)
#define LARKSPUR_REGISTER_CALL __attribute__((regparm(3)))
#else
#define LARKSPUR_REGISTER_CALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Stores in *Result the list of every data set and field that the template
// (the Size bytes of an .fr3 file at Data) refers to: "DataSet.Field" entries,
// each followed by U+2605 BLACK STAR, in the order the scan met them. The
// string *Result held before is freed first. A null Data, a Size of 0 or less,
// bytes that are not a template or any error give the empty string (a null
// BSTR). Nothing is thrown. Free the result with the BSTR free function.
LARKSPUR_EXPORT void LARKSPUR_REGISTER_CALL GetDSFields(const void* Data, int32_t Size,
                                                        LarkspurBSTR* Result);

#if !defined(_WIN32)
// SysAllocStringLen of the OLE automation library: a new string of Length
// UTF-16 units copied from Text (zeros when Text is null); null when out of
// memory. The OLE names are left to real OLE implementations (Wine).
LARKSPUR_EXPORT LarkspurBSTR LarkspurSysAllocStringLen(const char16_t* Text, uint32_t Length);
// SysFreeString: frees a string of LarkspurSysAllocStringLen; null is allowed.
LARKSPUR_EXPORT void LarkspurSysFreeString(LarkspurBSTR String);
// SysStringLen: the length in UTF-16 units; 0 for null.
LARKSPUR_EXPORT uint32_t LarkspurSysStringLen(LarkspurBSTR String);
#endif

#ifdef __cplusplus
}
#endif
