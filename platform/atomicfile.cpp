#include "platform/atomicfile.h"

#include "platform/filenameparts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#if defined(Q_OS_UNIX)
#include "platform/descriptordevice_p.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QSaveFile>
#include <QTemporaryFile>
#endif

namespace {

// A name can be taken by others at any number, so the search ends somewhere.
constexpr int kMostNumbers = 100000;

// The first name a namer gives, which names the folder of all of them.
QString firstName(const FileNamer& namer)
{
    for (int number = 0; number < kMostNumbers; ++number) {
        if (QString name = namer(number); !name.isEmpty())
            return name;
    }
    return QString();
}

} // namespace

FileWriteError::FileWriteError(const QString& fileName, const QString& reason)
    : LarkspurError(QStringLiteral("Cannot write file \"%1\": %2").arg(fileName, reason))
    , m_fileName(fileName)
    , m_reason(reason)
{
}

QString numberedFileName(const QString& fileName, int number)
{
    if (number <= 0)
        return fileName;
    const qsizetype dot = fileNameExtensionStart(fileName);
    return fileName.left(dot) + QLatin1Char('(') + QString::number(number) + QLatin1Char(')') + fileName.mid(dot);
}

QString writeFileAtomically(const QString& fileName, const std::function<void(QIODevice*)>& write,
                            ExistingFile existing)
{
    AtomicFile file(fileName, existing);
    write(&file.device());
    return file.commit();
}

#if defined(Q_OS_UNIX)

namespace {

QString reasonOf(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QByteArray nativeName(const QString& fileName)
{
    return QFile::encodeName(fileName);
}

// The umask cannot be read without setting it; Linux shows it in the
// process status, elsewhere it is set back at once.
mode_t processUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(mask);
            }
        }
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

// Unnamed files get their name through /proc; without it they cannot.
bool hasProcFileDescriptors()
{
    static const bool mounted = [] {
        struct stat info;
        return ::stat("/proc/self/fd", &info) == 0;
    }();
    return mounted;
}

// A hidden name beside the target for the moments a file needs one: short
// enough for any name length, unpredictable, never a name the user chose.
QString hiddenNameIn(const QString& folder, const QString& target)
{
    const QString base = QFileInfo(target).fileName().left(64);
    const quint64 random = QRandomGenerator::system()->generate64();
    return QDir(folder).filePath(QLatin1Char('.') + base + QLatin1Char('.')
                                 + QString::number(random, 36) + QStringLiteral(".tmp"));
}

} // namespace

struct AtomicFile::Private {
    QString target;          // as given (Replace) or namer(0)
    QString resolved;        // Replace: the file the target's links end at
    ExistingFile existing = ExistingFile::Replace;
    FileNamer namer;
    QString folder;
    int fd = -1;
    DescriptorDevice file;
    QString temporaryName;   // a named temporary file, when the unnamed one is not possible
    bool unnamed = false;    // O_TMPFILE
    bool direct = false;     // written into an existing device or pipe
    bool replacing = false;  // a regular file of that name exists and is replaced
    struct stat replaced {};
    int number = 0;
    bool committed = false;

    // What is still buffered is dropped with the device, never written.
    ~Private()
    {
        if (fd >= 0)
            ::close(fd);
        if (!committed && !temporaryName.isEmpty())
            ::unlink(nativeName(temporaryName).constData());
    }

    [[noreturn]] void fail(const QString& reason) const { throw FileWriteError(target, reason); }
    [[noreturn]] void failErrno() const { fail(reasonOf(errno)); }

