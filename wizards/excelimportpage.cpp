/*
 * Turns a range of a worksheet into a new report page of text views, one for each cell or merged
 * area worth showing. ImportPage creates the page through CreatePage and walks the range row by
 * row. For each cell it takes the frame from GetFrameType, the fill from excelFillColor and the
 * alignment from horizontalAlign, places the view relative to the range's first cell, and scales
 * it by the settings' koef. The optional monitor is asked before every cell and after every row,
 * so a stop keeps the views already built. Afterwards an empty page is removed, the paper may grow
 * to the content, and fitCells may run.
 */
#include "wizards/excelimportpage.h"

#include "platform/workbook.h"
#include "reportfile/memoview.h"
#include "reportfile/report.h"
#include "reportfile/reportpage.h"
#include "wizards/excelcelladdress.h"
#include "wizards/excelfitcells.h"

#include <algorithm>
#include <cmath>

namespace {

// Passed from GetFrameType to ImportPage; ImportPage puts the side bits straight into the view's
// frame.
struct FrameType
{
    // TfrxFrame side bits OR-ed together.
    qint64 sides = 0;
    // Whether the border alone is reason to keep a blank cell.
    bool flag = false;
};

// The sides of the cell's (merged area's) border. With fAccuracy any side
// makes the frame count, else only all four.
FrameType GetFrameType(const WorkbookSheet& sheet, const WorkbookCell& cell, const WorkbookRange& area, bool merged,
                       bool fAccuracy)
{
    static const struct { WorkbookEdge edge; TfrxFrame::Side side; } kEdges[] = {
        {EdgeLeft, TfrxFrame::ftLeft}, {EdgeTop, TfrxFrame::ftTop},
        {EdgeRight, TfrxFrame::ftRight}, {EdgeBottom, TfrxFrame::ftBottom}};
    FrameType frame;
    // Drops by one for each side that has a line, so 0 means the cell is framed on all four sides.
    int missing = 4;
    for (const auto& entry : kEdges) {
        // A merged area asks the sheet for the edge of the whole area; a single cell reads its own
        // borders.
        const bool line = merged ? sheet.areaEdge(area, entry.edge).isLine() : cell.borders[entry.edge].isLine();
        if (line) {
            frame.sides |= entry.side;
            --missing;
        }
    }
    // Example: lines on the left and bottom only give ftLeft|ftBottom with missing 2, so flag is
    // true with fAccuracy and false without.
    frame.flag = fAccuracy ? frame.sides != 0 : missing == 0;
    return frame;
}

TfrxReportPage* CreatePage(TfrxReport& report, const WorkbookSheet& sheet)
{
    auto* page = report.CreateChild<TfrxReportPage>();
    page->SetDefaults();
    const bool landscape = sheet.orientation() == xl::Landscape;
    page->Orientation = landscape ? TfrxReportPage::poLandscape : TfrxReportPage::poPortrait;
    // Swaps the default paper's sides when they disagree with the sheet's orientation; for
    // example, a taller-than-wide default paper on a landscape sheet gets its width and height
    // exchanged.
    if ((page->PaperWidth > page->PaperHeight) != landscape)
        std::swap(page->PaperWidth, page->PaperHeight);
    return page;
}

int horizontalAlign(const WorkbookCell& cell)
{
    switch (cell.horizontalAlignment) {
    case xl::CenterAcrossSelection:
    case xl::Center:
        return TfrxCustomMemoView::haCenter;
    case xl::Right:
        return TfrxCustomMemoView::haRight;
    case xl::General:
        // General alignment puts numbers and dates on the right, truth
        // values and errors in the middle, as the sheet shows them.
        if (cell.kind == WorkbookValueKind::Number)
            return TfrxCustomMemoView::haRight;
        if (cell.kind == WorkbookValueKind::Boolean || cell.kind == WorkbookValueKind::Error)
            return TfrxCustomMemoView::haCenter;
        return TfrxCustomMemoView::haLeft;
    default:
        return TfrxCustomMemoView::haLeft;
    }
}

} // namespace

