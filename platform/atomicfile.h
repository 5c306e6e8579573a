#pragma once

#include "platform/larkspurerror.h"

#include <QString>

#include <functional>
#include <memory>

class QIODevice;

// A file could not be written. The message names the file and the reason:
// "Cannot write file \"/path/name.tif\": No space left on device".
class FileWriteError : public LarkspurError
{
public:
    FileWriteError(const QString& fileName, const QString& reason);
    QString fileName() const { return m_fileName; }
    QString reason() const { return m_reason; }

private:
    QString m_fileName;
    QString m_reason;
};

// What happens to a file that already has the target's name.
enum class ExistingFile {
    Replace,     // the new file takes its place (a link is followed to the file it names)
    KeepAndNumber, // the new file takes the first free name of "name.ext", "name(1).ext", "name(2).ext", ...
};

// The name a file gets for number, in the numbering of KeepAndNumber: the
// name itself for 0, "base(number).ext" after it.
QString numberedFileName(const QString& fileName, int number);

// Gives the candidate name for a number (0 first); an empty name skips the
// number. Used where one choice of number covers several files.
using FileNamer = std::function<QString(int number)>;

// One file written in full or not at all. The bytes go into a private,
// unnamed temporary file in the target's folder (a hidden named one where the
// file system cannot do without a name); commit() checks every write, the
// flush and the sync to disk before the file gets its name, and syncs the
// folder after it. Any failure, an exception or an AtomicFile destroyed
// without commit() leaves what was there before as it was and nothing of
// the new file behind.
//
// An existing target that is no regular file (a device, a pipe) is written
// into directly and never replaced, as cp does. A replaced file keeps its
// permissions and, where the process may set them, its owner and group; a new
// file gets read and write for all, less the process's umask. A file with
// several hard links is replaced by a new one; the other links keep the old
// content.
class AtomicFile
{
public:
    // Opens the temporary file; throws FileWriteError when the folder is
    // missing or not writable, or the target is a folder.
    explicit AtomicFile(const QString& fileName, ExistingFile existing = ExistingFile::Replace);
    // A file whose name is taken from namer at commit: the first number whose
    // name does not exist yet is created exclusively, so two writers never
    // get the same name. The folder is that of namer(0).
    explicit AtomicFile(FileNamer namer);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // The target; after commit() the name the file got.
    QString fileName() const;
    // The number of the name the file got (0 unless numbered).
    int fileNumber() const;
    // Where the bytes go, open for reading and writing (libraries that seek
    // back over what they wrote need both).
    QIODevice& device();

    // Gives the file its name. Throws FileWriteError when any write, the
    // flush, the sync or the naming failed; the target is then as it was.
    // Returns the name the file got.
    QString commit();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// Writes fileName through an AtomicFile: write fills the device, then the
// file is committed. Errors of write pass through and leave the file alone.
// Returns the name the file got.
QString writeFileAtomically(const QString& fileName, const std::function<void(QIODevice*)>& write,
                            ExistingFile existing = ExistingFile::Replace);