    void open()
    {
        const QByteArray native = nativeName(resolved);
        struct stat info;
        if (::stat(native.constData(), &info) == 0) {
            if (S_ISDIR(info.st_mode))
                fail(reasonOf(EISDIR));
            if (existing == ExistingFile::Replace && !S_ISREG(info.st_mode)) {
                openDirect(native);
                return;
            }
            if (existing == ExistingFile::Replace) {
                replacing = true;
                replaced = info;
            }
        }
        const QByteArray nativeFolder = nativeName(folder);
#if defined(O_TMPFILE)
        if (hasProcFileDescriptors()) {
            // Nobody can open a file without a name, so a new one is made
            // with its final mode at once and the kernel applies the umask.
            fd = ::open(nativeFolder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, replacing ? 0600 : 0666);
            unnamed = fd >= 0;
            // Only file systems without unnamed files fall back to a name.
            if (fd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
                failErrno();
        }
#endif
        if (fd < 0) {
            for (int attempt = 0; fd < 0; ++attempt) {
                temporaryName = hiddenNameIn(folder, target);
                fd = ::open(nativeName(temporaryName).constData(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
                if (fd < 0 && (errno != EEXIST || attempt > 100)) {
                    const int error = errno;
                    temporaryName.clear();
                    fail(reasonOf(error));
                }
            }
        }
        file.openDescriptor(fd, QIODevice::ReadWrite, false);
    }

    void openDirect(const QByteArray& native)
    {
        direct = true;
        fd = ::open(native.constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (fd < 0)
            failErrno();
        file.openDescriptor(fd, QIODevice::WriteOnly, true);
    }

    void flushAndSync()
    {
        if (!file.flushBuffer())
            fail(reasonOf(file.failure()));
        file.close();
        // Devices and pipes cannot be synced, and need not be.
        if (::fsync(fd) != 0 && !(direct && (errno == EINVAL || errno == EROFS)))
            failErrno();
    }

    void closeDescriptor()
    {
        const int descriptor = fd;
        fd = -1;
        if (::close(descriptor) != 0)
            failErrno();
    }

    void setPermissions()
    {
        if (replacing) {
            // Owner first: a change of owner clears set-user-ID bits that the
            // mode then puts back. Only a privileged process may give the
            // file away, so a refusal is no failure.
            if (::fchown(fd, replaced.st_uid, replaced.st_gid) != 0 && errno != EPERM)
                failErrno();
            if (::fchmod(fd, replaced.st_mode & 07777) != 0)
                failErrno();
        } else if (!unnamed && ::fchmod(fd, 0666 & ~processUmask()) != 0) {
            // A named temporary file was private while it was written.
            failErrno();
        }
    }

    // Gives the unnamed file the name; false when the name is taken.
    bool linkUnnamed(const QString& name)
    {
        const QByteArray path = "/proc/self/fd/" + QByteArray::number(fd);
        if (::linkat(AT_FDCWD, path.constData(), AT_FDCWD, nativeName(name).constData(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        if (errno == EEXIST)
            return false;
        failErrno();
    }

    // Gives the named temporary file the name without replacing anything;
    // false when the name is taken.
    bool linkNamed(const QString& name)
    {
        const QByteArray from = nativeName(temporaryName);
        const QByteArray to = nativeName(name);
        if (::link(from.constData(), to.constData()) == 0) {
            ::unlink(from.constData());
            temporaryName.clear();
            return true;
        }
        if (errno == EEXIST)
            return false;
        // File systems without hard links: the name is taken as free when
        // nothing has it now, which a parallel writer can still race.
        if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK)
            failErrno();
        struct stat info;
        if (::lstat(to.constData(), &info) == 0)
            return false;
        if (::rename(from.constData(), to.constData()) != 0)
            failErrno();
        temporaryName.clear();
        return true;
    }

    void claimNumberedName()
    {
        for (int candidate = 0; candidate < kMostNumbers; ++candidate) {
            const QString name = namer(candidate);
            if (name.isEmpty())
                continue;
            const bool linked = unnamed ? linkUnnamed(name) : linkNamed(name);
            if (!linked)
                continue;
            number = candidate;
            target = name;
            if (unnamed) {
                try {
                    closeDescriptor();
                } catch (...) {
                    // The name was made by this writer a moment ago.
                    ::unlink(nativeName(name).constData());
                    throw;
                }
            }
            return;
        }
        fail(QStringLiteral("no free file name"));
    }

    void replaceTarget()
    {
        if (unnamed) {
            // An unnamed file cannot be renamed over another: it gets a
            // hidden name first, for the moment between the two steps.
            for (int attempt = 0;; ++attempt) {
                temporaryName = hiddenNameIn(folder, target);
                if (linkUnnamed(temporaryName))
                    break;
                if (attempt > 100)
                    fail(reasonOf(EEXIST));
            }
            closeDescriptor();
        }
        if (::rename(nativeName(temporaryName).constData(), nativeName(resolved).constData()) != 0)
            failErrno();
        temporaryName.clear();
    }

    // The new name is only durable once the folder that holds it is. By
    // now the file has its name and the old one is gone, so a folder that
    // cannot be synced is no failure of the write: nothing could be undone.
    void syncFolder() const
    {
        const int folderFd = ::open(nativeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folderFd < 0)
            return;
        ::fsync(folderFd);
        ::close(folderFd);
    }
};

QIODevice& AtomicFile::device()
{
    return d->file;
}

QString AtomicFile::commit()
{
    Q_ASSERT(!d->committed && d->fd >= 0);
    d->flushAndSync();
    if (d->direct) {
        d->closeDescriptor();
        d->committed = true;
        return d->target;
    }
    d->setPermissions();
    // A named temporary file is closed, and its close checked, before it
    // gets its name; an unnamed one needs its descriptor for that.
    if (!d->unnamed)
        d->closeDescriptor();
    if (d->existing == ExistingFile::KeepAndNumber)
        d->claimNumberedName();
    else
        d->replaceTarget();
    d->committed = true;
    d->syncFolder();
    return d->target;
}

#else // !Q_OS_UNIX

// Elsewhere Qt's own pieces do the work: QSaveFile replaces, and a rename
// that does not replace an existing file numbers.
struct AtomicFile::Private {
    QString target;
    QString resolved;
    ExistingFile existing = ExistingFile::Replace;
    FileNamer namer;
    QString folder;
    std::unique_ptr<QSaveFile> saveFile;
    std::unique_ptr<QTemporaryFile> temporary;
    int number = 0;

    [[noreturn]] void fail(const QString& reason) const { throw FileWriteError(target, reason); }

    void open()
    {
        if (QFileInfo(target).isDir())
            fail(QStringLiteral("Is a directory"));
        if (existing == ExistingFile::Replace) {
            saveFile = std::make_unique<QSaveFile>(target);
            saveFile->setDirectWriteFallback(true);
            if (!saveFile->open(QIODevice::ReadWrite))
                fail(saveFile->errorString());
            return;
        }
        const QFileInfo info(target);
        temporary = std::make_unique<QTemporaryFile>(info.absolutePath() + QStringLiteral("/.larkspur.XXXXXX"));
        if (!temporary->open())
            fail(temporary->errorString());
    }
};

QIODevice& AtomicFile::device()
{
    if (d->saveFile)
        return *d->saveFile;
    return *d->temporary;
}

QString AtomicFile::commit()
{
    if (d->saveFile) {
        if (!d->saveFile->commit())
            d->fail(d->saveFile->errorString());
        return d->target;
    }
    if (!d->temporary->flush())
        d->fail(d->temporary->errorString());
    d->temporary->close();
    for (int candidate = 0; candidate < kMostNumbers; ++candidate) {
        const QString name = d->namer(candidate);
        if (name.isEmpty() || QFileInfo::exists(name))
            continue;
        if (d->temporary->rename(name)) {
            d->temporary->setAutoRemove(false);
            d->number = candidate;
            d->target = name;
            return name;
        }
    }
    d->fail(QStringLiteral("no free file name"));
}

#endif

namespace {

// The file a chain of symbolic links ends at, so that a save through a link
// replaces the file and keeps the link; a dangling link gives the name it
// points to.
QString resolveLinks(const QString& fileName)
{
    QString name = fileName;
    for (int depth = 0; depth < 40; ++depth) {
        const QFileInfo info(name);
        if (!info.isSymLink())
            return name;
        const QString next = info.symLinkTarget();
        if (next.isEmpty())
            return name;
        name = next;
    }
    return name;
}

} // namespace

AtomicFile::AtomicFile(const QString& fileName, ExistingFile existing)
    : d(std::make_unique<Private>())
{
    d->target = fileName;
    d->existing = existing;
    if (existing == ExistingFile::Replace) {
        d->resolved = resolveLinks(fileName);
    } else {
        d->resolved = fileName;
        d->namer = [fileName](int number) { return numberedFileName(fileName, number); };
    }
    d->folder = QFileInfo(d->resolved).absolutePath();
    d->open();
}

AtomicFile::AtomicFile(FileNamer namer)
    : d(std::make_unique<Private>())
{
    d->target = firstName(namer);
    d->resolved = d->target;
    d->existing = ExistingFile::KeepAndNumber;
    d->namer = std::move(namer);
    d->folder = QFileInfo(d->target).absolutePath();
    d->open();
}

AtomicFile::~AtomicFile() = default;

QString AtomicFile::fileName() const
{
    return d->target;
}

int AtomicFile::fileNumber() const
{
    return d->number;
}
