#pragma once

class AtomicFile;
class QImage;
class QString;

// Writes image as a GIF file (one image, no animation), its colours reduced
// to a palette of at most 256 by quantizeColors(). GIF has no resolution
// field: the pixel size is all that carries the export's resolution. The
// file is replaced atomically; throws FileWriteError when it cannot be
// written, std::invalid_argument for a null image or one wider or higher
// than 65535 pixels.
void writeGif(const QString& fileName, const QImage& image);
// The same into file, which it commits; returns the name the file got.
QString writeGif(AtomicFile& file, const QImage& image);
