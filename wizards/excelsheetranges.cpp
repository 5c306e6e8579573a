/*
 * Builds the sheet records that the import dialog lists. xlUsedRange copies the used range into
 * both the p- and u-fields, then cuts it at the sheet's row and column breaks through
 * pageBreakPieces. pageBreakPieces in turn relies on pieceEnds to clean up each list of breaks.
 */
#include "wizards/excelsheetranges.h"

#include "platform/workbook.h"

#include <algorithm>

namespace {

// The last row (column) of each piece: the breaks inside [first, last),
// ascending and once each, then last.
std::vector<int> pieceEnds(std::vector<int> breaks, int first, int last)
{
    std::sort(breaks.begin(), breaks.end());
    breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());
    // A break at last itself is dropped too, because last is appended once right after.
    std::erase_if(breaks, [&](int bound) { return bound < first || bound >= last; });
    breaks.push_back(last);
    return breaks;
}

} // namespace

std::vector<TUsedRanges> pageBreakPieces(const WorkbookRange& range, std::vector<int> rowBreaks,
                                         std::vector<int> columnBreaks)
{
    const std::vector<int> rowEnds = pieceEnds(std::move(rowBreaks), range.firstRow, range.lastRow);
    const std::vector<int> columnEnds = pieceEnds(std::move(columnBreaks), range.firstColumn, range.lastColumn);
    std::vector<TUsedRanges> pieces;
    pieces.reserve(rowEnds.size() * columnEnds.size());
    for (size_t i = 0; i < rowEnds.size(); ++i) {
        for (size_t j = 0; j < columnEnds.size(); ++j) {
            TUsedRanges piece;
            // Example: rows 1..30 with breaks {20, 10, 10} give ends 10, 20, 30, so the row pieces
            // are 1-10, 11-20 and 21-30. With a single column piece that makes three pieces.
            piece.urRowBegin = i == 0 ? range.firstRow : rowEnds[i - 1] + 1;
            piece.urRowEnd = rowEnds[i];
            piece.urColBegin = j == 0 ? range.firstColumn : columnEnds[j - 1] + 1;
            piece.urColEnd = columnEnds[j];
            pieces.push_back(piece);
        }
    }
    return pieces;
}

TSheets xlUsedRange(const WorkbookSheet& sheet, int index)
{
    TSheets record;
    record.name = sheet.name();
    record.index = index;
    const WorkbookRange range = sheet.usedRange();
    record.pRowBegin = record.uRowBegin = range.firstRow;
    record.pColBegin = record.uColBegin = range.firstColumn;
    record.pRowEnd = record.uRowEnd = range.lastRow;
    record.pColEnd = record.uColEnd = range.lastColumn;
    record.usedRange = pageBreakPieces(range, sheet.rowBreaks(), sheet.columnBreaks());
    return record;
}
