#pragma once

#include <QByteArray>

#include <functional>

class QPainter;
class QRectF;
class TfrxView;

// The file image of a picture kept in a prepared report's picture cache, by
// the view's ImageIndex; empty when there is none.
using PictureSource = std::function<QByteArray(int imageIndex)>;

// Paints a view into rect, in painter units at 96 per inch: text objects,
// pictures, bar codes, check boxes, lines and shapes, each with its fill and
// frame; other views (subreports) draw nothing. A picture view draws its own
// picture, or the cached one of its ImageIndex through pictures when it
// holds none. Never throws; bad numbers draw nothing or a clipped part. The
// painter's state is kept.
void drawView(QPainter& painter, const TfrxView& view, const QRectF& rect, const PictureSource& pictures = {});
