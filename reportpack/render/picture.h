#pragma once

#include "reportfile/picturekind.h"

#include <QByteArray>
#include <QColor>
#include <QFlags>
#include <QRectF>
#include <QSizeF>

#include <memory>

class QPainter;

// How a picture view places its picture in its rectangle; named after the
// view's properties.
enum class PictureOption {
    Stretched = 0x1,       // scaled to the rectangle, else drawn at its natural size
    KeepAspectRatio = 0x2, // when stretched: as large as fits without distortion
    Center = 0x4,          // centred in the rectangle, else at its top left corner
    Transparent = 0x8,     // pixels of the transparent colour are not drawn
    HighQuality = 0x10,    // smooth scaling of raster pictures
};
Q_DECLARE_FLAGS(PictureOptions, PictureOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(PictureOptions)

struct PictureDrawing {
    // Those of a new picture view.
    PictureOptions options = PictureOption::Stretched | PictureOption::KeepAspectRatio;
    QColor transparentColor = Qt::white;
    // Painter units per picture pixel for a picture that is not stretched.
    qreal scale = 1;
};

// Where a picture of the natural size goes in target; the part outside target
// is clipped when drawn. Empty for an empty natural size.
QRectF pictureRect(const QSizeF& naturalSize, const QRectF& target, const PictureDrawing& drawing);

// A decoded picture of a report: a raster image (BMP, JPEG, PNG, GIF, icon)
// or a metafile kept as vector drawing. Copies share the decoded data.
class Picture {
public:
    Picture(); // a null picture
    ~Picture();
    Picture(const Picture&);
    Picture& operator=(const Picture&);

    // The picture in a file image of one of the kinds of PictureKind; a null
    // picture when the kind is unknown or the bytes do not decode.
    static Picture fromData(const QByteArray& bytes);

    bool isNull() const;
    PictureKind kind() const; // Unknown for a null picture
    // Pixels of a raster image; for metafiles their frame in pixels at 96
    // per inch. Empty for a null picture.
    QSizeF naturalSize() const;

    // Draws into target as drawing says, clipped to target. False, with
    // nothing drawn, for a null picture.
    bool draw(QPainter& painter, const QRectF& target, const PictureDrawing& drawing = {}) const;

private:
    struct Data;
    std::shared_ptr<const Data> d;
};

// Picture::fromData(bytes).draw(...): false, with nothing drawn, when the
// bytes are no picture.
bool drawPicture(QPainter& painter, const QRectF& target, const QByteArray& bytes,
                 const PictureDrawing& drawing = {});
