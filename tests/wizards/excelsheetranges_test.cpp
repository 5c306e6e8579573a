// A sheet's range cut into pieces at its page breaks.
#include "platform/workbook.h"
#include "wizards/excelsheetranges.h"

#include <gtest/gtest.h>

namespace {

// Turns pieces into row begin, column begin, row end and column end, so the cases can compare with
// plain brace lists.
std::vector<std::array<int, 4>> corners(const std::vector<TUsedRanges>& pieces)
{
    std::vector<std::array<int, 4>> out;
    for (const TUsedRanges& piece : pieces)
        out.push_back({piece.urRowBegin, piece.urColBegin, piece.urRowEnd, piece.urColEnd});
    return out;
}

} // namespace

TEST(PageBreakPiecesTest, PiecesCoverTheRangeRowByRow)
{
    // The range is A1:J40.
    const WorkbookRange range{1, 1, 40, 10};
    const struct {
        const char* name;
        std::vector<int> rows;
        std::vector<int> columns;
        std::vector<std::array<int, 4>> pieces;
    } cases[] = {
        {"no breaks", {}, {}, {{1, 1, 40, 10}}},
        {"one break after row 20", {20}, {}, {{1, 1, 20, 10}, {21, 1, 40, 10}}},
        {"a break at the last row adds no empty piece", {20, 40}, {}, {{1, 1, 20, 10}, {21, 1, 40, 10}}},
        {"breaks out of order and repeated", {30, 10, 10}, {}, {{1, 1, 10, 10}, {11, 1, 30, 10}, {31, 1, 40, 10}}},
        {"breaks outside the range keep every row", {0, 55, 20}, {}, {{1, 1, 20, 10}, {21, 1, 40, 10}}},
        {"both directions", {20}, {5}, {{1, 1, 20, 5}, {1, 6, 20, 10}, {21, 1, 40, 5}, {21, 6, 40, 10}}},
    };
    // Each break is the last row or column of a piece. Breaks are sorted, and repeats and breaks
    // outside the range are dropped. Pieces come band by band down the rows, left to right within
    // a band.
    for (const auto& c : cases)
        EXPECT_EQ(corners(pageBreakPieces(range, c.rows, c.columns)), c.pieces) << c.name;
}

TEST(PageBreakPiecesTest, ARangeNotStartingAtTheFirstRowStartsItsFirstPieceThere)
{
    // Break 2 lies above row 5 and is dropped, while break 8 ends the first piece, giving rows 5–8
    // and 9–12.
    EXPECT_EQ(corners(pageBreakPieces({5, 3, 12, 4}, {2, 8}, {})),
              (std::vector<std::array<int, 4>>{{5, 3, 8, 4}, {9, 3, 12, 4}}));
    // A one-cell range is one piece.
    EXPECT_EQ(corners(pageBreakPieces({5, 3, 5, 3}, {5}, {3})), (std::vector<std::array<int, 4>>{{5, 3, 5, 3}}));
}
