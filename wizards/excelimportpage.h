#pragma once

#include <QString>

class TfrxReport;
class TfrxReportPage;
class WorkbookSheet;
struct WorkbookCell;
struct WorkbookRange;

// Watches a page import: told of every cell before it is read, and asked
// whether to stop.
class ExcelImportMonitor
{
public:
    virtual ~ExcelImportMonitor() = default;
    // Before the cell at row and column (may let window events run).
    virtual void beforeCell(int row, int column) = 0;
    // The cell's address and displayed text, once read.
    virtual void showCell(const QString& address, const QString& text) = 0;
    // True when the user asked to stop; read before every cell.
    virtual bool isCancelled() const = 0;
};

// How a range becomes a page.
struct ExcelImportSettings
{
    // Points to report pixels; used only when it is not 1 and greater than 0.
    double koef = 1.3;
    // True keeps the page's default paper; false lets it grow to the content.
    bool fPageDef = false;
    // True: a blank cell with a border on any side gets a view; false: only
    // one framed on all four sides.
    bool fAccuracy = false;
    // Gives overflowing texts the room of their empty neighbours afterwards.
    bool fitWidth = true;
};

// Converts the range of sheet into a new last page of report: a text view
// for every cell (merged area) that shows text, is framed or filled, placed
// where it is on the sheet from the range's first cell, with its displayed
// text, alignment, frame sides, fill, font, word wrap and rotation. Cells of
// hidden rows and columns are left out, as the sheet prints without them.
// Returns the page, or none when no cell qualified (nothing is added) or
// the monitor stopped before the first view. Errors of the sheet pass on;
// the page built so far stays.
TfrxReportPage* ImportPage(TfrxReport& report, const WorkbookSheet& sheet, const WorkbookRange& range,
                           const ExcelImportSettings& settings, ExcelImportMonitor* monitor = nullptr);

// The report colour (0x00BBGGRR) of a cell's fill, or clNone when it has no
// fill of its own: none, automatic, or white (the colour a sheet shows
// without a fill, whatever the desktop's colours are).
int excelFillColor(const WorkbookCell& cell);
