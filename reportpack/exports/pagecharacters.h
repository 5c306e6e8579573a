#pragma once

#include "reportpack/exports/charactergrid.h"

#include <QPointF>

struct PlacedView;

// How the views of a page go onto a character grid.
struct PageCharacterOptions {
    CharacterGrid::Collision collision = CharacterGrid::Collision::ShiftRight;
    // Lines and the frames of dot-matrix texts drawn with box-drawing
    // characters, and printer commands kept for their rows; without it only
    // texts go onto the grid.
    bool printerMarks = false;
};

// Lays a view of a page onto grid: a text object's lines into the cells of
// its box (dot-matrix texts with their FontStyle as the cells' style), a
// horizontal or vertical line as strokes, a printer command as the prefix of
// its row. origin is the printable area's corner. Other views leave no mark.
void placeViewOnGrid(CharacterGrid& grid, const PlacedView& view, const QPointF& origin,
                     const PageCharacterOptions& options);
