/*
 * Fuzz target that runs each input through fuzzScript as PascalScript.
 */
#include "scriptfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return fuzzScript(data, size, ScriptLanguage::PascalScript);
}
