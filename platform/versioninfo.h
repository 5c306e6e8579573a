#pragma once

#include <QString>

// Version resource of a binary. On Linux the build stamps each binary with an
// ELF note named "Larkspur" (see cmake/VersionNote.cmake); a file without one,
// or one that is not a binary at all, has no version resource.

// Whether the file carries a version resource.
bool HasVersionResource(const QString& fileName);

// The four-part file version, "0.0.0.0" when the file has no version resource.
QString FileVersion(const QString& fileName);

// One string entry of the version resource, keyed like "041904E3\LegalCopyright"
// (keys compare without regard to case); empty when the file or entry is missing.
QString GetStringFileInfo(const QString& fileName, const QString& key);
