/*
 * Lays a rich text document out into positioned Qt text layouts, pictures and table cells, and
 * paints the result. format resets the body layout and calls layoutBody. layoutBody walks the
 * items once, top to bottom, stacking paragraphs and tables at a running y, and recurses into each
 * table cell's body at that cell's inner width. Each pass fills two things for one body: the
 * public draw items that readers use to find where an item landed, and the Private lists of text
 * layouts, paragraph boxes, pictures and tables that drawBody later paints. draw must follow
 * format, and the document must stay unchanged between them, since the Private lists point into
 * its styles and items.
 */
#include "platform/richtext/richtextlayout.h"

#include <QImage>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

// Word's default tab stops: every half inch.
constexpr double kDefaultTabDistance = 48;
// Space added above and below a cell's content, counted inside the cell's height.
constexpr double kCellVerticalPadding = 1;
// Smallest left and right padding a cell gets, whatever its row asks for.
constexpr double kMinimumCellPadding = 2;
// Tables nested deeper than this are skipped, which bounds the recursion of layoutBody through
// cell bodies.
constexpr int kMaxDepth = 16;

// Text is measured as on a 96 per inch device, so that point sizes give the
// pixels of the report's units on every machine.
QPaintDevice* measuringDevice()
{
    // 3780 dots per metre comes to 96 per inch once rounded, so point sizes turn into report
    // pixels; the image is made once and shared by every layout.
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        return image;
    }();
    return &device;
}

// Red sits in the low byte: 0x00336699 gives red 0x99, green 0x66 and blue 0x33. The top byte is
// dropped, so callers test for RichTextNoColor first, which would otherwise come out as white.
QColor toQColor(quint32 color)
{
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
        static_cast<int>((color >> 16) & 0xFF));
}

// Anything other than Right, Center or Justify, including Left, lays out left.
Qt::Alignment toQtAlignment(RichParagraphStyle::Alignment alignment)
{
    switch (alignment) {
    case RichParagraphStyle::Alignment::Right: return Qt::AlignRight;
    case RichParagraphStyle::Alignment::Center: return Qt::AlignHCenter;
    case RichParagraphStyle::Alignment::Justify: return Qt::AlignJustify;
    default: return Qt::AlignLeft;
    }
}

// One item's share of a segment's joined text: the item's number and the half-open character range
// from start to end.
struct ItemRange
{
    int itemNo;
    int start;
    int end;
};

} // namespace

// Paint-side state of one body layout, filled by layoutBody and read by drawBody and cell().
struct RichTextBodyLayout::Private
{
    struct Text
    {
        // Owns the Qt layout of one text segment; its lines already carry positions within the
        // body, so the offset stays zero.
        std::unique_ptr<QTextLayout> layout;
        QPointF offset;
    };
    struct Paragraph
    {
        // Spans from the paragraph's left indent to its right edge and covers its space before and
        // after; backgrounds and borders are drawn on it.
        QRectF box;
        // Points into the document's style sheet.
        const RichParagraphStyle* style = nullptr;
    };
    struct Picture
    {
        // Points into the document's items.
        const RichTextItem* item = nullptr;
        QRectF rect;
    };
    struct Cell
    {
        const RichTextTableCell* cell = nullptr;
        RichTextCellLayout layout;
        // Where the cell's body starts inside the cell, after padding and vertical alignment.
        QPointF contentOffset;
    };
    struct Table
    {
        // Index of the table item in its body; the key that cell() looks up.
        int itemNo = -1;
        QPointF position;
        int columns = 0;
        std::vector<Cell> cells; // row by row, columns each
    };
    std::vector<Text> texts;
    std::vector<Paragraph> paragraphs;
    std::vector<Picture> pictures;
    std::vector<Table> tables;
};

RichTextBodyLayout::RichTextBodyLayout() : d(std::make_unique<Private>()) {}
RichTextBodyLayout::~RichTextBodyLayout() = default;
RichTextBodyLayout::RichTextBodyLayout(RichTextBodyLayout&&) noexcept = default;
RichTextBodyLayout& RichTextBodyLayout::operator=(RichTextBodyLayout&&) noexcept = default;

