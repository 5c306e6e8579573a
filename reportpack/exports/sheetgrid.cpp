/*
 * Snaps object edges into column and row grids and places rectangles onto the cells between them.
 * SheetEdges keeps a sorted vector of edges, each more than the tolerance from its neighbours; add
 * drops edges near a kept one, and indexOf finds the nearest kept edge. rowEdgesOf and edgesOf
 * build such sets from sorted positions. placeOnGrid maps each rectangle's sides through indexOf
 * into a range of cells and settles overlaps so that no cell is given twice.
 */
#include "reportpack/exports/sheetgrid.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

void SheetEdges::add(double edge)
{
    // NaN and infinite positions are ignored and add no edge.
    if (!std::isfinite(edge))
        return;
    // With tolerance 2 and edges 10 and 20, adding 11.5 or 19 is dropped, while 15 lies 5 from
    // both and is inserted, keeping the vector sorted.
    const auto next = std::lower_bound(m_edges.begin(), m_edges.end(), edge);
    if (next != m_edges.end() && *next - edge <= m_tolerance)
        return;
    if (next != m_edges.begin() && edge - *(next - 1) <= m_tolerance)
        return;
    m_edges.insert(next, edge);
}

int SheetEdges::indexOf(double edge) const
{
    if (m_edges.empty())
        return -1;
    const auto next = std::lower_bound(m_edges.begin(), m_edges.end(), edge);
    if (next == m_edges.end())
        return count() - 1;
    if (next == m_edges.begin())
        return 0;
    const auto previous = next - 1;
    // Ties go to the lower edge. With edges 10 and 20, 15 gives index 0 and 16 gives index 1;
    // positions past either end give that end's index.
    return int((edge - *previous <= *next - edge ? previous : next) - m_edges.begin());
}

SheetEdges edgesOf(std::vector<double> positions, double tolerance)
{
    // Sorted first, so that the edge standing for a run is always its
    // smallest whatever the order of the objects.
    std::sort(positions.begin(), positions.end());
    SheetEdges edges(tolerance);
    for (const double position : positions)
        edges.add(position);
    return edges;
}

SheetEdges rowEdgesOf(const std::vector<QRectF>& rectangles, double tolerance)
{
    std::vector<double> edges;
    edges.reserve(rectangles.size() * 2);
    for (const QRectF& rectangle : rectangles) {
        edges.push_back(rectangle.top());
        edges.push_back(rectangle.bottom());
    }
    return edgesOf(std::move(edges), tolerance);
}

std::vector<GridPlacement> placeOnGrid(const std::vector<QRectF>& rectangles, const SheetEdges& columns,
                                       const SheetEdges& rows)
{
    std::vector<GridPlacement> placements;
    if (columns.count() == 0 || rows.count() == 0)
        return placements;
    // n edges make n - 1 cells, so a top left index is clamped to the last cell. With a single
    // edge the index is 0.
    const int lastColumn = std::max(0, columns.count() - 2);
    const int lastRow = std::max(0, rows.count() - 2);
    std::unordered_set<qint64> taken;
    // The row fills the high 32 bits and the column the low 32, so each cell has its own key.
    const auto key = [](int row, int column) { return (qint64(row) << 32) | quint32(column); };
    const auto isFree = [&](const GridPlacement& cell) {
        for (int row = cell.row; row < cell.row + cell.rowSpan; ++row) {
            for (int column = cell.column; column < cell.column + cell.columnSpan; ++column) {
                if (taken.count(key(row, column)))
                    return false;
            }
        }
        return true;
    };
    placements.reserve(rectangles.size());
    for (int item = 0; item < int(rectangles.size()); ++item) {
        const QRectF& rectangle = rectangles[std::size_t(item)];
        GridPlacement cell;
        cell.item = item;
        cell.column = std::min(columns.indexOf(rectangle.left()), lastColumn);
        cell.row = std::min(rows.indexOf(rectangle.top()), lastRow);
        // With column edges 0, 50 and 120, a rectangle from 2 to 118 snaps to edges 0 and 2,
        // giving column 0 and span 2. A span that snaps to nothing is still 1.
        cell.columnSpan = std::max(1, columns.indexOf(rectangle.right()) - cell.column);
        cell.rowSpan = std::max(1, rows.indexOf(rectangle.bottom()) - cell.row);
        if (!isFree(cell)) {
            // Overlapping objects: the later one keeps the first free cell
            // of its area, so that its text is not lost.
            const int rowSpan = cell.rowSpan;
            const int columnSpan = cell.columnSpan;
            const int top = cell.row;
            const int left = cell.column;
            cell.rowSpan = cell.columnSpan = 1;
            bool found = false;
            for (int row = top; row < top + rowSpan && !found; ++row) {
                for (int column = left; column < left + columnSpan && !found; ++column) {
                    cell.row = row;
                    cell.column = column;
                    found = isFree(cell);
                }
            }
            // A rectangle whose whole area is already taken gets no placement, so item numbers in
            // the result can have gaps.
            if (!found)
                continue;
        }
        // Every cell of the placed range is marked taken, so later rectangles see it as occupied.
        for (int row = cell.row; row < cell.row + cell.rowSpan; ++row) {
            for (int column = cell.column; column < cell.column + cell.columnSpan; ++column)
                taken.insert(key(row, column));
        }
        placements.push_back(cell);
    }
    // Sorting by row and then column lets callers walk the placements row by row.
    std::sort(placements.begin(), placements.end(), [](const GridPlacement& a, const GridPlacement& b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    return placements;
}
