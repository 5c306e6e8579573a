#pragma once

#include <QString>

class QFile;

// Opens file (its file name set) for reading when the name, links followed,
// is a regular file. Devices, pipes, sockets and folders are refused without
// being opened for long: reading /dev/zero or a pipe never ends, and opening
// a pipe waits for a writer. Returns an empty text on success, else the
// reason ("Not a regular file", or the system's own).
QString openRegularFileForReading(QFile& file);

// True when fileName, links followed, names a regular file.
bool isRegularFile(const QString& fileName);
