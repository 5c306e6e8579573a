/*
 * Checks how the rectangles of one page become spreadsheet columns and rows. gridOf gathers every
 * left and right edge in ascending order into a SheetEdges with a tolerance, takes the rows from
 * rowEdgesOf, and writes placeOnGrid's placements as one short string, so each case compares a
 * single line. The layout table covers plain tables, sub-pixel jitter, spans, blank page space,
 * overlaps and hidden objects. Further tests vary the tolerance and probe SheetEdges directly,
 * including NaN input and an empty edge set.
 */
#include "reportpack/exports/sheetgrid.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>

namespace {

// The grid of one page: columns from the left and right edges, rows from
// the tops and bottoms, written as "cols x rows: r,c[+rowSpan,+columnSpan] ...".
QString gridOf(const std::vector<QRectF>& rectangles, double tolerance = 2.0)
{
    std::vector<double> xEdges;
    for (const QRectF& rectangle : rectangles) {
        xEdges.push_back(rectangle.left());
        xEdges.push_back(rectangle.right());
    }
    // Sorting first means edges that lie close together are added one after another; in the jitter
    // case 99.7, 99.8, 100, 100.3 and 100.4 all end as one column edge.
    std::sort(xEdges.begin(), xEdges.end());
    SheetEdges columns(tolerance);
    for (const double edge : xEdges)
        columns.add(edge);
    // Rows come from rowEdgesOf, which sees the whole list and may add rows for empty space: in
    // "empty space the page has is a row", the gap from 20 to 50 becomes a third row.
    const SheetEdges rows = rowEdgesOf(rectangles, tolerance);
    QStringList cells;
    for (const GridPlacement& placement : placeOnGrid(rectangles, columns, rows)) {
        // item is the rectangle's index in the input, and row and column are edge indices, so
        // objects left out of the grid simply never appear.
        QString cell = QStringLiteral("%1:%2,%3").arg(placement.item).arg(placement.row).arg(placement.column);
        if (placement.rowSpan > 1 || placement.columnSpan > 1)
            cell += QStringLiteral("+%1,+%2").arg(placement.rowSpan).arg(placement.columnSpan);
        cells << cell;
    }
    // Cell counts are edges minus one: "side by side" has edges 0, 100 and 150, which gives two
    // columns.
    return QStringLiteral("%1x%2: %3").arg(columns.count() - 1).arg(rows.count() - 1).arg(cells.join(QLatin1Char(' ')));
}

struct LayoutCase {
    const char* name;
    std::vector<QRectF> rectangles;
    const char* grid;
};

// "a gap within the tolerance" has its second top at 21.5, only 1.5 below the first bottom, so no
// row lies between them. In "overlapping objects", edges 0, 50, 100 and 150 give three columns;
// the first object spans two and the second gets only the free column 2.
const LayoutCase layouts[] = {
    {"side by side", {{0, 0, 100, 20}, {100, 0, 50, 20}}, "2x1: 0:0,0 1:0,1"},
    {"a table of two rows", {{0, 0, 100, 20}, {100, 0, 50, 20}, {0, 20, 100, 20}, {100, 20, 50, 20}},
     "2x2: 0:0,0 1:0,1 2:1,0 3:1,1"},
    {"sub-pixel jitter snaps to the same edges",
     {{0, 0, 100, 20}, {100.4, 0.3, 49.8, 20}, {0.6, 20.2, 99.7, 19.9}, {99.8, 20, 50.3, 20.4}},
     "2x2: 0:0,0 1:0,1 2:1,0 3:1,1"},
    {"a title spans the columns below it", {{0, 0, 150, 20}, {0, 20, 100, 20}, {100, 20, 50, 20}},
     "2x2: 0:0,0+1,+2 1:1,0 2:1,1"},
    {"a tall object spans the rows beside it", {{0, 0, 50, 40}, {50, 0, 50, 20}, {50, 20, 50, 20}},
     "2x2: 0:0,0+2,+1 1:0,1 2:1,1"},
    {"empty space the page has is a row", {{0, 0, 50, 20}, {0, 50, 50, 20}}, "1x3: 0:0,0 1:2,0"},
    {"a gap within the tolerance is no row", {{0, 0, 50, 20}, {0, 21.5, 50, 20}}, "1x2: 0:0,0 1:1,0"},
    {"no column left of the first object", {{40, 0, 50, 20}, {40, 20, 50, 20}}, "1x2: 0:0,0 1:1,0"},
    {"overlapping objects keep a free cell each", {{0, 0, 100, 20}, {50, 0, 100, 20}}, "3x1: 0:0,0+1,+2 1:0,2"},
    {"an object hidden under another is left out", {{0, 0, 100, 20}, {0, 0, 100, 20}}, "1x1: 0:0,0"},
    {"a sliver object still gets a cell", {{0, 0, 1, 20}, {0, 20, 100, 20}}, "1x2: 0:0,0 1:1,0"},
};

} // namespace

TEST(SheetGridTest, PageLayoutsGiveTheGridAUserWouldDraw)
{
    for (const LayoutCase& layout : layouts)
        EXPECT_EQ(gridOf(layout.rectangles).toStdString(), layout.grid) << layout.name;
}

TEST(SheetGridTest, ToleranceDecidesWhatIsOneEdge)
{
    // The right edges 100 and 103 lie 3 apart. A tolerance of 2 or 0 keeps both edges, so the
    // wider object spans two columns; a tolerance of 5 merges them into one.
    const std::vector<QRectF> rectangles = {{0, 0, 100, 20}, {0, 20, 103, 20}};
    EXPECT_EQ(gridOf(rectangles, 2).toStdString(), "2x2: 0:0,0 1:1,0+1,+2");
    EXPECT_EQ(gridOf(rectangles, 5).toStdString(), "1x2: 0:0,0 1:1,0");
    EXPECT_EQ(gridOf(rectangles, 0).toStdString(), "2x2: 0:0,0 1:1,0+1,+2");
}

TEST(SheetGridTest, EdgesSnapToTheNearestAndIgnoreWhatIsNoNumber)
{
    SheetEdges edges(2);
    // 0.5 snaps to 0 and 101.9 snaps to 100, since 1.9 is under the tolerance; NaN adds nothing.
    for (const double edge : {0.0, 0.5, 100.0, 101.9, 200.0, std::nan("")})
        edges.add(edge);
    EXPECT_EQ(edges.positions(), (std::vector<double>{0, 100, 200}));
    // indexOf picks the nearest edge and clamps values outside the range: 49 is closer to 0 and 51
    // to 100, -5 and 1000 give the first and last. With no edges at all it returns -1.
    EXPECT_EQ(edges.indexOf(-5), 0);
    EXPECT_EQ(edges.indexOf(49), 0);
    EXPECT_EQ(edges.indexOf(51), 1);
    EXPECT_EQ(edges.indexOf(1000), 2);
    EXPECT_EQ(SheetEdges().indexOf(3), -1);
}
