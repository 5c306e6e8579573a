#pragma once

#include "reportpack/render/framestyle.h"

#include <QList>
#include <QPointF>
#include <QRectF>

#include <array>
#include <optional>
#include <vector>

class TfrxView;
struct PlacedView;

// An object of a page that takes cells of the page's table.
struct DocumentTableItem {
    const TfrxView* view = nullptr;
    QRectF bounds;     // from the printable area's corner, normalised
    QRectF drawBounds; // as the view is drawn (a line keeps its direction)
    bool isText = false; // a text object; otherwise drawn as a picture
};

// One position of the table's grid.
struct DocumentTableCell {
    int item = -1; // index into items(); -1 for a blank cell
    int rowSpan = 1;
    int columnSpan = 1;
    // Inside a merge but not its top left cell; owner is that cell.
    bool covered = false;
    int ownerRow = 0;
    int ownerColumn = 0;
};

// Sides of a cell, in the order of the borders array.
enum DocumentSide { SideLeft, SideTop, SideRight, SideBottom };
using DocumentBorders = std::array<std::optional<FrameLine>, 4>;

// A page as a table that word processors keep in place: the edges of its
// objects cut the printable area into columns and rows (edges closer than
// the tolerance are one, see SheetEdges), and each text object, picture or
// other drawn object takes the cells between its edges, merged. Texts are
// placed first, so that an object lying over a text never hides it;
// objects that would cover cells taken already keep the first free one
// (placeOnGrid). Horizontal and vertical lines, and the outlines of
// rectangles, become the borders of the cells along them. The table starts at
// the printable area's corner (an empty first column or row keeps the space
// before the first object) and ends at the last object.
class DocumentTable
{
public:
    DocumentTable(const QList<PlacedView>& views, const QPointF& origin, double tolerance = 2);

    int rowCount() const { return int(m_rowHeights.size()); }
    int columnCount() const { return int(m_columnWidths.size()); }
    const std::vector<double>& rowHeights() const { return m_rowHeights; }
    const std::vector<double>& columnWidths() const { return m_columnWidths; }
    const std::vector<DocumentTableItem>& items() const { return m_items; }
    const DocumentTableCell& cell(int row, int column) const
    {
        return m_cells[std::size_t(row) * std::size_t(columnCount()) + std::size_t(column)];
    }
    // The borders of the block of rowSpan by columnSpan cells at row and
    // column: the frame of the text that owns it, on the sides where the
    // block reaches the text's outer edge, else the lines along the sides.
    DocumentBorders borders(int row, int column, int rowSpan, int columnSpan) const;

private:
    std::vector<double> m_columnWidths;
    std::vector<double> m_rowHeights;
    std::vector<DocumentTableItem> m_items;
    std::vector<DocumentTableCell> m_cells;
    std::vector<DocumentBorders> m_lines; // by grid position, from lines and shapes
};
