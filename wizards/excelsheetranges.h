#pragma once

#include <QString>

#include <vector>

class WorkbookSheet;
struct WorkbookRange;

// One piece of a sheet's range between its page breaks.
struct TUsedRanges
{
    int urRowBegin = 1;
    int urColBegin = 1;
    int urRowEnd = 1;
    int urColEnd = 1;
};

// What the Excel import knows of a listed sheet: whether it is ticked, its
// name and number (1-based) in the workbook, its used range (p), the range
// the user gives (u, the used range at first) and the used range cut at the
// page breaks, in reading order.
struct TSheets
{
    bool selected = false;
    QString name;
    int index = 0;
    int pRowBegin = 1, pColBegin = 1, pRowEnd = 1, pColEnd = 1;
    int uRowBegin = 1, uColBegin = 1, uRowEnd = 1, uColEnd = 1;
    std::vector<TUsedRanges> usedRange;
};

// The record of sheet number index (1-based): its used range, also as the
// user's range, and the pieces between its page breaks.
TSheets xlUsedRange(const WorkbookSheet& sheet, int index);

// The pieces of range between breaks (the last row or column before each
// break), row by row. Breaks are sorted, repeated ones dropped and those
// outside the range ignored, so that every row and column of the range is
// in exactly one piece.
std::vector<TUsedRanges> pageBreakPieces(const WorkbookRange& range, std::vector<int> rowBreaks,
                                         std::vector<int> columnBreaks);
