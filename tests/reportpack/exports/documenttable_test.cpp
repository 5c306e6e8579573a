#include "documentreport.h"

#include "reportpack/exports/documenttable.h"
#include "reportpack/render/pageviews.h"

#include <gtest/gtest.h>

namespace {

struct Placed {
    int row;
    int column;
    int rowSpan;
    int columnSpan;
};

// The placement of each item, in the order of items().
std::vector<Placed> placements(const DocumentTable& table)
{
    std::vector<Placed> result(table.items().size(), Placed{-1, -1, 0, 0});
    for (int row = 0; row < table.rowCount(); ++row) {
        for (int column = 0; column < table.columnCount(); ++column) {
            const DocumentTableCell& cell = table.cell(row, column);
            if (cell.item >= 0 && !cell.covered)
                result[std::size_t(cell.item)] = {row, column, cell.rowSpan, cell.columnSpan};
        }
    }
    return result;
}

DocumentTable tableOf(const TfrxReportPage& page)
{
    return DocumentTable(placedViews(page, PageViewOption::PrintableOnly), printableArea(page).topLeft());
}

} // namespace

TEST(DocumentTableTest, ObjectsTakeTheCellsBetweenTheirEdges)
{
    const std::unique_ptr<TfrxReportPage> page = documentreport::invoicePage();
    const DocumentTable table = tableOf(*page);
    // Columns: 0 240 340 480 520 560; rows: 0 30 40 60 80 100 110 160 170 190 200.
    EXPECT_EQ(table.columnWidths(), (std::vector<double>{240, 100, 140, 40, 40}));
    EXPECT_EQ(table.rowHeights(), (std::vector<double>{30, 10, 20, 20, 20, 10, 50, 10, 20, 10}));
    ASSERT_EQ(table.items().size(), 14u); // 13 texts, then the picture
    EXPECT_TRUE(table.items().front().isText);
    EXPECT_FALSE(table.items().back().isText);
    const std::vector<Placed> placed = placements(table);
    const struct {
        std::size_t item;
        Placed where;
    } expected[] = {
        {0, {0, 0, 1, 3}},   // the title across the table
        {1, {2, 0, 1, 1}},   // "Товар"
        {3, {2, 2, 1, 1}},   // "Сумма"
        {9, {4, 2, 1, 1}},   // "99,00"
        {10, {6, 0, 1, 1}},  // the text of three lines
        {12, {8, 1, 1, 2}},  // the link to an address
        {13, {0, 4, 1, 1}},  // the picture
    };
    for (const auto& row : expected) {
        const Placed& got = placed[row.item];
        EXPECT_EQ(got.row, row.where.row) << row.item;
        EXPECT_EQ(got.column, row.where.column) << row.item;
        EXPECT_EQ(got.rowSpan, row.where.rowSpan) << row.item;
        EXPECT_EQ(got.columnSpan, row.where.columnSpan) << row.item;
    }
}

TEST(DocumentTableTest, FramesAndLinesBecomeBorders)
{
    const std::unique_ptr<TfrxReportPage> page = documentreport::invoicePage();
    const DocumentTable table = tableOf(*page);
    // A framed cell has all four sides; an unframed one none.
    const DocumentBorders framed = table.borders(3, 0, 1, 1);
    for (const auto& side : framed)
        EXPECT_TRUE(side.has_value());
    const DocumentBorders plain = table.borders(6, 0, 1, 1);
    EXPECT_FALSE(plain[SideLeft].has_value());
    EXPECT_FALSE(plain[SideTop].has_value());
    // The line under everything, 2 units wide, is the bottom of the last
    // row, as far as it reaches.
    for (int column = 0; column < 3; ++column) {
        const DocumentBorders above = table.borders(9, column, 1, 1);
        ASSERT_TRUE(above[SideBottom].has_value()) << column;
        EXPECT_EQ(above[SideBottom]->width, 2) << column;
        EXPECT_FALSE(above[SideTop].has_value()) << column;
    }
    EXPECT_FALSE(table.borders(9, 3, 1, 1)[SideBottom].has_value());
}

TEST(DocumentTableTest, APageWithNothingDrawnHasNoTable)
{
    TfrxBand* band = nullptr;
    const std::unique_ptr<TfrxReportPage> page = documentreport::a4Page(band, 100);
    documentreport::addText(*band, QRectF(0, 0, 100, 20), QString(), false); // holds space only
    const DocumentTable table = tableOf(*page);
    EXPECT_EQ(table.rowCount(), 0);
    EXPECT_EQ(table.columnCount(), 0);
}
