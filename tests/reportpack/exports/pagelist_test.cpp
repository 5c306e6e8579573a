/*
 * Checks parsePageList. It turns text such as "1,3,5-12" into ascending zero-based indices of the
 * pages to export, each once and clipped to the page count, and throws PageListError naming the
 * character and its one-based position for text it cannot read.
 */
#include "reportpack/exports/pagelist.h"

#include <gtest/gtest.h>

TEST(PageListTest, SelectsPagesInOrderEachOnce)
{
    struct Case {
        const char* text;
        int pageCount;
        QList<int> expected;
    };
    // Page numbers are one-based, so "3" selects index 2. Numbers past the count, page 0 and
    // numbers too long to read are dropped rather than refused, and ranges are cut at the last
    // page. Blank text, or text with only commas, selects every page.
    const Case cases[] = {
        {"1,3,5-12", 20, {0, 2, 4, 5, 6, 7, 8, 9, 10, 11}},
        {"3", 5, {2}},
        {" 2 - 4 , 1 ", 5, {0, 1, 2, 3}},
        {"\t2\t", 5, {1}},
        {"4,2,4,3-4", 5, {1, 2, 3}},
        {"5-12", 7, {4, 5, 6}},
        {"9", 7, {}},
        {"0", 3, {}},
        {"0-2", 3, {0, 1}},
        {"7-7", 7, {6}},
        {"99999999999999999999", 3, {}},
        {"1,,3,", 3, {0, 2}},
        {"", 3, {0, 1, 2}},
        {"  ", 2, {0, 1}},
        {",", 2, {0, 1}},
        {"1-3", 0, {}},
        {"", 0, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parsePageList(QString::fromUtf8(c.text), c.pageCount), c.expected) << '"' << c.text << '"';
}

TEST(PageListTest, BadTextSaysWhatAndWhere)
{
    struct Case {
        const char* text;
        const char* message;
    };
    // Positions count characters from 1: in "5- ,6" the comma is the fourth. A backward range is
    // reported at its end number, and only ASCII digits count as numbers.
    const Case cases[] = {
        {"1,x", "Invalid page list \"1,x\": unexpected character 'x' at position 3"},
        {"5-", "Invalid page list \"5-\": page number expected at position 3"},
        {"5- ,6", "Invalid page list \"5- ,6\": unexpected character ',' at position 4"},
        {"-3", "Invalid page list \"-3\": unexpected character '-' at position 1"},
        {"12-5", "Invalid page list \"12-5\": range runs backwards at position 4"},
        {"1 2", "Invalid page list \"1 2\": unexpected character '2' at position 3"},
        {"1;2", "Invalid page list \"1;2\": unexpected character ';' at position 2"},
        {"1-2-3", "Invalid page list \"1-2-3\": unexpected character '-' at position 4"},
        {"٣", "Invalid page list \"٣\": unexpected character '٣' at position 1"},
    };
    for (const Case& c : cases) {
        try {
            parsePageList(QString::fromUtf8(c.text), 10);
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const PageListError& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}
