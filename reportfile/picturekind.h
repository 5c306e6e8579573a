#pragma once

#include <QByteArray>

// The graphic kinds a picture of a report can hold, as told by its bytes;
// the graphic class of a stored picture and the renderer's decoder both go by it.
enum class PictureKind {
    Unknown,
    Bmp,
    Jpeg,
    Png,
    Gif,
    Icon,
    Emf, // enhanced metafile
    Wmf, // Windows metafile with the placeable header
};

// The kind of the file image in bytes, from its signature alone (nothing is
// decoded). A Windows metafile counts only with its placeable header, the form
// report files store; without it the picture has no size and is Unknown.
PictureKind pictureKind(const QByteArray& bytes);
