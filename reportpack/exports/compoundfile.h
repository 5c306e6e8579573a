#pragma once

#include <QString>

#include <vector>

class QIODevice;

// A stream of a compound file: its name in the root storage and where its
// bytes are (read from the device's start, size bytes).
struct CompoundStream {
    QString name;     // at most 31 characters
    QIODevice* data;  // not owned
    qint64 size;
};

// Writes a compound file (the container of Excel 97 workbooks, version 3
// with 512-byte sectors) holding streams in its root storage. Streams under
// 4,096 bytes go into the mini stream, as readers expect; FAT sectors beyond
// the header's 109 are listed in DIFAT sectors, so the file may grow to the
// format's limit. Throws FileWriteError (fileName names it) when a stream
// cannot be read; writes to out are checked by its owner.
void writeCompoundFile(QIODevice& out, std::vector<CompoundStream> streams, const QString& fileName);
