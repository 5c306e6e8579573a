#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// A page as fixed-pitch character cells, as a dot-matrix printer or a text
// viewer shows it: rows of cells each holding a character, the printer
// styles it is printed in, and the box-drawing strokes that meet in it.
// Report units map onto cells of cellWidth by cellHeight (10 characters per
// inch, 6 lines per inch at 96 units per inch, near enough: a 12-point
// fixed-pitch font fills a cell).
class CharacterGrid
{
public:
    static constexpr double cellWidth = 9.6;
    static constexpr double cellHeight = 17;

    // Strokes of a cell's box-drawing character.
    enum Stroke : unsigned char { Up = 0x1, Down = 0x2, Left = 0x4, Right = 0x8 };
    // What to do when text falls on cells that hold text already.
    enum class Collision {
        Overwrite,  // the later text wins (a dot-matrix page is laid out on the grid)
        ShiftRight, // the later text moves right, a blank after what is there
    };
    enum class Alignment { Left, Right, Center };
    enum class VerticalAlignment { Top, Bottom, Center };

    // Text laid into the cells of a box.
    struct Text {
        int row = 0;
        int column = 0;
        int width = 1;  // cells
        int height = 1; // rows
        QStringList lines; // paragraphs; empty ones stay as empty lines
        Alignment alignment = Alignment::Left;
        VerticalAlignment verticalAlignment = VerticalAlignment::Top;
        bool wordWrap = true;   // lines longer than width wrap at blanks
        bool wordBreak = false; // a word longer than width is cut; else it stays whole and overflows
        bool truncate = false; // lines beyond the box's width and rows beyond its height are dropped
        unsigned style = 0;
    };

    struct Cell {
        char16_t character = u' ';
        unsigned char strokes = 0;
        unsigned style = 0;
    };

    // The row and column of a position in report units (from the printable
    // area's corner); negative positions go to 0.
    static int rowOf(double y);
    static int columnOf(double x);

    void clear();
    void placeText(const Text& text, Collision collision);
    // A horizontal stroke through the cells of row from column to lastColumn,
    // a vertical one through the rows of column.
    void addHorizontalLine(int row, int column, int lastColumn);
    void addVerticalLine(int column, int row, int lastRow);
    // Bytes to send before the row is printed (printer commands).
    void addRowPrefix(int row, const QByteArray& bytes);

    int rowCount() const { return int(m_rows.size()); }
    // The cells of a row without its trailing blanks (a blank that carries a
    // style other than baseStyle is kept, as it prints an underline).
    std::vector<Cell> rowCells(int row, unsigned baseStyle = 0) const;
    const QByteArray& rowPrefix(int row) const;
    // A row as text: strokes drawn with box-drawing characters, trailing
    // blanks dropped.
    QString rowText(int row) const;
    // The character a cell shows: its text, or the box-drawing character of
    // its strokes, or a blank.
    static QChar shown(const Cell& cell);

private:
    std::vector<Cell>& row(int index);
    bool isFree(int rowIndex, int column, int length) const;
    void put(int rowIndex, int column, QStringView text, unsigned style);

    std::vector<std::vector<Cell>> m_rows;
    std::vector<QByteArray> m_prefixes;
};

// How wrapLines() treats a word longer than a line.
enum class LongWords { KeepWhole, Cut };

// The lines of text broken to width characters at the last blank that fits;
// a word longer than a line stays whole or is cut. Empty lines stay.
QStringList wrapLines(const QStringList& lines, int width, LongWords longWords);
