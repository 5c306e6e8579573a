#pragma once

#include <QString>

#include <functional>

class QIODevice;

// Writes a file through a temporary file beside it that replaces FileName
// only once every byte is on disk: on any failure (Write throwing included)
// FileName keeps its old content. Throws TfrxFileError when the file cannot
// be created or replaced; errors of Write pass through.
void frxWriteFileAtomically(const QString& FileName, const std::function<void(QIODevice*)>& Write);
