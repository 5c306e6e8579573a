#pragma once

class QPainter;
class QRectF;
class TfrxCheckBoxView;

// A check box view: the fill of Color in BrushStyle, the mark of CheckStyle
// (checked) or UncheckStyle (not checked) in CheckColor, and the frame. The
// mark sits in a square of the shorter side centred in rect, a fifth of the
// square in from its edges. Heavy marks (cross, check, plus, minus) are an
// eighth of the square wide, csLineCross and usLineCross a thin line.
void drawCheckBoxView(QPainter& painter, const TfrxCheckBoxView& checkBox, const QRectF& rect);