// Uses the first laid table with this item number and indexes its row-major grid; a row past the
// last gives an index past the end, and a covered cell has no cell pointer, so both return none.
const RichTextCellLayout* RichTextBodyLayout::cell(int itemNo, int row, int column) const
{
    for (const Private::Table& table : d->tables) {
        if (table.itemNo != itemNo || column < 0 || column >= table.columns || row < 0)
            continue;
        const size_t index = static_cast<size_t>(row) * static_cast<size_t>(table.columns) + static_cast<size_t>(column);
        if (index >= table.cells.size() || !table.cells[index].cell)
            return nullptr;
        return &table.cells[index].layout;
    }
    return nullptr;
}

const RichTextDrawItem* RichTextBodyLayout::drawItemOf(int itemNo) const
{
    // Linear search; a text run split over lines has several draw items, and the first in reading
    // order is returned.
    for (const RichTextDrawItem& item : m_drawItems)
        if (item.ItemNo == itemNo)
            return &item;
    return nullptr;
}

RichTextLayout::RichTextLayout(const RichTextDocument& document, FontResolver fonts)
    : m_document(document), m_fonts(std::move(fonts))
{
}

RichTextLayout::~RichTextLayout() = default;

QFont RichTextLayout::font(const RichTextStyle& style) const
{
    // The resolver's family and other settings are kept, but size and the four style flags are
    // always set from the style afterwards.
    QFont font = m_fonts ? m_fonts(style) : QFont(style.fontName);
    font.setHintingPreference(QFont::PreferNoHinting);
    // Sizes outside 1 to 1638 points are clamped into that range.
    font.setPointSizeF(std::clamp(style.size, 1.0, 1638.0));
    font.setBold(style.style & RichTextStyle::Bold);
    font.setItalic(style.style & RichTextStyle::Italic);
    font.setUnderline(style.style & RichTextStyle::Underline);
    font.setStrikeOut(style.style & RichTextStyle::StrikeOut);
    return font;
}

void RichTextLayout::format(double width, Wrap wrap)
{
    m_wrap = wrap;
    // A fresh layout drops every draw item and Qt layout of the previous format.
    m_body = RichTextBodyLayout();
    // A width that is NaN, infinite or at most 1 becomes 1, so every line still gets a positive
    // width.
    layoutBody(m_document.body, std::isfinite(width) && width > 1 ? width : 1, m_body, 0);
}

