// Kept free of Qt (the scan is behind getdsfields_p.h), so that this entry can
// be built for 32-bit x86 on its own to check the register contract.
#include "datarefs/getdsfields.h"
#include "datarefs/getdsfields_p.h"

#if defined(_WIN32)
#define LARKSPUR_ALLOC_STRING SysAllocStringLen
#define LARKSPUR_FREE_STRING SysFreeString
#else
#define LARKSPUR_ALLOC_STRING LarkspurSysAllocStringLen
#define LARKSPUR_FREE_STRING LarkspurSysFreeString
#endif

void LARKSPUR_REGISTER_CALL GetDSFields(const void* Data, int32_t Size, LarkspurBSTR* Result)
{
    // Another program calls this; no C++ exception may cross into it.
    LarkspurBSTR text = nullptr;
    try {
        if (Data && Size > 0) {
            const std::u16string list = dataSetFieldListText(Data, Size);
            if (!list.empty())
                text = LARKSPUR_ALLOC_STRING(list.data(), static_cast<uint32_t>(list.size()));
        }
    } catch (...) {
        text = nullptr;
    }
    if (!Result) {
        LARKSPUR_FREE_STRING(text);
        return;
    }
    LARKSPUR_FREE_STRING(*Result);
    *Result = text;
}
