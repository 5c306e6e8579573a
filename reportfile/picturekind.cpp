#include "reportfile/picturekind.h"

#include <QtEndian>

#include <algorithm>

namespace {

bool startsWith(const QByteArray& bytes, const char* signature, qsizetype length)
{
    return bytes.size() >= length && std::equal(signature, signature + length, bytes.constData());
}

quint32 littleEndian32(const QByteArray& bytes, qsizetype offset)
{
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

} // namespace

PictureKind pictureKind(const QByteArray& bytes)
{
    if (startsWith(bytes, "\x89PNG\r\n\x1a\n", 8))
        return PictureKind::Png;
    if (startsWith(bytes, "\xff\xd8\xff", 3))
        return PictureKind::Jpeg;
    if (startsWith(bytes, "GIF87a", 6) || startsWith(bytes, "GIF89a", 6))
        return PictureKind::Gif;
    // A bitmap file header is 14 bytes, followed by an information header.
    if (startsWith(bytes, "BM", 2) && bytes.size() >= 26)
        return PictureKind::Bmp;
    // Icon directory: reserved 0, type 1, at least one image.
    if (startsWith(bytes, "\0\0\1\0", 4) && bytes.size() >= 22 && (bytes.at(4) != 0 || bytes.at(5) != 0))
        return PictureKind::Icon;
    if (startsWith(bytes, "\xd7\xcd\xc6\x9a", 4) && bytes.size() >= 22 + 18)
        return PictureKind::Wmf;
    // The first record of an enhanced metafile is its header (type 1), whose
    // signature " EMF" sits at offset 40.
    if (bytes.size() >= 88 && littleEndian32(bytes, 0) == 1 && littleEndian32(bytes, 40) == 0x464D4520)
        return PictureKind::Emf;
    return PictureKind::Unknown;
}
