#pragma once

#include "platform/larkspurerror.h"
#include "platform/numberformat.h"

#include <QString>

#include <array>
#include <memory>
#include <vector>

// A workbook could not be opened or read. The message, for the user, names
// the file and what is wrong with it.
class WorkbookError : public LarkspurError
{
public:
    using LarkspurError::LarkspurError;
};

// A rectangle of cells, 1-based and inclusive, as a spreadsheet numbers them.
struct WorkbookRange
{
    int firstRow = 1;
    int firstColumn = 1;
    int lastRow = 1;
    int lastColumn = 1;

    bool contains(int row, int column) const
    {
        return row >= firstRow && row <= lastRow && column >= firstColumn && column <= lastColumn;
    }
    bool operator==(const WorkbookRange&) const = default;
};

// The largest sheet a workbook can have.
inline constexpr int kWorkbookMaxRows = 1048576;
inline constexpr int kWorkbookMaxColumns = 16384;

// The spreadsheet program's own codes, so that a caller written against its
// automation interface reads the same numbers here.
namespace xl {
inline constexpr int None = -4142;        // no line, no fill
inline constexpr int Automatic = -4105;   // colour index of an automatic fill
inline constexpr int Horizontal = -4128;  // orientation of unrotated text
inline constexpr int Vertical = -4166;    // letters stacked one under the other
// Line styles.
inline constexpr int Continuous = 1;
inline constexpr int Dash = -4115;
inline constexpr int Dot = -4118;
inline constexpr int Double = -4119;
inline constexpr int DashDot = 4;
inline constexpr int DashDotDot = 5;
inline constexpr int SlantDashDot = 13;
// Line weights.
inline constexpr int Hairline = 1;
inline constexpr int Thin = 2;
inline constexpr int Medium = -4138;
inline constexpr int Thick = 4;
// Alignment.
inline constexpr int General = 1;
inline constexpr int Left = -4131;
inline constexpr int Center = -4108;
inline constexpr int Right = -4152;
inline constexpr int Fill = 5;
inline constexpr int Justify = -4130;
inline constexpr int CenterAcrossSelection = 7;
inline constexpr int Distributed = -4117;
inline constexpr int Top = -4160;
inline constexpr int Bottom = -4107;
// Page orientation.
inline constexpr int Portrait = 1;
inline constexpr int Landscape = 2;
} // namespace xl

// One edge of a cell's border.
struct WorkbookBorderEdge
{
    int lineStyle = xl::None;
    int weight = xl::Thin;
    unsigned rgb = 0; // 0xRRGGBB

    bool isLine() const { return lineStyle != xl::None; }
};

// What kind of value a cell holds.
enum class WorkbookValueKind { Empty, Number, Text, Boolean, Error };

// Everything the import asks of one cell. Colours are 0xRRGGBB.
struct WorkbookCell
{
    WorkbookValueKind kind = WorkbookValueKind::Empty;
    double number = 0;       // Number and Boolean (0 or 1)
    QString text;            // the text as the spreadsheet shows it, number format applied
    QString fontName;
    double fontSize = 11;    // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    unsigned fontRgb = 0;
    // The colour that the number format chose for the text, when it did.
    bool hasFormatColor = false;
    unsigned formatRgb = 0;
    int fillColorIndex = xl::None; // xl::None, xl::Automatic, or 1 for a colour
    unsigned fillRgb = 0xFFFFFF;
    int fillPattern = 0;           // 0 none, 1 solid, 2.. the pattern kinds in file order
    unsigned patternRgb = 0;
    std::array<WorkbookBorderEdge, 4> borders; // left, top, right, bottom
    int horizontalAlignment = xl::General;
    int verticalAlignment = xl::Bottom;
    bool wrapText = false;
    int orientation = xl::Horizontal; // degrees -90..90, or xl::Horizontal, xl::Vertical
    int indent = 0;
};

// Edges in the order of WorkbookCell::borders.
enum WorkbookEdge { EdgeLeft, EdgeTop, EdgeRight, EdgeBottom };

// One worksheet. Positions and sizes are points; a hidden row or column is 0
// wide or high, as in the spreadsheet program.
class WorkbookSheet
{
public:
    virtual ~WorkbookSheet() = default;
    virtual QString name() const = 0;
    virtual bool isVisible() const = 0;
    // The cells that hold a value or a format, and the merged areas; A1 alone
    // for an empty sheet.
    virtual WorkbookRange usedRange() const = 0;
    // The last row before each horizontal page break, ascending.
    virtual std::vector<int> rowBreaks() const = 0;
    // The last column before each vertical page break, ascending.
    virtual std::vector<int> columnBreaks() const = 0;
    // xl::Portrait or xl::Landscape.
    virtual int orientation() const = 0;

    virtual double columnLeft(int column) const = 0;
    virtual double columnWidth(int column) const = 0;
    virtual double rowTop(int row) const = 0;
    virtual double rowHeight(int row) const = 0;
    virtual bool isColumnHidden(int column) const = 0;
    virtual bool isRowHidden(int row) const = 0;

    // The merged area the cell belongs to; the cell alone when it belongs to none.
    virtual WorkbookRange mergeArea(int row, int column) const = 0;
    virtual bool isMerged(int row, int column) const = 0;
    // The cell's value, displayed text and format. The borders are those a
    // reader of the sheet sees: an edge drawn by the neighbour counts too.
    virtual WorkbookCell cell(int row, int column) const = 0;
    // The border edge of a merged area (that of the cells along that edge).
    virtual WorkbookBorderEdge areaEdge(const WorkbookRange& area, WorkbookEdge edge) const = 0;
};

// An open workbook; its sheets live as long as it does.
class Workbook
{
public:
    virtual ~Workbook() = default;
    // Every sheet, hidden ones included, in workbook order (1-based numbers
    // are position + 1).
    virtual int sheetCount() const = 0;
    // The sheet at position (0-based); it is read on first use. Throws
    // WorkbookError when its part of the file is damaged.
    virtual const WorkbookSheet& sheet(int position) const = 0;
};

// The name and version of the reader, where the spreadsheet program would
// tell its own.
QString workbookReaderVersion();

// Opens the workbook in fileName: xlsx (and xlsm, xltx) directly; xls and
// ods through LibreOffice, converted in a private temporary folder. Throws
// WorkbookError with a message for the user when the file cannot be read or
// its format needs LibreOffice and it is not installed. Numbers and dates
// are shown with symbols.
std::unique_ptr<Workbook> openWorkbook(const QString& fileName, const NumberFormatSymbols& symbols);
