#include "reportpack/exports/sheetexport.h"

#include "reportfile/memoview.h"
#include "reportpack/render/pageviews.h"
#include "reportpack/render/reportcolor.h"

TfrxSheetExport::TfrxSheetExport(const QString& defaultExt) : TfrxCustomExportFilter(defaultExt) {}

TfrxSheetExport::~TfrxSheetExport() = default;

bool TfrxSheetExport::Start()
{
    m_book.reset();
    m_cells.clear();
    if (TargetFileName().isEmpty())
        return false;
    m_book = std::make_unique<SheetBook>(Layout());
    return true;
}

SheetLayout TfrxSheetExport::Layout() const
{
    SheetLayout layout;
    layout.pagesPerSheet = PagesPerSheet;
    layout.maximumRows = MaximumRows();
    layout.maximumColumns = MaximumColumns();
    layout.deleteEmptyRows = DeleteEmptyRows;
    layout.pageBreaks = ExportPageBreaks;
    layout.tolerance = std::max(0.0, SnapTolerance);
    return layout;
}

void TfrxSheetExport::StartPage(const TfrxReportPage& page, int)
{
    m_cells.clear();
    m_pageOrigin = printableArea(page).topLeft();
}

void TfrxSheetExport::ExportObject(const PlacedView& view)
{
    const auto* memo = dynamic_cast<const TfrxCustomMemoView*>(view.view);
    if (!memo)
        return;
    const QRectF bounds = view.bounds.normalized().translated(-m_pageOrigin);
    if (bounds.width() <= 0 || bounds.height() <= 0)
        return;
    SheetPageCell cell;
    cell.value = sheetValueOf(*memo);
    const bool drawsSomething = memo->Frame.Typ != 0 || memo->Color != reportColorNone;
    if (cell.value.text.isEmpty() && !drawsSomething)
        return;
    cell.bounds = bounds;
    cell.style = m_book->styles().add(sheetStyleOf(*memo, cell.value.numberFormat));
    cell.url = memo->URL;
    m_cells.push_back(std::move(cell));
}

void TfrxSheetExport::FinishPage(const TfrxReportPage&, int)
{
    m_book->addPage(m_cells);
    m_cells.clear();
}

void TfrxSheetExport::Finish()
{
    std::unique_ptr<SheetBook> book = std::move(m_book);
    if (!book || book->pageCount() == 0)
        return;
    WriteBook(*book, TargetFileName());
}