int excelFillColor(const WorkbookCell& cell)
{
    // Each of these cases gives clNone, so a blank unframed cell of this kind makes no view in
    // ImportPage.
    if (cell.fillColorIndex == xl::None || cell.fillColorIndex == xl::Automatic || cell.fillRgb == 0xFFFFFF)
        return clNone;
    const unsigned rgb = cell.fillRgb;
    // Swaps the lowest and highest of the three bytes: 0x112233 becomes 0x332211.
    return int(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
}

TfrxReportPage* ImportPage(TfrxReport& report, const WorkbookSheet& sheet, const WorkbookRange& range,
                           const ExcelImportSettings& settings, ExcelImportMonitor* monitor)
{
    // A stop before the import starts creates no page at all.
    if (monitor && monitor->isCancelled())
        return nullptr;
    TfrxReportPage* page = CreatePage(report, sheet);
    // Positions are measured from the range's first column and row, so its top-left cell lands at
    // 0,0 on the page.
    const double originLeft = sheet.columnLeft(range.firstColumn);
    const double originTop = sheet.rowTop(range.firstRow);
    // A koef of 1, 0 or below leaves the sheet's sizes as they are.
    const bool scaled = settings.koef != 1 && settings.koef > 0;
    double maxBottom = 0;
    double maxRight = 0;

    for (int i = range.firstRow; i <= range.lastRow; ++i) {
        if (sheet.isRowHidden(i))
            continue;
        for (int j = range.firstColumn; j <= range.lastColumn; ++j) {
            if (monitor) {
                // This break leaves only the column loop; the check after the loop ends the row
                // loop as well.
                if (monitor->isCancelled())
                    break;
                monitor->beforeCell(i, j);
            }
            const bool merged = sheet.isMerged(i, j);
            const WorkbookRange area = merged ? sheet.mergeArea(i, j) : WorkbookRange{i, j, i, j};
            // Only the first cell of a merged area stands for it.
            if (area.firstColumn != j || area.firstRow != i)
                continue;
            // A merged area is kept even when its first column is hidden; only single cells of
            // hidden columns are dropped.
            if (!merged && sheet.isColumnHidden(j))
                continue;
            const WorkbookCell cell = sheet.cell(i, j);
            const QString& text = cell.text;
            if (monitor)
                monitor->showCell(AddrCell(j, i), text);
            const FrameType frame = GetFrameType(sheet, cell, area, merged, settings.fAccuracy);
            const int color = excelFillColor(cell);
            // A cell whose text is only spaces counts as blank here.
            if (text.trimmed().isEmpty() && !frame.flag && color == clNone)
                continue;

            auto* memo = page->CreateChild<TfrxMemoView>();
            memo->SetText(text);
            memo->HAlign = horizontalAlign(cell);
            if (cell.verticalAlignment == xl::Justify || cell.verticalAlignment == xl::Center)
                memo->VAlign = TfrxCustomMemoView::vaCenter;
            else if (cell.verticalAlignment == xl::Bottom)
                memo->VAlign = TfrxCustomMemoView::vaBottom;
            // Moving j to the area's last column skips the area's other cells in this row; the
            // area's later rows are skipped by the first-cell check above.
            if (merged)
                j = area.lastColumn;
            memo->Frame.Typ = frame.sides;
            memo->Color = color;
            // A view without text keeps its parent's font.
            if (!text.isEmpty()) {
                TFont font = memo->Font();
                if (!cell.fontName.isEmpty())
                    font.Name = cell.fontName;
                // Rounded to whole points: 10.5 becomes 11.
                font.SetSize(int(std::lround(cell.fontSize)));
                // Bit 1 is bold and bit 2 is italic.
                font.Style = (cell.bold ? 1 : 0) | (cell.italic ? 2 : 0);
                memo->SetParentFont(false);
                memo->SetFont(font);
            }
            memo->Left = sheet.columnLeft(area.firstColumn) - originLeft;
            memo->Top = sheet.rowTop(area.firstRow) - originTop;
            // A merged area spans from its first column's left edge to the left edge of the column
            // after its last.
            memo->Width = merged ? sheet.columnLeft(area.lastColumn + 1) - sheet.columnLeft(area.firstColumn)
                                 : sheet.columnWidth(area.firstColumn);
            memo->Height = sheet.rowTop(area.lastRow + 1) - sheet.rowTop(area.firstRow);
            memo->WordWrap = cell.wrapText;
            // Stacked letters read top to bottom: the nearest a view has is a quarter turn.
            const int orientation = cell.orientation == xl::Vertical ? 90 : cell.orientation;
            // Angles are brought into 0..359, so -45 becomes 315; the Horizontal setting gives 0.
            memo->Rotation = orientation == xl::Horizontal ? 0 : ((orientation % 360) + 360) % 360;
            if (scaled) {
                memo->Left *= settings.koef;
                memo->Top *= settings.koef;
                memo->Width *= settings.koef;
                memo->Height *= settings.koef;
            }
            // The extents are taken after scaling, so they compare directly with the paper's
            // printable size below.
            maxBottom = std::max(maxBottom, memo->Top + memo->Height);
            maxRight = std::max(maxRight, memo->Left + memo->Width);
            // Unmerged, unwrapped, unrotated text given less than 8 pixels per character is tagged
            // "r" when left-aligned and "l" when right-aligned. Centred text gets no tag. Example:
            // 10 characters in a view 60 wide (60 < 80) that are left-aligned get "r".
            if (!merged && !text.isEmpty() && memo->Width < 8.0 * text.size() && !memo->WordWrap && memo->Rotation == 0) {
                if (memo->HAlign == TfrxCustomMemoView::haLeft)
                    memo->TagStr = QStringLiteral("r");
                else if (memo->HAlign == TfrxCustomMemoView::haRight)
                    memo->TagStr = QStringLiteral("l");
            }
        }
        if (monitor && monitor->isCancelled())
            break;
    }

    if (page->ObjectCount() == 0) {
        // The page taken back out of the report is destroyed when unused goes out of scope.
        std::unique_ptr<TfrxComponent> unused = report.RemoveObject(page);
        return nullptr;
    }
    if (!settings.fPageDef) {
        const double printableHeight = page->PaperHeight * kPixelsPerMillimetre
                                       - (page->TopMargin + page->BottomMargin) * kPixelsPerMillimetre;
        bool grown = false;
        if (maxBottom > printableHeight) {
            // The new height is the content's bottom in millimetres plus both margins and 2 mm.
            page->PaperHeight = maxBottom / kPixelsPerMillimetre + page->BottomMargin + page->TopMargin + 2;
            grown = true;
        }
        const double printableWidth = page->PaperWidth * kPixelsPerMillimetre
                                      - (page->LeftMargin + page->RightMargin) * kPixelsPerMillimetre;
        if (maxRight > printableWidth) {
            page->PaperWidth = maxRight / kPixelsPerMillimetre + page->RightMargin + page->LeftMargin + 2;
            grown = true;
        }
        // The printer's paper no longer fits: a size of its own.
        if (grown)
            page->PaperSize = 256;
    }
    // Runs only after the paper size is final.
    if (settings.fitWidth)
        fitCells(*page);
    return page;
}
