#pragma once

#include <QString>

#include <memory>
#include <stdexcept>

class QIODevice;
class QTemporaryFile;

// A file of an export could not be written. The message names the file:
// "Cannot write file \"/path/name.tif\": No such file or directory".
class FileWriteError : public std::runtime_error {
public:
    FileWriteError(const QString& fileName, const QString& reason);
    QString fileName() const { return m_fileName; }

private:
    QString m_fileName;
};

// A file written in full or not at all: the bytes go into a private
// temporary file beside it, which commit() renames over the file. Until then
// the previous file stays as it was; destroying an uncommitted AtomicFile
// removes the temporary file.
class AtomicFile {
public:
    // Opens the temporary file; throws FileWriteError when the folder is
    // missing or not writable.
    explicit AtomicFile(const QString& fileName);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    QString fileName() const { return m_fileName; }
    // The temporary file, open for reading and writing (libraries that seek
    // back over what they wrote need both).
    QIODevice& device();

    // Replaces the file by what was written. A file that existed keeps its
    // permissions; a new one gets read-write for the owner, read for others.
    // Throws FileWriteError when writing or renaming failed.
    void commit();

private:
    QString m_fileName;
    std::unique_ptr<QTemporaryFile> m_temporary;
};
