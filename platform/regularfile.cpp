/*
 * Opens a file for reading only when it is a regular file, and tests names for the same. On Unix
 * the name is opened first and the open descriptor is checked with fstat, then handed to the
 * QFile. On other systems Qt's file information is asked before opening. Names beginning with ':'
 * are Qt resources and always go through Qt.
 */
#include "platform/regularfile.h"

#include <QFile>
#include <QFileInfo>

#if defined(Q_OS_UNIX)
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

const QString kNotRegular = QStringLiteral("Not a regular file");

} // namespace

#if defined(Q_OS_UNIX)

QString openRegularFileForReading(QFile& file)
{
    // Qt's resources are files of the program itself.
    if (file.fileName().startsWith(QLatin1Char(':')))
        return file.open(QIODevice::ReadOnly) ? QString() : file.errorString();
    // Non-blocking, so that a pipe is refused instead of waited for; the
    // check is made on what was opened, so nothing can be swapped in between.
    const int fd = ::open(QFile::encodeName(file.fileName()).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        // info starts zeroed, so a failed fstat is not taken for a folder and reports "Not a
        // regular file".
        const bool isFolder = S_ISDIR(info.st_mode);
        ::close(fd);
        return isFolder ? QString::fromLocal8Bit(std::strerror(EISDIR)) : kNotRegular;
    }
    // Clears the non-blocking flag again so that reads wait for data as usual; if the flags cannot
    // be read, the descriptor stays non-blocking.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    // AutoCloseHandle makes the QFile close the descriptor when it closes.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return file.errorString();
    }
    return QString();
}

bool isRegularFile(const QString& fileName)
{
    if (fileName.startsWith(QLatin1Char(':')))
        return QFileInfo(fileName).isFile();
    struct stat info;
    return ::stat(QFile::encodeName(fileName).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

#else

QString openRegularFileForReading(QFile& file)
{
    // Only a name that exists and is not a regular file is refused here; a missing name goes on to
    // open, so the user gets the system's own reason.
    if (!isRegularFile(file.fileName()) && QFileInfo::exists(file.fileName()))
        return kNotRegular;
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    return QString();
}

bool isRegularFile(const QString& fileName)
{
    return QFileInfo(fileName).isFile();
}

#endif
