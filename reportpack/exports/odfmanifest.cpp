/*
 * Builds the manifest XML of an OpenDocument package by plain concatenation: a root entry carrying
 * the package's media type, then content.xml, each named XML part and every picture as image/png,
 * in the order given.
 */
#include "reportpack/exports/odfmanifest.h"

QByteArray odfManifest(const char* mediaType, const QStringList& otherParts,
                       const std::vector<std::pair<QString, QByteArray>>& pictures)
{
    // The root entry's media type is the same string the package stores in its mimetype entry.
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" manifest:version=\"1.2\">\n"
                     " <manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\" manifest:media-type=\"";
    xml += mediaType;
    xml += "\"/>\n <manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>\n";
    for (const QString& part : otherParts)
        xml += " <manifest:file-entry manifest:full-path=\"" + part.toUtf8() + "\" manifest:media-type=\"text/xml\"/>\n";
    for (const auto& picture : pictures)
        xml += " <manifest:file-entry manifest:full-path=\"" + picture.first.toUtf8() + "\" manifest:media-type=\"image/png\"/>\n";
    return xml + "</manifest:manifest>\n";
}
