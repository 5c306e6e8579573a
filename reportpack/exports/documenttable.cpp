/*
 * Builds a page's table in three steps. First the placed views are sorted into text items, picture
 * items and border segments. Then the printable area is cut into columns and rows at every item
 * edge and segment end. Finally a cell grid is filled from placeOnGrid, and the cells each segment
 * runs along are marked. Cells and lines are stored row by row in flat vectors, indexed as row
 * times column count plus column, and borders() later merges a text's own frame with those
 * recorded lines.
 */
#include "reportpack/exports/documenttable.h"

#include "reportpack/exports/memolines.h"
#include "reportpack/exports/sheetgrid.h"

#include "reportfile/memoview.h"
#include "reportfile/views.h"
#include "reportpack/render/pageviews.h"
#include "reportpack/render/reportstyles.h"

#include <algorithm>
#include <cmath>

namespace {

// A border to lay on the grid, either a straight line or one side of a rectangle's outline.
struct Segment {
    bool horizontal = true;
    double at = 0;   // y of a horizontal segment, x of a vertical one
    double from = 0;
    double to = 0;
    FrameLine line;
};

bool isFinite(const QRectF& rect)
{
    return std::isfinite(rect.left()) && std::isfinite(rect.top()) && std::isfinite(rect.width()) && std::isfinite(rect.height());
}


// A line or a shape's outline is drawn with the line of its frame.
FrameLine outlineOf(const TfrxView& view)
{
    return frameStyleOf(view.Frame).topLine;
}

void addOutline(std::vector<Segment>& segments, const QRectF& box, const FrameLine& line)
{
    segments.push_back({true, box.top(), box.left(), box.right(), line});
    segments.push_back({true, box.bottom(), box.left(), box.right(), line});
    segments.push_back({false, box.left(), box.top(), box.bottom(), line});
    segments.push_back({false, box.right(), box.top(), box.bottom(), line});
}

} // namespace

DocumentTable::DocumentTable(const QList<PlacedView>& views, const QPointF& origin, double tolerance)
{
    std::vector<DocumentTableItem> pictures;
    std::vector<Segment> segments;
    for (const PlacedView& placed : views) {
        // Bounds are shifted so the printable area's corner is at 0, 0; views with non-finite
        // bounds are dropped.
        const QRectF draw = placed.bounds.translated(-origin);
        if (!isFinite(draw))
            continue;
        QRectF box = draw.normalized();
        // Nothing goes before the printable area's corner, where the table starts.
        box.setLeft(std::max(0.0, box.left()));
        box.setTop(std::max(0.0, box.top()));
        if (const auto* memo = dynamic_cast<const TfrxCustomMemoView*>(placed.view)) {
            // Text objects that draw nothing, or that have no width or height, take no cells.
            if (memoDrawsSomething(*memo) && box.width() > 0 && box.height() > 0)
                m_items.push_back({placed.view, box, draw, true});
            continue;
        }
        if (const auto* line = dynamic_cast<const TfrxLineView*>(placed.view); line && !line->Diagonal) {
            // A line at least as wide as it is tall counts as horizontal and lies along the middle
            // of its box: a box from y 10 to 12 gives a line at y 11.
            if (box.width() >= box.height())
                segments.push_back({true, box.center().y(), box.left(), box.right(), outlineOf(*line)});
            else
                segments.push_back({false, box.center().x(), box.top(), box.bottom(), outlineOf(*line)});
            continue;
        }
        // Rectangles frame groups of objects: their outline becomes borders,
        // as a picture they would hide what they frame.
        if (const auto* shape = dynamic_cast<const TfrxShapeView*>(placed.view); shape && (shape->Shape == 0 || shape->Shape == 1)) {
            addOutline(segments, box, outlineOf(*shape));
            continue;
        }
        // TfrxDMPCommand views and views without area are left out; all others become pictures.
        if (dynamic_cast<const TfrxDMPCommand*>(placed.view) || box.width() <= 0 || box.height() <= 0)
            continue;
        pictures.push_back({placed.view, box, draw, false});
    }
    // Pictures go after every text, so placeOnGrid sees the texts first.
    m_items.insert(m_items.end(), pictures.begin(), pictures.end());

    // Edge 0 is always present, so the space before the first object becomes an empty first column
    // or row.
    std::vector<double> xs{0};
    std::vector<double> ys{0};
    std::vector<QRectF> rectangles;
    rectangles.reserve(m_items.size());
    for (const DocumentTableItem& item : m_items) {
        rectangles.push_back(item.bounds);
        xs.insert(xs.end(), {item.bounds.left(), item.bounds.right()});
        ys.insert(ys.end(), {item.bounds.top(), item.bounds.bottom()});
    }
    for (const Segment& segment : segments) {
        std::vector<double>& across = segment.horizontal ? ys : xs;
        std::vector<double>& along = segment.horizontal ? xs : ys;
        // Segment positions are clamped at 0 in the same way as item boxes.
        across.push_back(std::max(0.0, segment.at));
        along.insert(along.end(), {std::max(0.0, segment.from), std::max(0.0, segment.to)});
    }
    const SheetEdges columns = edgesOf(std::move(xs), tolerance);
    const SheetEdges rows = edgesOf(std::move(ys), tolerance);
    // With fewer than two edges in either direction there are no cells, and the table is left
    // empty.
    if (columns.count() < 2 || rows.count() < 2) {
        m_items.clear();
        return;
    }
    // Widths are the gaps between merged edges: edges 0, 10 and 30 give columns 10 and 20 wide.
    for (int index = 1; index < columns.count(); ++index)
        m_columnWidths.push_back(columns.positions()[std::size_t(index)] - columns.positions()[std::size_t(index) - 1]);
    for (int index = 1; index < rows.count(); ++index)
        m_rowHeights.push_back(rows.positions()[std::size_t(index)] - rows.positions()[std::size_t(index) - 1]);

    const int rowTotal = rowCount();
    const int columnTotal = columnCount();
    m_cells.assign(std::size_t(rowTotal) * std::size_t(columnTotal), DocumentTableCell());
    m_lines.assign(m_cells.size(), DocumentBorders());
    const auto at = [columnTotal](int row, int column) { return std::size_t(row) * std::size_t(columnTotal) + std::size_t(column); };
    for (const GridPlacement& placement : placeOnGrid(rectangles, columns, rows)) {
        // Spans are clipped to the grid. Every cell of a placement points to its item and to its
        // top left owner cell.
        for (int row = placement.row; row < std::min(rowTotal, placement.row + placement.rowSpan); ++row) {
            for (int column = placement.column; column < std::min(columnTotal, placement.column + placement.columnSpan); ++column) {
                DocumentTableCell& cell = m_cells[at(row, column)];
                cell.item = placement.item;
                cell.covered = row != placement.row || column != placement.column;
                cell.ownerRow = placement.row;
                cell.ownerColumn = placement.column;
                cell.rowSpan = std::min(placement.rowSpan, rowTotal - placement.row);
                cell.columnSpan = std::min(placement.columnSpan, columnTotal - placement.column);
            }
        }
    }

    for (const Segment& segment : segments) {
        const SheetEdges& across = segment.horizontal ? rows : columns;
        const SheetEdges& along = segment.horizontal ? columns : rows;
        // Each end is matched to its merged edge index. A segment shorter than one cell still
        // marks one cell, because last is at least first + 1.
        const int line = across.indexOf(segment.at);
        const int first = along.indexOf(segment.from);
        const int last = std::max(first + 1, along.indexOf(segment.to));
        const int acrossTotal = segment.horizontal ? rowTotal : columnTotal;
        const int alongTotal = segment.horizontal ? columnTotal : rowTotal;
        for (int step = first; step < std::min(last, alongTotal); ++step) {
            // The line is the edge between two cells: both carry it.
            if (line < acrossTotal) {
                const std::size_t index = segment.horizontal ? at(line, step) : at(step, line);
                m_lines[index][segment.horizontal ? SideTop : SideLeft] = segment.line;
            }
            // At edge 0 no cell lies before the line.
            if (line > 0) {
                const std::size_t index = segment.horizontal ? at(line - 1, step) : at(step, line - 1);
                m_lines[index][segment.horizontal ? SideBottom : SideRight] = segment.line;
            }
        }
    }
}

