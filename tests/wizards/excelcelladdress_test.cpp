// Column letters and cell addresses of the Excel import.
#include "wizards/excelcelladdress.h"

#include <gtest/gtest.h>

TEST(ExcelCellAddressTest, ColumnsAreLettersInBijectiveBase26)
{
    // No digit stands for zero. 26 is "z", 27 is 1·26+1 ("aa"), 702 is 26·26+26 ("zz"), and 16384
    // is 24·676+6·26+4 ("xfd").
    const struct { int column; const char* letters; } cases[] = {
        {1, "a"}, {26, "z"}, {27, "aa"}, {28, "ab"}, {52, "az"}, {53, "ba"}, {702, "zz"}, {703, "aaa"}, {16384, "xfd"}};
    for (const auto& c : cases) {
        EXPECT_EQ(columnLetters(c.column), QLatin1String(c.letters));
        // DecodeCol is given capitals here, and the last check shows it also trims blanks and
        // takes mixed case.
        EXPECT_EQ(DecodeCol(QString::fromLatin1(c.letters).toUpper()), c.column);
        EXPECT_EQ(columnFromLetters(QString::fromLatin1(c.letters)), c.column);
    }
    EXPECT_EQ(AddrCell(28, 5), QStringLiteral("ab5"));
    EXPECT_EQ(DecodeCol(QStringLiteral("  Ab ")), 28);
}

TEST(ExcelCellAddressTest, LettersPastTheLastColumnOrNotLettersAreRejected)
{
    // "xfe" is 16385, one past "xfd". Runs of z, a digit mixed in, a Cyrillic letter, and an empty
    // or blank text all give 0.
    for (const char* text : {"", "xfe", "zzzzzz", "zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz", "a1", "1", "б", " "})
        EXPECT_EQ(columnFromLetters(QString::fromUtf8(text)), 0) << text;
}

TEST(ExcelCellAddressTest, LastColumnOfAnAbsoluteRangeAddress)
{
    // The letters after the colon give the result: $D is 4 and $AB is 28. With no colon the result
    // is 0.
    EXPECT_EQ(getNewCol(QStringLiteral("$B$3:$D$5")), 4);
    EXPECT_EQ(getNewCol(QStringLiteral("$A$1:$AB$2")), 28);
    EXPECT_EQ(getNewCol(QStringLiteral("$A$1")), 0);
}
