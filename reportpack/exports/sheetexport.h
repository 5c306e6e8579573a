#pragma once

#include "reportpack/exports/exportfilter.h"
#include "reportpack/exports/pagebreaksoption.h"
#include "reportpack/exports/sheetbook.h"

#include <memory>
#include <vector>

// Base of the spreadsheet exports (XLSX, Excel XML, ODS, CSV, DBF, BIFF):
// the text objects of the exported pages are laid onto one grid (see
// SheetBook), each becoming a cell with its value, look and link, and at the
// end the format writes the grid to its file.
//
// Which objects become cells: text objects with a text, a frame or a fill.
// Empty text objects without either only hold space on the page, and lines,
// shapes, pictures and bar codes have no cell; none of them adds columns.
// Formats that hold pictures get pictures and bar codes as images floating
// where they lie.
class TfrxSheetExport : public TfrxCustomExportFilter, public TfrxPageBreaksOption
{
public:
    ~TfrxSheetExport() override;

    // Edges of objects closer than this many report units share a column or
    // row, so that objects a user lined up by eye give no sliver columns.
    double SnapTolerance = 2.0;
    // Report pages per sheet; 0 or less: all pages on one sheet (a page
    // break where each page starts when ExportPageBreaks is set).
    int PagesPerSheet = 0;
    // Rows without any cell left out.
    bool DeleteEmptyRows = false;

    // False for an empty FileName.
    bool Start() override;
    void StartPage(const TfrxReportPage& page, int index) override;
    void ExportObject(const PlacedView& view) override;
    void FinishPage(const TfrxReportPage& page, int index) override;
    // Writes the file; with no page exported nothing is written.
    void Finish() override;

protected:
    TfrxSheetExport(const QString& defaultExt);

    // The rows and columns a sheet of the format holds at most.
    virtual int MaximumRows() const { return 1048576; }
    virtual int MaximumColumns() const { return 16384; }
    // How pages become sheets, from the settings above.
    virtual SheetLayout Layout() const;
    // Whether the format holds pictures (they are drawn for it then).
    virtual bool HoldsPictures() const { return false; }
    // Writes book to fileName through CreateTargetFile(), and AddWrittenFile().
    virtual void WriteBook(SheetBook& book, const QString& fileName) = 0;

private:
    std::unique_ptr<SheetBook> m_book;
    std::vector<SheetPageCell> m_cells;
    std::vector<SheetPagePicture> m_pictures;
    QPointF m_pageOrigin;
};
