/*
 * Lays report text and frame lines onto rows of fixed-pitch cells and reads the rows back.
 * placeText wraps, truncates and aligns text, then writes it through put, which grows rows on
 * demand, clips at the grid's limits and turns control characters into blanks. Lines set only
 * stroke bits. shown() turns those bits into box-drawing characters when a row is read, and only
 * in cells that hold no text. Printer prefixes for each row are kept beside the cells.
 */
#include "reportpack/exports/charactergrid.h"

#include <algorithm>
#include <cmath>

namespace {

// A damaged page may place objects anywhere: positions beyond these are left
// out rather than filling memory with blank cells.
constexpr int maximumRows = 20000;
constexpr int maximumColumns = 2000;

// Rounds to the nearest cell and caps the result at maximum. Non-finite and non-positive positions
// give 0. For example x = 100 with cells 9.6 wide gives 10.4, which rounds to column 10.
int cellIndex(double position, double cell, int maximum)
{
    if (!std::isfinite(position) || position <= 0)
        return 0;
    return int(std::min<double>(std::lround(position / cell), maximum));
}

} // namespace

int CharacterGrid::rowOf(double y)
{
    return cellIndex(y, cellHeight, maximumRows);
}

int CharacterGrid::columnOf(double x)
{
    return cellIndex(x, cellWidth, maximumColumns);
}

void CharacterGrid::clear()
{
    m_rows.clear();
    m_prefixes.clear();
}

std::vector<CharacterGrid::Cell>& CharacterGrid::row(int index)
{
    if (index >= int(m_rows.size()))
        m_rows.resize(std::size_t(index) + 1);
    return m_rows[std::size_t(index)];
}

bool CharacterGrid::isFree(int rowIndex, int column, int length) const
{
    // A row beyond the grid, and cells beyond a stored row, count as free. The range is clipped so
    // that it starts at column 0.
    if (rowIndex >= int(m_rows.size()))
        return true;
    const std::vector<Cell>& cells = m_rows[std::size_t(rowIndex)];
    for (int at = std::max(0, column); at < std::min(column + length, int(cells.size())); ++at) {
        if (cells[std::size_t(at)].character != u' ')
            return false;
    }
    return true;
}

void CharacterGrid::put(int rowIndex, int column, QStringView text, unsigned style)
{
    if (rowIndex < 0 || rowIndex >= maximumRows || column >= maximumColumns)
        return;
    // Text is clipped at the grid's right limit: 10 characters placed at column 1995 keep only 5.
    const int length = std::min(int(text.size()), maximumColumns - column);
    std::vector<Cell>& cells = row(rowIndex);
    if (int(cells.size()) < column + length)
        cells.resize(std::size_t(column + length));
    for (int at = 0; at < length; ++at) {
        Cell& cell = cells[std::size_t(column + at)];
        const QChar character = text[at];
        // Control characters would drive the printer or the viewer.
        cell.character = character.unicode() < 0x20 || character.unicode() == 0x7F ? u' ' : character.unicode();
        cell.style = style;
    }
}

QStringList wrapLines(const QStringList& lines, int width, LongWords longWords)
{
    width = std::max(1, width);
    QStringList wrapped;
    for (const QString& line : lines) {
        QStringView rest(line);
        if (rest.isEmpty())
            wrapped.append(QString());
        while (!rest.isEmpty()) {
            if (rest.size() <= width) {
                wrapped.append(rest.toString());
                break;
            }
            // Searching width + 1 characters lets a blank just past the line's end serve as the
            // cut. For width 5, "hello world" cuts at index 5 and gives "hello" and "world". A
            // blank at index 0 gives cut 0, which counts as no cut.
            qsizetype cut = rest.left(width + 1).lastIndexOf(u' ');
            if (cut <= 0 && longWords == LongWords::Cut) {
                wrapped.append(rest.left(width).toString());
                rest = rest.mid(width);
                continue;
            }
            if (cut <= 0) {
                // The word runs on to the next blank, past the line's end.
                cut = rest.indexOf(u' ');
                if (cut < 0) {
                    wrapped.append(rest.toString());
                    break;
                }
            }
            wrapped.append(rest.left(cut).toString());
            // Only the one blank at the cut is dropped; any further blanks start the next line.
            rest = rest.mid(cut + 1);
        }
    }
    return wrapped;
}

void CharacterGrid::placeText(const Text& text, Collision collision)
{
    const int width = std::max(1, text.width);
    const int height = std::max(1, text.height);
    // Wrapping happens before truncation, so truncate keeps the first height wrapped lines, not
    // the first height paragraphs.
    QStringList lines = text.wordWrap ? wrapLines(text.lines, width, text.wordBreak ? LongWords::Cut : LongWords::KeepWhole)
                                      : text.lines;
    if (text.truncate && lines.size() > height)
        lines = lines.mid(0, height);
    int top = text.row;
    // Leftover rows move the block down for bottom or centre alignment. When the lines overflow
    // the box, spare is negative and the text starts at its own row.
    const int spare = height - int(lines.size());
    if (spare > 0 && text.verticalAlignment == VerticalAlignment::Bottom)
        top += spare;
    else if (spare > 0 && text.verticalAlignment == VerticalAlignment::Center)
        top += spare / 2;
    for (int index = 0; index < lines.size(); ++index) {
        QString line = lines[index];
        if (text.truncate && line.size() > width)
            line.truncate(width);
        int column = text.column;
        // Horizontal alignment works line by line: a 3-character line in a 10-cell box moves right
        // by 7, or by 3 when centred.
        const int room = width - int(line.size());
        if (room > 0 && text.alignment == Alignment::Right)
            column += room;
        else if (room > 0 && text.alignment == Alignment::Center)
            column += room / 2;
        const int rowIndex = top + index;
        // The check covers one cell before the line and one after it, so text of length 3 at
        // column 5 needs columns 4 to 8 free. Past the grid's right limit, put drops the line.
        if (collision == Collision::ShiftRight) {
            // A blank between the text that is there and the new one, so
            // that two values never run together into one.
            while (column < maximumColumns && !isFree(rowIndex, column - 1, int(line.size()) + 2))
                ++column;
        }
        put(rowIndex, column, line, text.style);
    }
}