void RichTextLayout::layoutBody(const RichTextBody& body, double width, RichTextBodyLayout& out, int depth) const
{
    using Private = RichTextBodyLayout::Private;
    Private* p = out.d.get();
    // y is the running top of the next paragraph or table; right tracks the widest content for
    // contentWidth.
    double y = 0;
    double right = 0;
    const auto& items = body.items;
    const int count = static_cast<int>(items.size());
    int i = 0;
    while (i < count) {
        const RichTextItem& first = items[static_cast<size_t>(i)];
        if (first.kind == RichTextItem::Kind::Table) {
            // A table without data, or at kMaxDepth, is skipped: it gets no draw item and takes no
            // height.
            if (first.table && depth < kMaxDepth) {
                const RichTextTable& table = *first.table;
                Private::Table laid;
                laid.itemNo = i;
                laid.columns = table.columnCount();
                std::vector<double> edges = table.columnEdges;
                // Edges that do not match the column count are replaced by equal columns over the
                // width: width 300 with 3 columns gives 0, 100, 200, 300.
                if (static_cast<int>(edges.size()) != laid.columns + 1) {
                    edges.clear();
                    for (int c = 0; c <= laid.columns; ++c)
                        edges.push_back(c * width / std::max(1, laid.columns));
                }
                // A grid starting left of the paragraph edge is moved right to 0; cell lefts below
                // come to each edge minus the grid's first edge.
                const double tableLeft = std::max(0.0, edges.front());
                const double shift = tableLeft - edges.front();
                const int rows = table.rowCount();
                laid.cells.resize(static_cast<size_t>(rows) * static_cast<size_t>(laid.columns));
                std::vector<double> rowHeights(static_cast<size_t>(rows), 0);
                // Lay the cells out by their widths; rows take their tallest
                // single-row cell.
                for (int r = 0; r < rows; ++r) {
                    const RichTextTableRow& row = table.rows[static_cast<size_t>(r)];
                    double height = row.minHeight > 0 ? row.minHeight : 0;
                    for (int c = 0; c < laid.columns; ++c) {
                        const RichTextTableCell* cell = table.Cells(r, c);
                        if (!cell)
                            continue;
                        Private::Cell& entry = laid.cells[static_cast<size_t>(r * laid.columns + c)];
                        entry.cell = cell;
                        // The edge after the cell's span, clipped to the grid: column 1 with span
                        // 5 in 3 columns gives edge 3.
                        const int last = std::clamp(c + std::max(1, cell->columnSpan), c + 1, laid.columns);
                        entry.layout.Left = edges[static_cast<size_t>(c)] + shift - tableLeft;
                        entry.layout.Width = std::max(1.0, edges[static_cast<size_t>(last)] - edges[static_cast<size_t>(c)]);
                        const double padding = std::max(kMinimumCellPadding, row.cellPadding);
                        entry.layout.body = std::make_unique<RichTextBodyLayout>();
                        // The cell body is laid out at the cell width less both paddings, one
                        // nesting level deeper.
                        layoutBody(cell->body, std::max(1.0, entry.layout.Width - 2 * padding), *entry.layout.body,
                            depth + 1);
                        entry.contentOffset = QPointF(padding, kCellVerticalPadding);
                        // Cells spanning rows are left out here and handled once all single-row
                        // heights are known.
                        if (cell->rowSpan <= 1)
                            height = std::max(height, entry.layout.body->height() + 2 * kCellVerticalPadding);
                    }
                    // A negative minimum sets the row's height exactly, even when content is
                    // taller.
                    if (row.minHeight < 0)
                        height = -row.minHeight;
                    rowHeights[static_cast<size_t>(r)] = std::max(height, 1.0);
                }
                // Cells over several rows make their last row taller when
                // their content needs it.
                for (int r = 0; r < rows; ++r) {
                    for (int c = 0; c < laid.columns; ++c) {
                        const Private::Cell& entry = laid.cells[static_cast<size_t>(r * laid.columns + c)];
                        if (!entry.cell || entry.cell->rowSpan <= 1)
                            continue;
                        // Only the last spanned row grows: rows of 20 and 20 under a two-row cell
                        // needing 60 become 20 and 40. Spans past the table's end stop at its last
                        // row.
                        const int last = std::min(rows - 1, r + entry.cell->rowSpan - 1);
                        double spanned = 0;
                        for (int k = r; k <= last; ++k)
                            spanned += rowHeights[static_cast<size_t>(k)];
                        const double needed = entry.layout.body->height() + 2 * kCellVerticalPadding;
                        if (needed > spanned)
                            rowHeights[static_cast<size_t>(last)] += needed - spanned;
                    }
                }
                // top ends as the table's total height.
                double top = 0;
                std::vector<double> rowTops;
                for (int r = 0; r < rows; ++r) {
                    rowTops.push_back(top);
                    top += rowHeights[static_cast<size_t>(r)];
                }
                for (int r = 0; r < rows; ++r) {
                    for (int c = 0; c < laid.columns; ++c) {
                        Private::Cell& entry = laid.cells[static_cast<size_t>(r * laid.columns + c)];
                        if (!entry.cell)
                            continue;
                        // A cell's height runs from its own row's top to the bottom of its last
                        // spanned row.
                        const int last = std::min(rows - 1, r + std::max(1, entry.cell->rowSpan) - 1);
                        entry.layout.Top = rowTops[static_cast<size_t>(r)];
                        entry.layout.Height = rowTops[static_cast<size_t>(last)] + rowHeights[static_cast<size_t>(last)]
                            - entry.layout.Top;
                        // Free height after content and vertical padding; when it is negative the
                        // content stays at the top.
                        const double room = entry.layout.Height - entry.layout.body->height() - 2 * kCellVerticalPadding;
                        using VA = RichTextTableCell::VerticalAlignment;
                        if (entry.cell->verticalAlignment == VA::Middle)
                            entry.contentOffset.ry() += std::max(0.0, room / 2);
                        else if (entry.cell->verticalAlignment == VA::Bottom)
                            entry.contentOffset.ry() += std::max(0.0, room);
                        // The cell's items are told from the cell's corner;
                        // drawing adds the same offset.
                        for (RichTextDrawItem& item : entry.layout.body->m_drawItems) {
                            item.Left += entry.contentOffset.x();
                            item.Top += entry.contentOffset.y();
                        }
                    }
                }
                // Width of the whole grid, whatever the shift; the table's draw item takes top as
                // its height.
                const double tableWidth = edges.back() - edges.front();
                laid.position = QPointF(tableLeft, y);
                out.m_drawItems.push_back({i, tableLeft, y, tableWidth, top});
                right = std::max(right, tableLeft + tableWidth);
                y += top;
                p->tables.push_back(std::move(laid));
            }
            ++i;
            continue;
        }

        // One paragraph: up to the next item that starts one, or a table.
        int end = i + 1;
        // A paragraph ends at the next item that starts one, or at a table, so tables always stand
        // between paragraphs.
        while (end < count && !items[static_cast<size_t>(end)].startsParagraph()
               && items[static_cast<size_t>(end)].kind != RichTextItem::Kind::Table)
            ++end;
        // The first item's paragraph style governs the whole paragraph.
        const RichParagraphStyle& para = m_document.styles.paragraphStyleOf(first);
        const double paragraphTop = y;
        y += para.spaceBefore;
        const double left = std::max(0.0, para.leftIndent);
        // Negative indents count as 0, and rightEdge stays at least 1 pixel right of left.
        const double rightEdge = std::max(left + 1, width - std::max(0.0, para.rightIndent));

        int k = i;
        while (k < end) {
            const RichTextItem& item = items[static_cast<size_t>(k)];
            if (item.kind == RichTextItem::Kind::Picture) {
                // A picture stands on a line of its own, placed as the
                // paragraph aligns.
                const double w = item.width;
                // Justify places a picture like Left; pictures keep their own size and are never
                // wrapped or scaled.
                double x = left;
                if (para.alignment == RichParagraphStyle::Alignment::Right)
                    x = std::max(left, rightEdge - w);
                else if (para.alignment == RichParagraphStyle::Alignment::Center)
                    x = std::max(left, left + (rightEdge - left - w) / 2);
                out.m_drawItems.push_back({k, x, y, w, item.height});
                p->pictures.push_back({&item, QRectF(x, y, w, item.height)});
                right = std::max(right, x + w);
                y += item.height;
                ++k;
                continue;
            }
            // A run of text items up to the next picture.
            int segmentEnd = k;
            QString text;
            std::vector<ItemRange> ranges;
            QList<QTextLayout::FormatRange> formats;
            while (segmentEnd < end && items[static_cast<size_t>(segmentEnd)].kind != RichTextItem::Kind::Picture) {
                const RichTextItem& piece = items[static_cast<size_t>(segmentEnd)];
                // A break on the segment's first item adds nothing, as the segment already starts
                // on a new line.
                if (piece.BR && segmentEnd != k)
                    text += QChar(QChar::LineSeparator);
                const int start = static_cast<int>(text.size());
                switch (piece.kind) {
                case RichTextItem::Kind::Text: text += piece.text; break;
                case RichTextItem::Kind::Tab: text += QLatin1Char('\t'); break;
                case RichTextItem::Kind::Marker: text += piece.text; break;
                default: break;
                }
                // Line separators inside a run break its line, as in the source.
                for (int c = start; c < text.size(); ++c)
                    if (text[c] == u'\r' || text[c] == u'\n')
                        text[c] = QChar(QChar::LineSeparator);
                // The range is recorded before a marker's trailing tab is added, so that tab
                // belongs to no item.
                ranges.push_back({segmentEnd, start, static_cast<int>(text.size())});
                const RichTextStyle& style = m_document.styles.textStyleOf(piece);
                QTextLayout::FormatRange range;
                range.start = start;
                range.length = static_cast<int>(text.size()) - start;
                range.format.setFont(font(style));
                range.format.setForeground(toQColor(style.color));
                if (style.backColor != RichTextNoColor)
                    range.format.setBackground(toQColor(style.backColor));
                if (style.shift == RichTextStyle::VerticalShift::Superscript)
                    range.format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
                else if (style.shift == RichTextStyle::VerticalShift::Subscript)
                    range.format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
                // Empty items get no format but keep their range, so they still get a zero-width
                // draw item that holds their place.
                if (range.length > 0)
                    formats.append(range);
                // The tab after a marker moves the following text on to the next tab stop.
                if (piece.kind == RichTextItem::Kind::Marker)
                    text += QLatin1Char('\t');
                ++segmentEnd;
            }
            // The segment's first item gives the default font, used for text that no format
            // covers, such as a marker's tab.
            const RichTextStyle& baseStyle = m_document.styles.textStyleOf(items[static_cast<size_t>(k)]);
            auto layout = std::make_unique<QTextLayout>(text, font(baseStyle), measuringDevice());
            QTextOption option;
            option.setAlignment(toQtAlignment(para.alignment));
            option.setWrapMode(m_wrap == Wrap::Words ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
            QList<QTextOption::Tab> tabs;
            // With a hanging first line, a left tab at the left indent lets a marker's tab reach
            // the indent where later lines start.
            if (para.firstIndent < 0)
                tabs.append(QTextOption::Tab(left, QTextOption::LeftTab));
            for (const RichTextTab& tab : para.tabs) {
                QTextOption::TabType type = QTextOption::LeftTab;
                if (tab.kind == RichTextTab::Kind::Right) type = QTextOption::RightTab;
                else if (tab.kind == RichTextTab::Kind::Center) type = QTextOption::CenterTab;
                else if (tab.kind == RichTextTab::Kind::Decimal) type = QTextOption::DelimiterTab;
                // Decimal tabs align on '.'; the other kinds ignore the delimiter.
                tabs.append(QTextOption::Tab(tab.position, type, QLatin1Char('.')));
            }
            // Stops are sorted by position, as the document's list and the added indent stop may
            // come in any order.
            std::sort(tabs.begin(), tabs.end(), [](const QTextOption::Tab& a, const QTextOption::Tab& b) {
                return a.position < b.position;
            });
            option.setTabs(tabs);
            option.setTabStopDistance(kDefaultTabDistance);
            layout->setTextOption(option);
            layout->setFormats(formats);
            layout->setCacheEnabled(true);
            layout->beginLayout();
            // Only the segment that opens the paragraph gets the first-line indent; text after a
            // picture does not.
            bool firstLine = k == i;
            while (true) {
                QTextLine line = layout->createLine();
                if (!line.isValid())
                    break;
                line.setLeadingIncluded(true);
                // The indent is clamped at 0, so a hanging indent reaching past the left margin
                // starts at 0.
                const double indent = std::max(0.0, left + (firstLine ? para.firstIndent : 0));
                line.setLineWidth(std::max(1.0, rightEdge - indent));
                const double natural = line.height();
                // With a natural height of 15: lineHeight 20 gives 20, lineHeight -12 gives 12,
                // and lineMultiple 1.5 gives 22.5.
                double height = natural;
                if (para.lineHeight > 0)
                    height = std::max(natural, para.lineHeight);
                else if (para.lineHeight < 0)
                    height = -para.lineHeight;
                else if (para.lineMultiple > 0)
                    height = natural * para.lineMultiple;
                // Extra height goes above the text, pushing it down; a smaller exact height keeps
                // the text at y, and lines may overlap.
                line.setPosition(QPointF(indent, y + std::max(0.0, height - natural)));
                const int lineStart = line.textStart();
                const int lineEnd = lineStart + line.textLength();
                for (const ItemRange& range : ranges) {
                    const bool empty = range.start == range.end;
                    // An empty range belongs to the line whose span holds its position; at a
                    // line's end it goes to the next line unless the text ends there, so it is
                    // counted once.
                    if (empty ? (range.start < lineStart || range.start > lineEnd || (range.start == lineEnd && lineEnd < text.size()))
                              : (range.end <= lineStart || range.start >= lineEnd))
                        continue;
                    // A range over several lines gives one draw item per line, clipped to that
                    // line; cursor positions may run right to left, hence min and abs.
                    const int a = std::max(range.start, lineStart);
                    const int b = std::min(range.end, lineEnd);
                    const double x1 = line.cursorToX(a);
                    const double x2 = line.cursorToX(b);
                    out.m_drawItems.push_back({range.itemNo, std::min(x1, x2), y, std::abs(x2 - x1), height});
                }
                // Widest content is measured by each line's natural text, not its full line width.
                right = std::max(right, line.x() + line.naturalTextWidth());
                y += height;
                firstLine = false;
            }
            layout->endLayout();
            p->texts.push_back({std::move(layout), QPointF()});
            k = segmentEnd;
        }
        y += para.spaceAfter;
        // The box runs from the paragraph's top, before spaceBefore, down to after spaceAfter.
        p->paragraphs.push_back({QRectF(left, paragraphTop, rightEdge - left, y - paragraphTop), &para});
        i = end;
    }
    // Height includes the last paragraph's space after it.
    out.m_height = y;
    out.m_contentWidth = right;
}

void RichTextLayout::draw(QPainter& painter, const QPointF& origin, const PictureDrawer& drawPicture) const
{
    // Saving and restoring keeps the pens set while drawing borders from leaking to the caller.
    painter.save();
    drawBody(painter, m_body, origin, drawPicture);
    painter.restore();
}

void RichTextLayout::drawBody(QPainter& painter, const RichTextBodyLayout& layout, const QPointF& origin,
    const PictureDrawer& drawPicture) const
{
    const RichTextBodyLayout::Private* p = layout.d.get();
    // Paint order: paragraph backgrounds and borders first, then text over them, then pictures,
    // then tables, each cell with fill, content and borders.
    for (const auto& paragraph : p->paragraphs) {
        const RichParagraphStyle& style = *paragraph.style;
        const QRectF box = paragraph.box.translated(origin);
        if (style.background != RichTextNoColor)
            painter.fillRect(box, toQColor(style.background));
        if (style.borderSides) {
            painter.setPen(QPen(toQColor(style.borderColor), style.borderWidth));
            if (style.borderSides & RichParagraphStyle::TopSide) painter.drawLine(box.topLeft(), box.topRight());
            if (style.borderSides & RichParagraphStyle::BottomSide) painter.drawLine(box.bottomLeft(), box.bottomRight());
            if (style.borderSides & RichParagraphStyle::LeftSide) painter.drawLine(box.topLeft(), box.bottomLeft());
            if (style.borderSides & RichParagraphStyle::RightSide) painter.drawLine(box.topRight(), box.bottomRight());
        }
    }
    for (const auto& text : p->texts)
        text.layout->draw(&painter, origin + text.offset);
    // Without a drawer, pictures keep their laid-out space but draw nothing.
    if (drawPicture)
        for (const auto& picture : p->pictures)
            drawPicture(painter, picture.rect.translated(origin), *picture.item);
    for (const auto& table : p->tables) {
        const QPointF tableOrigin = origin + table.position;
        for (const auto& cell : table.cells) {
            if (!cell.cell)
                continue;
            // Cell rectangles are relative to the table's position, which is itself relative to
            // the body's origin.
            const QRectF box(tableOrigin.x() + cell.layout.Left, tableOrigin.y() + cell.layout.Top, cell.layout.Width,
                cell.layout.Height);
            if (cell.cell->Color != RichTextNoColor)
                painter.fillRect(box, toQColor(cell.cell->Color));
            // A nested body is drawn from the cell's corner plus contentOffset, matching the
            // offset added to its draw items in layoutBody.
            drawBody(painter, *cell.layout.body, box.topLeft() + cell.contentOffset, drawPicture);
            const int sides = cell.cell->VisibleBorders;
            if (sides) {
                painter.setPen(QPen(toQColor(cell.cell->BorderColor), cell.cell->borderWidth));
                if (sides & RichParagraphStyle::TopSide) painter.drawLine(box.topLeft(), box.topRight());
                if (sides & RichParagraphStyle::BottomSide) painter.drawLine(box.bottomLeft(), box.bottomRight());
                if (sides & RichParagraphStyle::LeftSide) painter.drawLine(box.topLeft(), box.bottomLeft());
                if (sides & RichParagraphStyle::RightSide) painter.drawLine(box.topRight(), box.bottomRight());
            }
        }
    }
}
