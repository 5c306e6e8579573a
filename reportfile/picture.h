#pragma once

#include "reportfile/persistent.h"

#include <QByteArray>
#include <QString>

// The nested picture of picture views, report pages and report options. It keeps
// the graphic as its class name and its file image (BMP, JPEG, metafile, PNG, GIF
// or icon bytes); decoding is the renderer's affair. Written only as PropData
// with the entry Data when a graphic is present.
class TfrxPicture : public TPersistent
{
    LARKSPUR_PERSISTENT(TfrxPicture)
public:
    // Graphic class names this picture accepts when reading.
    static bool IsGraphicClass(const QString& className);

    bool IsEmpty() const { return m_graphicClass.isEmpty(); }
    // "TBitmap", "TJPEGImage", "TMetafile", "TPngImage", "TPNGObject", "TGIFImage", "TIcon".
    const QString& GraphicClass() const { return m_graphicClass; }
    const QByteArray& Image() const { return m_image; }
    void SetGraphic(const QString& graphicClass, const QByteArray& image);
    void Clear();
    // The graphic class whose file image image is, told by its signature alone
    // (BMP, JPEG, PNG, GIF, icon, enhanced or placeable Windows metafile); empty
    // when none fits.
    static QString GraphicClassOf(const QByteArray& image);
    // Takes a file image as the graphic of the class its signature names; an
    // unrecognised image leaves the picture empty and gives false.
    bool LoadFromImage(const QByteArray& image);

    // The value of the Data entry: class name and image in the graphic's own layout.
    QByteArray DataValue() const;
    // Reads a Data value; throws EReadError for an unknown class or a short value
    // (the picture is then empty).
    void SetDataValue(const QByteArray& value);

    void DefineProperties(TfrxFiler& Filer) override;
    bool operator==(const TfrxPicture& other) const
    {
        return m_graphicClass == other.m_graphicClass && m_image == other.m_image;
    }

private:
    QString m_graphicClass;
    QByteArray m_image;
};
