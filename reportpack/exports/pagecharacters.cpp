/*
 * Lays placed report views onto a CharacterGrid for character-based exports. placeViewOnGrid sorts
 * views by type: texts go through placeMemo, printer commands become row prefixes through
 * commandBytes, and straight lines go through placeLine. Rows come from the grid's fixed height
 * or, when options.rows is set, from a TextRows built beforehand from all the page's views. That
 * TextRows must therefore exist before any view is placed. Columns always follow the grid's fixed
 * width.
 */
#include "reportpack/exports/pagecharacters.h"

#include "reportpack/exports/memolines.h"

#include "reportfile/memoview.h"
#include "reportfile/views.h"
#include "reportpack/render/pageviews.h"

#include <algorithm>
#include <cmath>

namespace {

// A printer command as report files write it: "#27#64" gives the bytes 27 and
// 64; other characters stand for themselves (their Latin-1 byte).
QByteArray commandBytes(const QString& command)
{
    QByteArray bytes;
    for (qsizetype at = 0; at < command.size(); ++at) {
        if (command[at] == u'#') {
            qsizetype end = at + 1;
            // At most three digits are read after a '#': "#2765" gives the byte of 276 cut to 8
            // bits (20), followed by the character '5'.
            while (end < command.size() && end - at <= 3 && command[end].isDigit())
                ++end;
            // A '#' with no digit after it falls through and is kept as the character itself.
            if (end > at + 1) {
                bytes.append(char(command.mid(at + 1, end - at - 1).toInt() & 0xFF));
                at = end - 1;
                continue;
            }
        }
        // Characters beyond Latin-1 likewise keep only their low byte.
        bytes.append(char(command[at].unicode() & 0xFF));
    }
    return bytes;
}

CharacterGrid::Alignment alignmentOf(int hAlign)
{
    switch (hAlign) {
    case TfrxCustomMemoView::haRight: return CharacterGrid::Alignment::Right;
    case TfrxCustomMemoView::haCenter: return CharacterGrid::Alignment::Center;
    default: return CharacterGrid::Alignment::Left;
    }
}

CharacterGrid::VerticalAlignment verticalAlignmentOf(int vAlign)
{
    switch (vAlign) {
    case TfrxCustomMemoView::vaBottom: return CharacterGrid::VerticalAlignment::Bottom;
    case TfrxCustomMemoView::vaCenter: return CharacterGrid::VerticalAlignment::Center;
    default: return CharacterGrid::VerticalAlignment::Top;
    }
}

int rowOf(double y, const PageCharacterOptions& options)
{
    return options.rows ? options.rows->rowOf(y) : CharacterGrid::rowOf(y);
}

void placeMemo(CharacterGrid& grid, const TfrxCustomMemoView& memo, const QRectF& box, const PageCharacterOptions& options)
{
    CharacterGrid::Text text;
    text.row = rowOf(box.top(), options);
    text.column = CharacterGrid::columnOf(box.left());
    // The bottom edge's row is where the next object starts, hence the minus one. The max keeps at
    // least one row for boxes thinner than a row: a box from row 2 to an edge at row 5 covers rows
    // 2 to 4, height 3.
    const int lastRow = std::max(text.row, rowOf(box.bottom(), options) - 1);
    const int lastColumn = std::max(text.column, CharacterGrid::columnOf(box.right()) - 1);
    text.width = lastColumn - text.column + 1;
    text.height = lastRow - text.row + 1;
    text.lines = memoLines(memo);
    text.alignment = alignmentOf(memo.HAlign);
    text.verticalAlignment = verticalAlignmentOf(memo.VAlign);
    text.wordWrap = memo.WordWrap;
    text.wordBreak = memo.WordBreak;
    const auto* dotMatrix = dynamic_cast<const TfrxDMPMemoView*>(&memo);
    if (dotMatrix) {
        text.style = unsigned(dotMatrix->FontStyle);
        text.truncate = dotMatrix->TruncOutboundText;
        // A printer cannot print past the box: what is cut goes on the next line.
        text.wordBreak = true;
    }
    // A dot-matrix frame takes the outer cells of its box, where there is
    // room for text inside it.
    if (dotMatrix && options.printerMarks && memo.Frame.Typ != 0) {
        const int typ = memo.Frame.Typ;
        // A frame needs three rows (or columns), so one is left for text between its two sides.
        // Smaller boxes get no frame strokes on that axis.
        const bool horizontalRoom = text.height >= 3;
        const bool verticalRoom = text.width >= 3;
        if (horizontalRoom && (typ & TfrxFrame::ftTop))
            grid.addHorizontalLine(text.row, text.column, lastColumn);
        if (horizontalRoom && (typ & TfrxFrame::ftBottom))
            grid.addHorizontalLine(lastRow, text.column, lastColumn);
        if (verticalRoom && (typ & TfrxFrame::ftLeft))
            grid.addVerticalLine(text.column, text.row, lastRow);
        if (verticalRoom && (typ & TfrxFrame::ftRight))
            grid.addVerticalLine(lastColumn, text.row, lastRow);
        // Either side of a pair makes the text give up both outer rows, one on each side.
        if (horizontalRoom && (typ & (TfrxFrame::ftTop | TfrxFrame::ftBottom))) {
            text.row += 1;
            text.height -= 2;
        }
        if (verticalRoom && (typ & (TfrxFrame::ftLeft | TfrxFrame::ftRight))) {
            text.column += 1;
            text.width -= 2;
        }
    }
    // A text with no lines is not placed, but frame strokes added above stay on the grid.
    if (!text.lines.isEmpty())
        grid.placeText(text, options.collision);
}

void placeLine(CharacterGrid& grid, const QRectF& box, const PageCharacterOptions& options)
{
    const int row = rowOf(box.top(), options);
    const int column = CharacterGrid::columnOf(box.left());
    // A line lies along the longer side of its box.
    if (box.width() >= box.height()) {
        // As for texts, the right edge's column belongs to what follows, and a line always covers
        // at least its first column.
        const int lastColumn = std::max(column, CharacterGrid::columnOf(box.right()) - 1);
        grid.addHorizontalLine(row, column, lastColumn);
    } else {
        const int lastRow = std::max(row, rowOf(box.bottom(), options) - 1);
        grid.addVerticalLine(column, row, lastRow);
    }
}

} // namespace

