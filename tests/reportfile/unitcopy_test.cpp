#include "reportfile/unitcopy.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(UnitCopyTest, CopiesEveryLengthExactlyAndNothingBeyond)
{
    // Short copies write blocks that overlap each other: each length must
    // still give its own units and leave the units around it alone.
    std::vector<char16_t> source(300);
    for (std::size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<char16_t>(0x400 + i);
    for (qsizetype size = 0; size <= 200; ++size) {
        for (qsizetype offset : {0, 1, 3}) {
            std::vector<char16_t> target(size + 16, u'#');
            copyUnits(target.data() + 8, source.data() + offset, size);
            for (qsizetype i = 0; i < 8; ++i) {
                EXPECT_EQ(target[i], u'#') << size;
                EXPECT_EQ(target[8 + size + i], u'#') << size;
            }
            for (qsizetype i = 0; i < size; ++i)
                ASSERT_EQ(target[8 + i], source[offset + i]) << size << " at " << i;
        }
    }
}

} // namespace
