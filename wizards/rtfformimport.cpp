/*
 * Walks the layout's draw items in order and turns them into report objects on report pages. run
 * picks a handler for each item's kind, and every handler moves the shared draw index forward
 * through NextDrawNo, which also feeds the progress callback. A paragraph handler can take many
 * draw items at once: all lines of its item and the runs that follow it in the same paragraph.
 * Object positions are the layout's pixels less m_pageTop, the layout top of the current page's
 * first item. SetMaxMemoBounds keeps the farthest right and bottom edges so that EnlargeCurPage
 * can grow the paper before the next page starts and again at the end.
 */
#include "wizards/rtfformimport.h"

#include "platform/richtext/richtextlayout.h"
#include "reportfile/memoview.h"
#include "reportfile/report.h"
#include "reportfile/reportpage.h"
#include "reportfile/views.h"

#include <algorithm>
#include <cmath>

namespace {

// Pixels per millimetre at 96 pixels per inch (96 / 25.4); page sizes are in millimetres and
// layout positions in pixels.
constexpr double kPixelsPerMillimetre = 3.77953;
// Room left below and to the right of the content when a page grows.
constexpr double kRoom = 10;

// Maps the rich-text "no colour" value to fallback, so a paragraph or cell without its own colour
// keeps the object's current colour; every other value is passed on as an int.
int reportColor(quint32 color, int fallback)
{
    return color == RichTextNoColor ? fallback : static_cast<int>(color);
}

// Justified text becomes block alignment, and any value not listed, left included, becomes left.
int hAlignOf(RichParagraphStyle::Alignment alignment)
{
    switch (alignment) {
    case RichParagraphStyle::Alignment::Right: return TfrxCustomMemoView::haRight;
    case RichParagraphStyle::Alignment::Center: return TfrxCustomMemoView::haCenter;
    case RichParagraphStyle::Alignment::Justify: return TfrxCustomMemoView::haBlock;
    default: return TfrxCustomMemoView::haLeft;
    }
}

// Font name, colour, size and style of a run, and the alignment of its paragraph.
void takeFont(TfrxMemoView& memo, const RichTextDocument& document, const RichTextItem& item)
{
    const RichTextStyle& style = document.styles.textStyleOf(item);
    TFont font = memo.Font();
    font.Name = style.fontName;
    font.Color = static_cast<int>(style.color);
    // The point size is rounded to the nearest whole number, so 10.5 becomes 11, because lround
    // rounds halves away from zero.
    font.SetSize(static_cast<int>(std::lround(style.size)));
    font.Style = style.style;
    memo.SetParentFont(false);
    memo.SetFont(font);
    memo.HAlign = hAlignOf(document.styles.paragraphStyleOf(item).alignment);
}

QByteArray pictureBytes(const RichTextItem& item)
{
    return item.picture;
}

} // namespace

RtfFormImport::RtfFormImport(TfrxReport& report, const RichTextDocument& document, const RichTextBodyLayout& layout)
    : m_report(report), m_document(document), m_layout(layout)
{
}

// Resets the per-run state, so a second call counts its pages afresh; the progress callback first
// gets 0 out of the total number of draw items.
void RtfFormImport::run()
{
    m_pageTop = 0;
    m_page = nullptr;
    m_pagesUsed = 0;
    CreateNewPage();
    const auto& drawItems = m_layout.drawItems();
    const int count = static_cast<int>(drawItems.size());
    m_drawNo = 0;
    if (m_progress)
        m_progress(0, count);
    // Each handler advances m_drawNo at least once, and that is what ends this loop; a table takes
    // a single draw item however many cells it has.
    while (m_drawNo < count) {
        const RichTextDrawItem& draw = drawItems[static_cast<size_t>(m_drawNo)];
        const RichTextItem& item = m_document.body.items[static_cast<size_t>(draw.ItemNo)];
        // Before the item is handled, the finished page gets its paper fitted, and the break
        // item's top becomes the new page's origin, so that the item lands at y 0 there.
        if (item.PageBreakBefore) {
            EnlargeCurPage();
            m_pageTop = draw.Top;
            CreateNewPage();
        }
        switch (item.kind) {
        case RichTextItem::Kind::Text:
            importOneParagraph();
            break;
        case RichTextItem::Kind::Table:
            if (item.table)
                ImportTable(*item.table, m_layout, draw.ItemNo, draw, false, 0, 0);
            NextDrawNo();
            break;
        case RichTextItem::Kind::Marker:
            importOneMarker();
            break;
        case RichTextItem::Kind::Picture:
            importOneGraphic();
            break;
        default:
            NextDrawNo();
            break;
        }
    }
    // The last page is fitted as well, since no break follows it.
    EnlargeCurPage();
}

