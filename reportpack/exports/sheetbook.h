#pragma once

#include "reportpack/exports/sheetgrid.h"
#include "reportpack/exports/sheetstyle.h"
#include "reportpack/exports/sheetvalue.h"

#include <QRectF>
#include <QString>

#include <memory>
#include <vector>

class QTemporaryFile;
class QDataStream;
struct SheetPlayState;

// An object of a page that becomes a cell: where it lies on the page, its
// look (index into the book's styles), its value and link.
struct SheetPageCell {
    QRectF bounds;
    int style = 0;
    SheetValue value;
    QString url;
};

// A picture of a page (a PNG image of a picture or bar code object). It
// floats over the cells where it lies and adds no column or row.
struct SheetPagePicture {
    QRectF bounds;
    QByteArray png;
};

// One cell of a sheet row as writers get it.
struct SheetCell {
    int column = 0;
    int rowSpan = 1;       // the top left cell of a merge spans more than one
    int columnSpan = 1;
    int style = 0;
    // A cell inside a merge that is not its top left one; it has no value
    // and carries the merge's look, so that borders reach round the merge.
    bool covered = false;
    const SheetValue* value = nullptr; // none for covered cells and blanks
    const QString* url = nullptr;      // none or empty: no link
};

// What a format writer is told, sheet by sheet and row by row.
class SheetWriter
{
public:
    virtual ~SheetWriter() = default;
    // A sheet starts; widths in report units (pixels at 96 per inch).
    virtual void beginSheet(const QString& name, const std::vector<double>& columnWidths) = 0;
    // Rows come in order from 0 without gaps; cells by column, at most one
    // per column. Height in report units.
    virtual void writeRow(int row, double height, const std::vector<SheetCell>& cells) = 0;
    // A report page starts at row (never the first row of a sheet).
    virtual void addPageBreak(int row) { Q_UNUSED(row); }
    // A picture whose top left corner lies offset (report units) from the
    // top left corner of the cell at row and column, after that row was
    // written; formats without pictures ignore it.
    virtual void addPicture(int row, int column, const QPointF& offset, const QSizeF& size, const QByteArray& png)
    {
        Q_UNUSED(row);
        Q_UNUSED(column);
        Q_UNUSED(offset);
        Q_UNUSED(size);
        Q_UNUSED(png);
    }
    virtual void endSheet() = 0;
};

// How the pages of a book become sheets.
struct SheetLayout {
    // Report pages on each sheet; 0 or less: all pages on one sheet.
    int pagesPerSheet = 0;
    // Rows a sheet holds at most (the format's limit or a chosen block); a
    // longer sheet continues on a new one rather than being cut.
    int maximumRows = 1048576;
    // Columns a sheet holds at most; cells beyond it are left out.
    int maximumColumns = 16384;
    bool deleteEmptyRows = false; // rows without any cell left out
    bool pageBreaks = true;       // addPageBreak() where a page starts
    // A page that does not fit the rest of a full sheet starts the next one,
    // so that pages are not divided between sheets (a page longer than a
    // sheet is still cut by rows).
    bool keepPagesWhole = false;
    double tolerance = 2.0;       // edges closer than this are one (report units)
    // The name of the n-th sheet (from 1), at most 31 characters, unique.
    QString sheetName(int number) const;
};

// The pages of a spreadsheet export on their way to a file. Pages are kept
// in a temporary file rather than in memory, so a report of any length takes
// the memory of one page; what stays in memory are the distinct looks and
// the column edges of each sheet. The grid of a sheet's columns comes from
// the edges of all its pages, so columns line up across pages.
class SheetBook
{
public:
    explicit SheetBook(const SheetLayout& layout);
    ~SheetBook();
    SheetBook(const SheetBook&) = delete;
    SheetBook& operator=(const SheetBook&) = delete;

    SheetStyles& styles() { return m_styles; }
    const SheetStyles& styles() const { return m_styles; }
    const SheetLayout& layout() const { return m_layout; }
    int pageCount() const { return m_pageCount; }

    // Adds a page's cells. Throws FileWriteError when the temporary file
    // cannot take them.
    void addPage(const std::vector<SheetPageCell>& cells, const std::vector<SheetPagePicture>& pictures = {});
    // Tells writer every sheet, row and cell; may be called again (formats
    // that need their column types first play the book twice).
    void play(SheetWriter& writer);

private:
    void playPage(SheetWriter& writer, QDataStream& in, SheetPlayState& state);

    SheetLayout m_layout;
    SheetStyles m_styles;
    std::vector<SheetEdges> m_groupColumns; // by group of pages
    std::unique_ptr<QTemporaryFile> m_pages;
    std::unique_ptr<QDataStream> m_out;
    int m_pageCount = 0;
};
