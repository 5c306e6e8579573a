#pragma once

#include <QByteArray>
#include <QSizeF>

// Metafiles turned into SVG documents, which Qt SVG then draws sharply at any
// resolution and into PDF. The bytes are checked record by record before a
// converter library sees them, so that damaged files are refused instead of
// being read out of bounds.

// The size at which the metafile is meant to be shown, in pixels at 96 per
// inch (the frame of an enhanced metafile, the bounding box of a placeable
// Windows metafile); empty when the bytes are not a sound metafile.
QSizeF metafileSize(const QByteArray& bytes);

// An SVG document of the enhanced metafile whose user space is
// metafileSize(); empty on damaged input or when the conversion fails.
QByteArray emfToSvg(const QByteArray& emf);

// An SVG document of the placeable Windows metafile whose user space is
// metafileSize(); empty on damaged input or when the conversion fails. Text
// is measured with Liberation fonts standing in for the PostScript base fonts.
QByteArray wmfToSvg(const QByteArray& wmf);
