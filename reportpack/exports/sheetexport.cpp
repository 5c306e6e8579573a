/*
 * Collects the objects of each exported page into a SheetBook and, at the end, has the format
 * write the book. Start creates a fresh book from Layout, and StartPage records the page's
 * printable origin. ExportObject turns text objects into cells, and, for formats that hold
 * pictures, some other objects into PNG images, all placed relative to that origin. FinishPage
 * stores the collected page in the book, and Finish hands the book to WriteBook. ExportObject and
 * FinishPage use the book, so they rely on a successful Start before them.
 */
#include "reportpack/exports/sheetexport.h"

#include "reportfile/memoview.h"
#include "reportfile/richview.h"
#include "reportfile/views.h"
#include "reportpack/render/pageviews.h"
#include "reportpack/exports/viewpicture.h"
#include "reportpack/render/reportcolor.h"

TfrxSheetExport::TfrxSheetExport(const QString& defaultExt) : TfrxCustomExportFilter(defaultExt) {}

TfrxSheetExport::~TfrxSheetExport() = default;

bool TfrxSheetExport::Start()
{
    // Leftovers are cleared first, so an empty file name leaves no book and Finish writes nothing.
    m_book.reset();
    m_cells.clear();
    m_pictures.clear();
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
    // A negative tolerance is raised to 0, so only edges at the same position merge.
    layout.tolerance = std::max(0.0, SnapTolerance);
    return layout;
}

void TfrxSheetExport::StartPage(const TfrxReportPage& page, int)
{
    m_cells.clear();
    m_pictures.clear();
    m_pageOrigin = printableArea(page).topLeft();
}

void TfrxSheetExport::ExportObject(const PlacedView& view)
{
    // Bounds are normalized so negative sizes turn positive and shifted so the printable area's
    // top left is 0,0. Objects with no area are dropped.
    const QRectF bounds = view.bounds.normalized().translated(-m_pageOrigin);
    if (bounds.width() <= 0 || bounds.height() <= 0)
        return;
    const auto* memo = dynamic_cast<const TfrxCustomMemoView*>(view.view);
    if (!memo) {
        // Rich text goes as its picture: a cell holds no formatted runs.
        if (HoldsPictures() && (dynamic_cast<const TfrxPictureView*>(view.view) || dynamic_cast<const TfrxBarCodeView*>(view.view)
                                || dynamic_cast<const TfrxRichView*>(view.view))) {
            const QByteArray png = viewPicture(*view.view, bounds.size(), Pictures);
            if (!png.isEmpty())
                m_pictures.push_back({bounds, png});
        }
        return;
    }
    SheetPageCell cell;
    cell.value = sheetValueOf(*memo);
    // A text object without text still becomes a cell when it has a frame or a fill, so its look
    // is kept.
    const bool drawsSomething = memo->Frame.Typ != 0 || memo->Color != reportColorNone;
    if (cell.value.text.isEmpty() && !drawsSomething)
        return;
    cell.bounds = bounds;
    // Only the style index travels with the cell; playPage recovers the number format from that
    // style.
    cell.style = m_book->styles().add(sheetStyleOf(*memo, cell.value.numberFormat));
    cell.url = memo->URL;
    m_cells.push_back(std::move(cell));
}

void TfrxSheetExport::FinishPage(const TfrxReportPage&, int)
{
    m_book->addPage(m_cells, m_pictures);
    m_cells.clear();
    m_pictures.clear();
}

void TfrxSheetExport::Finish()
{
    // Moving the book out releases it when Finish ends, whether WriteBook returns or throws. A
    // second Finish then finds no book.
    std::unique_ptr<SheetBook> book = std::move(m_book);
    if (!book || book->pageCount() == 0)
        return;
    WriteBook(*book, TargetFileName());
}