TextRows::TextRows(const QList<PlacedView>& views, const QPointF& origin)
{
    std::vector<double> tops;
    tops.reserve(std::size_t(views.size()));
    for (const PlacedView& view : views) {
        const double top = view.bounds.normalized().top() - origin.y();
        // Non-finite tops are dropped, and tops above the origin count as 0.
        if (std::isfinite(top))
            tops.push_back(std::max(0.0, top));
    }
    std::sort(tops.begin(), tops.end());
    // Tops closer than this are one row: objects lined up by eye.
    constexpr double tolerance = 2;
    for (const double top : tops) {
        // The distance is measured to the last kept top, not the previous one. So with tops 0, 1.5
        // and 3, the 1.5 joins row 0 while the 3 starts a new row.
        if (!m_tops.empty() && top - m_tops.back() <= tolerance)
            continue;
        // The first row counts grid rows from the origin. Each later one is the previous row plus
        // the gap measured in grid rows, but never less than one, so distinct tops never share a
        // row.
        const int row = m_tops.empty() ? CharacterGrid::rowOf(top)
                                       : m_rows.back() + std::max(1, CharacterGrid::rowOf(top - m_tops.back()));
        m_tops.push_back(top);
        m_rows.push_back(row);
    }
}

int TextRows::rowOf(double y) const
{
    if (m_tops.empty() || !std::isfinite(y))
        return CharacterGrid::rowOf(y);
    // Finds the last kept top no more than 2 units past y, the constructor's tolerance, so a
    // position just above a row's top still counts from that row.
    const auto after = std::upper_bound(m_tops.begin(), m_tops.end(), y + 2);
    // Above every kept top, rows are counted back up from the first one, and never go below row 0.
    if (after == m_tops.begin())
        return std::max(0, m_rows.front() - CharacterGrid::rowOf(m_tops.front() - y));
    const std::size_t index = std::size_t(after - m_tops.begin()) - 1;
    // Inside or below a kept top, rows step from that top's row by the grid's own height.
    return m_rows[index] + CharacterGrid::rowOf(y - m_tops[index]);
}

void placeViewOnGrid(CharacterGrid& grid, const PlacedView& view, const QPointF& origin,
                     const PageCharacterOptions& options)
{
    const QRectF box = view.bounds.normalized().translated(-origin);
    if (const auto* memo = dynamic_cast<const TfrxCustomMemoView*>(view.view)) {
        placeMemo(grid, *memo, box, options);
    } else if (const auto* command = dynamic_cast<const TfrxDMPCommand*>(view.view)) {
        // Commands and lines leave no mark unless printerMarks is set; diagonal lines leave none
        // at all.
        if (options.printerMarks)
            grid.addRowPrefix(rowOf(box.top(), options), commandBytes(command->Command));
    } else if (const auto* line = dynamic_cast<const TfrxLineView*>(view.view)) {
        if (options.printerMarks && !line->Diagonal)
            placeLine(grid, box, options);
    }
}
