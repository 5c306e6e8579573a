#pragma once

#include <QRectF>

#include <vector>

// The edges of a sheet's columns or rows in report units. Edges closer than
// the tolerance are one edge: the first edge of such a run stands for all of
// it, so that objects a user lined up by eye, with sub-pixel jitter, share
// their column instead of leaving one-pixel columns between them.
class SheetEdges
{
public:
    explicit SheetEdges(double tolerance = 2.0) : m_tolerance(tolerance) {}

    // Adds an edge unless one within the tolerance is there already.
    void add(double edge);
    // The index of the edge that edge snaps to: the nearest one. -1 when
    // there are no edges.
    int indexOf(double edge) const;
    int count() const { return int(m_edges.size()); }
    // Ascending.
    const std::vector<double>& positions() const { return m_edges; }
    double tolerance() const { return m_tolerance; }

private:
    double m_tolerance;
    std::vector<double> m_edges;
};

// Where a rectangle lies on a grid: its top left cell and how many cells it
// spans. A span of more than one cell is a merge.
struct GridPlacement {
    int row = 0;
    int column = 0;
    int rowSpan = 1;
    int columnSpan = 1;
    int item = 0; // index of the rectangle among those placed
};

// Lays rectangles onto the cells between the given edges. Each rectangle
// covers the cells between the edges its sides snap to, at least one cell.
// Cells are never shared: a rectangle that overlaps cells taken by an
// earlier one keeps only the first free cell of its area (by rows, then
// columns), and is left out (placement missing) only when a rectangle
// placed before covers all of it. The result is in row, then column order.
std::vector<GridPlacement> placeOnGrid(const std::vector<QRectF>& rectangles, const SheetEdges& columns,
                                       const SheetEdges& rows);

// The row edges of a page: the tops and bottoms of its rectangles, snapped.
SheetEdges rowEdgesOf(const std::vector<QRectF>& rectangles, double tolerance);
// Edges at positions, snapped; the order of positions does not matter.
SheetEdges edgesOf(std::vector<double> positions, double tolerance);
