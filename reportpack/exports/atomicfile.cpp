/*
 * Writes a file through a temporary file in the same folder and renames it over the target on
 * commit. The constructor creates and opens the temporary file, and callers write to device().
 * commit() then flushes, sets permissions, closes and renames. Until a commit succeeds, the
 * QTemporaryFile held in m_temporary removes itself when destroyed.
 */
#include "reportpack/exports/atomicfile.h"

#include <QFileInfo>
#include <QTemporaryFile>

#include <filesystem>
#include <system_error>

namespace {

std::filesystem::path nativePath(const QString& fileName)
{
    // Built from UTF-16 so the name does not pass through the local 8-bit encoding.
    return std::filesystem::path(fileName.toStdU16String());
}

// QTemporaryFile's errorString is "<path>: <reason>" for a failed open; only
// the reason is wanted.
QString reasonOf(const QFileDevice& file)
{
    const QString text = file.errorString();
    const qsizetype colon = text.lastIndexOf(QLatin1StringView(": "));
    return colon < 0 ? text : text.mid(colon + 2);
}

} // namespace

FileWriteError::FileWriteError(const QString& fileName, const QString& reason)
    : std::runtime_error(QStringLiteral("Cannot write file \"%1\": %2").arg(fileName, reason).toStdString())
    , m_fileName(fileName)
{
}

AtomicFile::AtomicFile(const QString& fileName)
    : m_fileName(fileName)
{
    const QFileInfo info(fileName);
    if (info.isDir())
        throw FileWriteError(fileName, QStringLiteral("Is a directory"));
    // ".<name>.XXXXXX" places the temporary file beside the target; QTemporaryFile replaces the Xs
    // with a unique suffix.
    m_temporary = std::make_unique<QTemporaryFile>(info.absolutePath() + QLatin1StringView("/.")
                                                   + info.fileName() + QLatin1StringView(".XXXXXX"));
    if (!m_temporary->open())
        throw FileWriteError(fileName, reasonOf(*m_temporary));
}

AtomicFile::~AtomicFile() = default;

QIODevice& AtomicFile::device()
{
    return *m_temporary;
}

void AtomicFile::commit()
{
    Q_ASSERT(m_temporary->isOpen());
    // Write errors buffered until the flush show up here, before the target is touched.
    if (!m_temporary->flush() || m_temporary->error() != QFileDevice::NoError)
        throw FileWriteError(m_fileName, reasonOf(*m_temporary));
    const QFileInfo existing(m_fileName);
    const QFileDevice::Permissions permissions = existing.exists()
        ? existing.permissions()
        : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser
            | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    m_temporary->setPermissions(permissions);
    // Closed before renaming so that all written data sits in the file being renamed.
    m_temporary->close();
    std::error_code error;
    std::filesystem::rename(nativePath(m_temporary->fileName()), nativePath(m_fileName), error);
    if (error)
        throw FileWriteError(m_fileName, QString::fromStdString(error.message()));
    // Reached only after a successful rename; any throw above leaves auto-removal on, so the
    // destructor deletes the temporary file.
    m_temporary->setAutoRemove(false);
}