// On the first call (m_page null) an empty last report page is reused instead of adding another;
// on every later call m_page is cleared, so a fresh page is always created. The extents restart at
// zero because they are measured from the new page's origin.
void RtfFormImport::CreateNewPage()
{
    // The blank page of a new report is filled rather than left empty.
    if (!m_page) {
        const std::vector<TfrxPage*> pages = m_report.Pages();
        auto* last = pages.empty() ? nullptr : dynamic_cast<TfrxReportPage*>(pages.back());
        if (last && last->Objects().empty())
            m_page = last;
    } else {
        m_page = nullptr;
    }
    if (!m_page) {
        m_page = m_report.CreateChild<TfrxReportPage>();
        m_page->SetDefaults();
    }
    ++m_pagesUsed;
    m_rightExtent = 0;
    m_bottomExtent = 0;
}

// Grows the paper but never shrinks it. Example: 297 mm paper with 10 mm top and bottom margins
// leaves 277 mm, about 1046.9 px; a bottom extent of 1200 px sets the height to 1210 / 3.77953 +
// 20, about 340.1 mm.
void RtfFormImport::EnlargeCurPage()
{
    if (!m_page)
        return;
    if (m_bottomExtent > (m_page->PaperHeight - m_page->TopMargin - m_page->BottomMargin) * kPixelsPerMillimetre)
        m_page->PaperHeight = (m_bottomExtent + kRoom) / kPixelsPerMillimetre + m_page->TopMargin + m_page->BottomMargin;
    if (m_rightExtent > (m_page->PaperWidth - m_page->LeftMargin - m_page->RightMargin) * kPixelsPerMillimetre)
        m_page->PaperWidth = (m_rightExtent + kRoom) / kPixelsPerMillimetre + m_page->LeftMargin + m_page->RightMargin;
}

// The draw index moves only here, so the progress callback sees every step.
void RtfFormImport::NextDrawNo()
{
    ++m_drawNo;
    if (m_progress)
        m_progress(m_drawNo, static_cast<int>(m_layout.drawItems().size()));
}

// Takes view coordinates, which are already relative to the page origin, just as EnlargeCurPage
// compares them with the printable area.
void RtfFormImport::SetMaxMemoBounds(const TfrxView& view)
{
    m_bottomExtent = std::max(m_bottomExtent, view.Top + view.Height);
    m_rightExtent = std::max(m_rightExtent, view.Left + view.Width);
}

