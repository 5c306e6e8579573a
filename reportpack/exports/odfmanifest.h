#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

// The manifest (META-INF/manifest.xml) of an OpenDocument package of
// mediaType: the package, content.xml, the other XML parts named, and each
// picture (name in the package, PNG bytes).
QByteArray odfManifest(const char* mediaType, const QStringList& otherParts,
                       const std::vector<std::pair<QString, QByteArray>>& pictures);
