// Kept free of Qt and of the rest of the library, so that the entry and the
// allocator can be built for 32-bit x86 alone to check the register contract.
#include "datarefs/getdsfields.h"

#if !defined(_WIN32)

#include <cstdlib>
#include <cstring>

namespace {

constexpr std::size_t prefixSize = sizeof(uint32_t);

} // namespace

LarkspurBSTR LarkspurSysAllocStringLen(const char16_t* Text, uint32_t Length)
{
    // The byte length must fit the 32-bit prefix.
    if (Length > (UINT32_MAX - prefixSize - 2) / 2)
        return nullptr;
    const std::size_t bytes = std::size_t(Length) * 2;
    auto* block = static_cast<unsigned char*>(std::malloc(prefixSize + bytes + 2));
    if (!block)
        return nullptr;
    const auto byteLength = static_cast<uint32_t>(bytes);
    std::memcpy(block, &byteLength, prefixSize);
    auto* text = reinterpret_cast<char16_t*>(block + prefixSize);
    if (Text)
        std::memcpy(text, Text, bytes);
    else
        std::memset(text, 0, bytes);
    text[Length] = u'\0';
    return text;
}

void LarkspurSysFreeString(LarkspurBSTR String)
{
    if (String)
        std::free(reinterpret_cast<unsigned char*>(String) - prefixSize);
}

uint32_t LarkspurSysStringLen(LarkspurBSTR String)
{
    if (!String)
        return 0;
    uint32_t byteLength = 0;
    std::memcpy(&byteLength, reinterpret_cast<unsigned char*>(String) - prefixSize, prefixSize);
    return byteLength / 2;
}

#endif
