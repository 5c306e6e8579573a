#pragma once

#include <QString>

#include <functional>
#include <memory>

class AtomicFile;
class QTemporaryFile;

// For libraries that write only to a file name (libxlsxwriter, libzip):
// write gets the name of a private temporary file beside fileName, and what
// it wrote then goes into target, which is committed, so the target is
// named only once the whole file is there. The temporary file is removed on
// every path. Throws FileWriteError, and what write throws. Returns the name
// the file got.
QString writeThroughTemporaryFile(std::unique_ptr<AtomicFile> target, const QString& fileName,
                                  const std::function<void(const QString& temporaryName)>& write);

// A private, open temporary file in the system's temporary folder for the
// parts of a file that are put together at the end. Throws FileWriteError
// naming fileName, the file it is for.
std::unique_ptr<QTemporaryFile> createScratchFile(const QString& fileName);