DocumentBorders DocumentTable::borders(int row, int column, int rowSpan, int columnSpan) const
{
    DocumentBorders result;
    const DocumentTableCell& here = cell(row, column);
    // A text's own frame comes first, side by side, only where the block touches that side of the
    // text's whole merge. For a text spanning columns 2 to 4, a one-cell block at column 3 gets
    // neither a left nor a right frame.
    if (here.item >= 0 && m_items[std::size_t(here.item)].isText) {
        const int ownerRow = here.covered ? here.ownerRow : row;
        const int ownerColumn = here.covered ? here.ownerColumn : column;
        const FrameStyle frame = frameStyleOf(m_items[std::size_t(here.item)].view->Frame);
        if (frame.typ.testFlag(FrameSide::ftLeft) && column == ownerColumn)
            result[SideLeft] = frame.leftLine;
        if (frame.typ.testFlag(FrameSide::ftTop) && row == ownerRow)
            result[SideTop] = frame.topLine;
        if (frame.typ.testFlag(FrameSide::ftRight) && column + columnSpan >= ownerColumn + here.columnSpan)
            result[SideRight] = frame.rightLine;
        if (frame.typ.testFlag(FrameSide::ftBottom) && row + rowSpan >= ownerRow + here.rowSpan)
            result[SideBottom] = frame.bottomLine;
    }
    // Sides the frame left empty take the first recorded line found along the block's edge. The
    // scan runs left to right across the top and bottom, and top to bottom down the left and right
    // sides.
    const auto lineAt = [this](int r, int c, DocumentSide side) -> const std::optional<FrameLine>& {
        return m_lines[std::size_t(r) * std::size_t(columnCount()) + std::size_t(c)][side];
    };
    for (int step = 0; step < columnSpan; ++step) {
        if (!result[SideTop])
            result[SideTop] = lineAt(row, column + step, SideTop);
        if (!result[SideBottom])
            result[SideBottom] = lineAt(row + rowSpan - 1, column + step, SideBottom);
    }
    for (int step = 0; step < rowSpan; ++step) {
        if (!result[SideLeft])
            result[SideLeft] = lineAt(row + step, column, SideLeft);
        if (!result[SideRight])
            result[SideRight] = lineAt(row + step, column + columnSpan - 1, SideRight);
    }
    return result;
}
