#pragma once

#include <cstdint>
#include <string>

// The scan behind GetDSFields: the field list text of the template in the
// Size bytes at Data; empty for no template. May throw (the entry catches).
std::u16string dataSetFieldListText(const void* Data, std::int32_t Size);