// Builds one memo from the draw item at m_drawNo and from the items after it that continue the
// same paragraph.
void RtfFormImport::importOneParagraph()
{
    const auto& drawItems = m_layout.drawItems();
    const auto& items = m_document.body.items;
    const RichTextDrawItem& first = drawItems[static_cast<size_t>(m_drawNo)];
    const int itemNo = first.ItemNo;
    const RichTextItem& item = items[static_cast<size_t>(itemNo)];
    // A whitespace-only item gives no object and moves on by a single draw item; any further lines
    // of it come back here one by one and are skipped the same way.
    if (item.text.trimmed().isEmpty()) {
        NextDrawNo();
        return;
    }
    // The memo's box is the union of all the draw items it takes, starting from the first one.
    double left = first.Left;
    double top = first.Top;
    double right = first.Left + first.Width;
    double bottom = first.Top + first.Height;
    const auto widen = [&](const RichTextDrawItem& draw) {
        left = std::min(left, draw.Left);
        top = std::min(top, draw.Top);
        right = std::max(right, draw.Left + draw.Width);
        bottom = std::max(bottom, draw.Top + draw.Height);
    };
    NextDrawNo();
    const int count = static_cast<int>(drawItems.size());
    // Further lines of the same item, as wrapped text produces them, only widen the box, because
    // their text is already in item.text.
    while (m_drawNo < count && drawItems[static_cast<size_t>(m_drawNo)].ItemNo == itemNo) {
        widen(drawItems[static_cast<size_t>(m_drawNo)]);
        NextDrawNo();
    }
    QString text = item.text;
    int lastItem = itemNo;
    // Text and tab items that do not start a paragraph are joined on, and each item's text is
    // added once however many lines it spans; a new paragraph or any other kind ends the memo and
    // is left for run.
    while (m_drawNo < count) {
        const RichTextDrawItem& draw = drawItems[static_cast<size_t>(m_drawNo)];
        const RichTextItem& next = items[static_cast<size_t>(draw.ItemNo)];
        if (next.startsParagraph()
            || (next.kind != RichTextItem::Kind::Text && next.kind != RichTextItem::Kind::Tab))
            break;
        if (draw.ItemNo != lastItem) {
            text += m_document.body.itemText(draw.ItemNo);
            lastItem = draw.ItemNo;
        }
        widen(draw);
        NextDrawNo();
    }
    auto* memo = m_page->CreateChild<TfrxMemoView>();
    // Font and alignment come only from the paragraph's first item, even when later runs are
    // styled otherwise.
    takeFont(*memo, m_document, item);
    memo->Color = reportColor(m_document.styles.paragraphStyleOf(item).background, memo->Color);
    memo->SetText(text);
    // Top is made relative to the current page: a paragraph at layout top 1500 on a page whose
    // origin is 1400 lands at 100.
    memo->SetBounds(left, top - m_pageTop, right - left, bottom - top);
    SetMaxMemoBounds(*memo);
}

void RtfFormImport::importOneMarker()
{
    const RichTextDrawItem& draw = m_layout.drawItems()[static_cast<size_t>(m_drawNo)];
    auto* memo = m_page->CreateChild<TfrxMemoView>();
    memo->SetText(m_document.body.itemText(draw.ItemNo));
    memo->SetBounds(draw.Left, draw.Top - m_pageTop, draw.Width, draw.Height);
    SetMaxMemoBounds(*memo);
    NextDrawNo();
}

void RtfFormImport::importOneGraphic()
{
    const RichTextDrawItem& draw = m_layout.drawItems()[static_cast<size_t>(m_drawNo)];
    // With pictures turned off, the draw item is still consumed so that the loop moves on.
    if (m_importPictures) {
        const RichTextItem& item = m_document.body.items[static_cast<size_t>(draw.ItemNo)];
        auto* picture = m_page->CreateChild<TfrxPictureView>();
        picture->Picture.LoadFromImage(pictureBytes(item));
        picture->SetBounds(draw.Left, draw.Top - m_pageTop, draw.Width, draw.Height);
        SetMaxMemoBounds(*picture);
    }
    NextDrawNo();
}

