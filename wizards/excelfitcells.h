#pragma once

class TfrxReportPage;

// Gives the text views of an imported page whose text runs past their
// edge (TagStr "r": to the right, "l": to the left) the room the sheet
// gives such text: up to the next view in that direction, or to the edge
// of the printable width. Two texts running into each other share the span
// between them in proportion to their lengths. Clears the marks it used; an
// "l" that met another view stays.
void fitCells(TfrxReportPage& Page);

// Report pixels per millimetre.
inline constexpr double kPixelsPerMillimetre = 3.77953;
