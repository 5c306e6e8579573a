#pragma once

#include "reportpack/render/viewdrawing.h"

#include <QByteArray>
#include <QRectF>
#include <QSizeF>

class TfrxView;

// The look of a view as a PNG image, size report units at scale pixels per
// unit (the image says 96 times scale dots per inch, so readers size it as
// it stands); empty when the view is too large for an image or has no area.
QByteArray viewPicture(const TfrxView& view, const QSizeF& size, const PictureSource& pictures, qreal scale = 1);

// The same for a view whose drawing reaches margin units beyond its box on
// every side (a line of no height, a frame centred on the edge): the image
// is the normalised bounds grown by margin, the view drawn in its middle.
// bounds keep their direction (a line drawn from right to left has a
// negative width), as the view draws along it.
QByteArray viewPictureWithMargin(const TfrxView& view, const QRectF& bounds, qreal margin, const PictureSource& pictures,
                                 qreal scale = 1);
