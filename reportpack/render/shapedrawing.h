#pragma once

class QPainter;
class QRectF;
class TfrxLineView;
class TfrxShapeView;

// A line view: from rect's top left corner to its bottom right one (a
// horizontal or vertical line has a height or width of 0), in the colour,
// width and style of the view's frame. fsDouble draws two lines of that width
// with a gap of the same width.
void drawLineView(QPainter& painter, const TfrxLineView& line, const QRectF& rect);

// A shape view: Shape 0 rectangle, 1 rounded rectangle, 2 ellipse, 3 triangle
// (apex at the top centre), 4 diamond, 5 diagonal from bottom left to top
// right, 6 diagonal from top left to bottom right; unknown values draw a
// rectangle. The inside is filled with Color in BrushStyle, the outline drawn
// in the frame's colour, width and style. A rounded rectangle's corners have
// a radius of the shorter side divided by Curve (by 4 while Curve is 0 or
// less), at most half the shorter side.
void drawShapeView(QPainter& painter, const TfrxShapeView& shape, const QRectF& rect);
