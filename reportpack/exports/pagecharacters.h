#pragma once

#include "reportpack/exports/charactergrid.h"

#include <QList>
#include <QPointF>

#include <vector>

struct PlacedView;

// The rows of an ordinary page's texts on a character grid. Such a page is
// not laid out in character rows: its lines of objects stand some 18 to 20
// units apart, which a fixed grid of 17 turns into blank lines here and
// there. Each distinct top of an object starts a row instead, the row
// under the one before unless the gap between them holds more lines; inside
// an object rows step by the grid's height.
class TextRows
{
public:
    TextRows() = default;
    // The views' tops, from the printable area's corner at origin.
    TextRows(const QList<PlacedView>& views, const QPointF& origin);
    // The row of a position in report units from the printable area's corner.
    int rowOf(double y) const;

private:
    std::vector<double> m_tops;
    std::vector<int> m_rows;
};

// How the views of a page go onto a character grid.
struct PageCharacterOptions {
    CharacterGrid::Collision collision = CharacterGrid::Collision::ShiftRight;
    // Lines and the frames of dot-matrix texts drawn with box-drawing
    // characters, and printer commands kept for their rows; without it only
    // texts go onto the grid.
    bool printerMarks = false;
    // The rows of an ordinary page; none: the grid's own rows.
    const TextRows* rows = nullptr;
};

// Lays a view of a page onto grid: a text object's lines into the cells of
// its box (dot-matrix texts with their FontStyle as the cells' style), a
// horizontal or vertical line as strokes, a printer command as the prefix of
// its row. origin is the printable area's corner. Other views leave no mark.
void placeViewOnGrid(CharacterGrid& grid, const PlacedView& view, const QPointF& origin,
                     const PageCharacterOptions& options);