// Places one memo for each laid-out cell of table and recurses into tables inside cells. owner is
// the layout that holds the cell boxes of item itemNo, outermost is the top-level table's draw
// item from which every position starts, and the offsets add up the places of the enclosing nested
// tables.
void RtfFormImport::ImportTable(const RichTextTable& table, const RichTextBodyLayout& owner, int itemNo,
    const RichTextDrawItem& outermost, bool nested, double leftOffset, double topOffset)
{
    for (int row = 0; row < table.rowCount(); ++row) {
        for (int column = 0; column < table.columnCount(); ++column) {
            const RichTextTableCell* cell = table.Cells(row, column);
            const RichTextCellLayout* box = owner.cell(itemNo, row, column);
            // A cell missing from the table or from the layout produces nothing.
            if (!cell || !box)
                continue;
            QString text;
            const RichTextItem* fontItem = nullptr;
            const auto& items = cell->body.items;
            for (int k = 0; k < static_cast<int>(items.size()); ++k) {
                const RichTextItem& item = items[static_cast<size_t>(k)];
                switch (item.kind) {
                case RichTextItem::Kind::Text:
                    // Paragraphs in a cell are joined with CR LF, and none is put before the
                    // cell's first item.
                    if (k > 0 && item.startsParagraph())
                        text += QLatin1String("\r\n");
                    text += item.text;
                    // The font comes from the cell's first text item that has more than
                    // whitespace; a cell without one keeps the memo's default font.
                    if (!fontItem && !item.text.trimmed().isEmpty())
                        fontItem = &item;
                    break;
                case RichTextItem::Kind::Table:
                    // The nested table's offsets add its place in the cell body, the cell's place
                    // and 2 pixels to the current offsets.
                    if (const RichTextDrawItem* inner = box->body->drawItemOf(k); inner && item.table)
                        ImportTable(*item.table, *box->body, k, outermost, true,
                            inner->Left + leftOffset + box->Left + 2, inner->Top + topOffset + box->Top + 2);
                    break;
                case RichTextItem::Kind::Picture:
                    if (m_importPictures) {
                        auto* picture = m_page->CreateChild<TfrxPictureView>();
                        picture->Picture.LoadFromImage(pictureBytes(item));
                        // Each picture fills the cell's box, moved one pixel right and down, and
                        // in nested tables also one pixel smaller; several pictures in one cell
                        // therefore share the same bounds.
                        const double shrink = nested ? 1 : 0;
                        picture->SetBounds(leftOffset + outermost.Left + box->Left + 1,
                            topOffset + outermost.Top + box->Top - m_pageTop + 1, box->Width - shrink,
                            box->Height - shrink);
                        // The page grows for pictures in cells too, so that
                        // none is cut off at its edge.
                        SetMaxMemoBounds(*picture);
                    }
                    break;
                default:
                    break;
                }
            }
            // Each visible border side maps onto the matching frame side.
            int frame = 0;
            if (cell->VisibleBorders & RichParagraphStyle::TopSide) frame |= TfrxFrame::ftTop;
            if (cell->VisibleBorders & RichParagraphStyle::BottomSide) frame |= TfrxFrame::ftBottom;
            if (cell->VisibleBorders & RichParagraphStyle::LeftSide) frame |= TfrxFrame::ftLeft;
            if (cell->VisibleBorders & RichParagraphStyle::RightSide) frame |= TfrxFrame::ftRight;
            // An empty cell without borders leaves nothing.
            if (text.isEmpty() && frame == 0)
                continue;
            auto* memo = m_page->CreateChild<TfrxMemoView>();
            if (fontItem)
                takeFont(*memo, m_document, *fontItem);
            memo->SetText(text);
            // Neighbouring cells' frames overlap by one pixel.
            memo->SetBounds(leftOffset + outermost.Left + box->Left, topOffset + outermost.Top + box->Top - m_pageTop,
                box->Width + 1, box->Height + 1);
            SetMaxMemoBounds(*memo);
            using VA = RichTextTableCell::VerticalAlignment;
            // Middle and bottom are set here; any other value keeps the memo's default vertical
            // alignment.
            if (cell->verticalAlignment == VA::Middle)
                memo->VAlign = TfrxCustomMemoView::vaCenter;
            else if (cell->verticalAlignment == VA::Bottom)
                memo->VAlign = TfrxCustomMemoView::vaBottom;
            memo->Frame.Typ = frame;
            // The cell colour falls back to the memo's own when the cell has none; the border
            // colour is taken as it is.
            memo->Color = reportColor(cell->Color, memo->Color);
            memo->Frame.Color = static_cast<int>(cell->BorderColor);
        }
    }
}