void CharacterGrid::addHorizontalLine(int rowIndex, int column, int lastColumn)
{
    if (rowIndex >= maximumRows)
        return;
    lastColumn = std::min(lastColumn, maximumColumns - 1);
    if (lastColumn < column)
        return;
    std::vector<Cell>& cells = row(rowIndex);
    if (int(cells.size()) <= lastColumn)
        cells.resize(std::size_t(lastColumn) + 1);
    for (int at = column; at <= lastColumn; ++at) {
        unsigned char strokes = 0;
        // Each cell gets strokes toward its neighbours on the line: the first cell gets only
        // Right, the last only Left, and inner cells both. A one-cell line gets both. Strokes are
        // ORed in, so crossing lines join.
        if (at > column || column == lastColumn)
            strokes |= Left;
        if (at < lastColumn || column == lastColumn)
            strokes |= Right;
        cells[std::size_t(at)].strokes |= strokes;
    }
}

void CharacterGrid::addVerticalLine(int column, int rowIndex, int lastRow)
{
    if (column >= maximumColumns)
        return;
    lastRow = std::min(lastRow, maximumRows - 1);
    for (int at = rowIndex; at <= lastRow; ++at) {
        std::vector<Cell>& cells = row(at);
        if (int(cells.size()) <= column)
            cells.resize(std::size_t(column) + 1);
        unsigned char strokes = 0;
        // As with horizontal lines, the end cells get one stroke and inner cells two; a one-row
        // line gets both Up and Down.
        if (at > rowIndex || rowIndex == lastRow)
            strokes |= Up;
        if (at < lastRow || rowIndex == lastRow)
            strokes |= Down;
        cells[std::size_t(column)].strokes |= strokes;
    }
}

void CharacterGrid::addRowPrefix(int rowIndex, const QByteArray& bytes)
{
    if (rowIndex < 0 || rowIndex >= maximumRows)
        return;
    // Touching the row makes rowCount include rows that carry only printer commands.
    row(rowIndex);
    if (int(m_prefixes.size()) <= rowIndex)
        m_prefixes.resize(std::size_t(rowIndex) + 1);
    m_prefixes[std::size_t(rowIndex)] += bytes;
}

const QByteArray& CharacterGrid::rowPrefix(int rowIndex) const
{
    static const QByteArray none;
    return rowIndex >= 0 && rowIndex < int(m_prefixes.size()) ? m_prefixes[std::size_t(rowIndex)] : none;
}

QChar CharacterGrid::shown(const Cell& cell)
{
    // Text takes priority over strokes: a cell that holds a character shows it even where lines
    // cross.
    if (cell.character != u' ' || cell.strokes == 0)
        return QChar(cell.character);
    // Indexed by the strokes: up, down, left, right.
    static const char16_t boxes[16] = {
        u' ',    u'\x2502', u'\x2502', u'\x2502', // -, U, D, UD
        u'\x2500', u'\x2518', u'\x2510', u'\x2524', // L, UL, DL, UDL
        u'\x2500', u'\x2514', u'\x250C', u'\x251C', // R, UR, DR, UDR
        u'\x2500', u'\x2534', u'\x252C', u'\x253C', // LR, ULR, DLR, UDLR
    };
    // A cell with Down and Right (0x2 | 0x8 = 10) takes entry 10, the one labelled DR.
    return QChar(boxes[cell.strokes & 0xF]);
}

std::vector<CharacterGrid::Cell> CharacterGrid::rowCells(int rowIndex, unsigned baseStyle) const
{
    if (rowIndex < 0 || rowIndex >= int(m_rows.size()))
        return {};
    std::vector<Cell> cells = m_rows[std::size_t(rowIndex)];
    // Trimming stops at the first cell that is either visible or in a style other than baseStyle.
    while (!cells.empty() && shown(cells.back()) == u' ' && cells.back().style == baseStyle)
        cells.pop_back();
    return cells;
}

QString CharacterGrid::rowText(int rowIndex) const
{
    const std::vector<Cell> cells = rowCells(rowIndex);
    QString text;
    text.reserve(qsizetype(cells.size()));
    for (const Cell& cell : cells)
        text.append(shown(cell));
    // rowCells keeps blanks that carry a style, but plain text has no styles, so those blanks are
    // trimmed here too.
    while (text.endsWith(u' '))
        text.chop(1);
    return text;
}
