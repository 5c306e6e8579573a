/*
 * Keeps the styles of a rich text document and the items and tables that refer to them. Styles are
 * stored once each, and items hold their index in the style sheet. Item deletion and table row
 * deletion clamp their ranges and repair what the removed part leaves behind: the paragraph start
 * of the next item, and the row spans of table cells.
 */
#include "platform/richtext/richtextdocument.h"

#include <algorithm>

// Returns the index of an equal style already stored, else appends the style and returns its new
// index, so equal styles always share one index.
int RichTextStyleSheet::addTextStyle(const RichTextStyle& style)
{
    // Documents use a handful of styles; a linear search from the newest
    // finds the usual repeat at once.
    for (size_t i = textStyles.size(); i-- > 0;)
        if (textStyles[i] == style)
            return static_cast<int>(i);
    textStyles.push_back(style);
    return static_cast<int>(textStyles.size() - 1);
}

int RichTextStyleSheet::addParagraphStyle(const RichParagraphStyle& style)
{
    for (size_t i = paragraphStyles.size(); i-- > 0;)
        if (paragraphStyles[i] == style)
            return static_cast<int>(i);
    paragraphStyles.push_back(style);
    return static_cast<int>(paragraphStyles.size() - 1);
}

const RichTextStyle& RichTextStyleSheet::textStyleOf(const RichTextItem& item) const
{
    // A negative index becomes a huge size_t and so also falls back to the first style; the sheet
    // must hold at least one style.
    const size_t index = static_cast<size_t>(item.textStyle);
    return index < textStyles.size() ? textStyles[index] : textStyles.front();
}

const RichParagraphStyle& RichTextStyleSheet::paragraphStyleOf(const RichTextItem& item) const
{
    const size_t index = static_cast<size_t>(item.paragraphStyle);
    return index < paragraphStyles.size() ? paragraphStyles[index] : paragraphStyles.front();
}

// Text and Marker items give their text, a Tab gives "\t", and any other kind or an index out of
// range gives an empty string.
QString RichTextBody::itemText(int index) const
{
    if (index < 0 || index >= static_cast<int>(items.size()))
        return {};
    const RichTextItem& item = items[static_cast<size_t>(index)];
    switch (item.kind) {
    case RichTextItem::Kind::Text:
    case RichTextItem::Kind::Marker:
        return item.text;
    case RichTextItem::Kind::Tab:
        return QStringLiteral("\t");
    default:
        return {};
    }
}

void RichTextBody::deleteItems(int first, int count)
{
    const int size = static_cast<int>(items.size());
    first = std::clamp(first, 0, size);
    // For example, with 5 items, first 3 and count 10 give count 2, which removes items 3 and 4.
    count = std::clamp(count, 0, size - first);
    if (count == 0)
        return;
    const bool startedParagraph = items[static_cast<size_t>(first)].startsParagraph();
    items.erase(items.begin() + first, items.begin() + first + count);
    // When the removed run began at an item that starts a paragraph, the item moving into its
    // place has its SameAsPrev and BR flags cleared.
    if (startedParagraph && first < static_cast<int>(items.size())) {
        RichTextItem& next = items[static_cast<size_t>(first)];
        next.SameAsPrev = false;
        next.BR = false;
    }
}

int RichTextTable::columnCount() const
{
    // Rows may differ in length; the longest row decides the count.
    size_t count = 0;
    for (const RichTextTableRow& row : rows)
        count = std::max(count, row.cells.size());
    return static_cast<int>(count);
}

RichTextTableCell* RichTextTable::Cells(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0)
        return nullptr;
    const RichTextTableRow& r = rows[static_cast<size_t>(row)];
    if (column >= static_cast<int>(r.cells.size()))
        return nullptr;
    // A slot can hold no cell, so nullptr is also returned inside the table.
    return r.cells[static_cast<size_t>(column)].get();
}

void RichTextTable::DeleteRows(int first, int count)
{
    first = std::clamp(first, 0, rowCount());
    count = std::clamp(count, 0, rowCount() - first);
    if (count == 0)
        return;
    const int last = first + count; // exclusive
    // A cell above the removed rows loses as many rows of span as it shares with them. For
    // example, a cell in row 1 with rowSpan 4 covers rows 1 to 4; deleting rows 2 and 3 (last 4)
    // takes min(5, 4) - 2 = 2, which leaves rowSpan 2.
    for (int r = 0; r < first; ++r) {
        for (auto& cell : rows[static_cast<size_t>(r)].cells) {
            if (!cell || r + cell->rowSpan <= first)
                continue;
            const int end = r + cell->rowSpan; // exclusive
            cell->rowSpan -= std::min(end, last) - first;
        }
    }
    // A cell of a removed row that spanned below the removed rows hands its
    // content to the first row that stays.
    for (int r = first; r < last; ++r) {
        auto& cells = rows[static_cast<size_t>(r)].cells;
        for (size_t c = 0; c < cells.size(); ++c) {
            auto& cell = cells[c];
            // The cell moves only when its span reaches past the removed rows and a row stays
            // below them. For example, a cell in row 3 with rowSpan 3 and last 4 gets rowSpan 3 +
            // 3 - 4 = 2.
            if (!cell || r + cell->rowSpan <= last || last >= rowCount())
                continue;
            auto& below = rows[static_cast<size_t>(last)].cells;
            // If that column of the row below already holds a cell, or the row has no such column,
            // the cell is removed with its row.
            if (c < below.size() && !below[c]) {
                cell->rowSpan = r + cell->rowSpan - last;
                below[c] = std::move(cell);
            }
        }
    }
    rows.erase(rows.begin() + first, rows.begin() + last);
}
