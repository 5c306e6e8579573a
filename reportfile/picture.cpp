/*
 * Holds a graphic as its class name and raw file image, and converts it to and from the binary
 * Data value. layoutOf sorts class names into three layouts; DataValue writes that layout and
 * SetDataValue reads it back. GraphicClassOf names a file image's class from its signature, and
 * LoadFromImage relies on it.
 */
#include "reportfile/picture.h"

#include "reportfile/classregistry.h"
#include "reportfile/filer.h"
#include "reportfile/picturekind.h"
#include "reportfile/propertystream.h"

#include <QtEndian>


namespace {

// Counted puts a 4-byte little-endian image size before the image; MetafileCounted stores that
// size plus 4; in Rest the image runs to the end of the value.
enum class Layout { Counted, MetafileCounted, Rest };

// Gives false for any class name outside the seven listed, leaving layout unchanged.
bool layoutOf(const QString& className, Layout* layout)
{
    if (className == QLatin1String("TBitmap") || className == QLatin1String("TJPEGImage"))
        *layout = Layout::Counted;
    else if (className == QLatin1String("TMetafile"))
        *layout = Layout::MetafileCounted;
    else if (className == QLatin1String("TPngImage") || className == QLatin1String("TPNGObject")
        || className == QLatin1String("TGIFImage") || className == QLatin1String("TIcon"))
        *layout = Layout::Rest;
    else
        return false;
    return true;
}


} // namespace

QString TfrxPicture::GraphicClassOf(const QByteArray& image)
{
    switch (pictureKind(image)) {
    case PictureKind::Png: return QStringLiteral("TPngImage");
    case PictureKind::Jpeg: return QStringLiteral("TJPEGImage");
    case PictureKind::Gif: return QStringLiteral("TGIFImage");
    case PictureKind::Bmp: return QStringLiteral("TBitmap");
    case PictureKind::Icon: return QStringLiteral("TIcon");
    case PictureKind::Emf:
    case PictureKind::Wmf: return QStringLiteral("TMetafile");
    case PictureKind::Unknown: break;
    }
    return QString();
}

bool TfrxPicture::LoadFromImage(const QByteArray& image)
{
    const QString graphicClass = GraphicClassOf(image);
    if (graphicClass.isEmpty()) {
        Clear();
        return false;
    }
    SetGraphic(graphicClass, image);
    return true;
}

bool TfrxPicture::IsGraphicClass(const QString& className)
{
    Layout layout;
    return layoutOf(className, &layout);
}

void TfrxPicture::SetGraphic(const QString& graphicClass, const QByteArray& image)
{
    m_graphicClass = graphicClass;
    m_image = image;
}

void TfrxPicture::Clear()
{
    m_graphicClass.clear();
    m_image.clear();
}

QByteArray TfrxPicture::DataValue() const
{
    // An unknown class is written in the Rest layout, because layoutOf then leaves this default in
    // place.
    Layout layout = Layout::Rest;
    layoutOf(m_graphicClass, &layout);
    // The name is cut to 255 bytes so its length fits in one byte. Example: a 1000-byte TBitmap
    // gives the byte 7, the seven name bytes, 1000 in four bytes, then the image; as a TMetafile
    // the count would be 1004.
    QByteArray name = m_graphicClass.toUtf8().left(255);
    QByteArray value;
    value.append(static_cast<char>(name.size()));
    value.append(name);
    char count[4];
    if (layout == Layout::Counted) {
        qToLittleEndian(static_cast<qint32>(m_image.size()), count);
        value.append(count, 4);
    } else if (layout == Layout::MetafileCounted) {
        qToLittleEndian(static_cast<qint32>(m_image.size() + 4), count);
        value.append(count, 4);
    }
    value.append(m_image);
    return value;
}

void TfrxPicture::SetDataValue(const QByteArray& value)
{
    // Cleared first, so any EReadError below leaves the picture empty.
    Clear();
    if (value.isEmpty())
        throw EReadError();
    const auto nameLength = static_cast<unsigned char>(value[0]);
    if (value.size() < 1 + nameLength)
        throw EReadError();
    const QString className = QString::fromUtf8(value.constData() + 1, nameLength);
    Layout layout;
    if (!layoutOf(className, &layout))
        throw EReadError();
    qsizetype at = 1 + nameLength;
    QByteArray image;
    if (layout == Layout::Rest) {
        image = value.mid(at);
    } else {
        if (value.size() - at < 4)
            throw EReadError();
        qint64 count = qFromLittleEndian<qint32>(value.constData() + at);
        at += 4;
        if (layout == Layout::MetafileCounted)
            count = count <= 4 ? 0 : count - 4;
        // A negative count, or one that runs past the end of the value, is rejected.
        if (count < 0 || count > value.size() - at)
            throw EReadError();
        image = value.mid(at, static_cast<qsizetype>(count));
    }
    // A metafile with no image bytes leaves the picture empty rather than setting an empty
    // graphic.
    if (layout == Layout::MetafileCounted && image.isEmpty())
        return;
    SetGraphic(className, image);
}

void TfrxPicture::DefineProperties(TfrxFiler& Filer)
{
    // Data is written only when a graphic is present; reading it goes through SetDataValue and may
    // throw.
    Filer.DefineBinaryProperty(
        QStringLiteral("Data"), [this](const QByteArray& value) { SetDataValue(value); },
        [this] { return DataValue(); }, !IsEmpty());
}

const TfrxClassInfo& TfrxPicture::staticClassInfo()
{
    // Registered under the name TPicture, the name elements of this class use.
    static const TfrxClassInfo& info = TfrxClassDeclaration<TfrxPicture>("TPicture").Register();
    return info;
}
