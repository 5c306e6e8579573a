/*
 * Helpers for writers that need a file by name: one writes through a temporary file beside the
 * target and then copies it into the committed target, and one creates a scratch file in the
 * system's temporary folder.
 */
#include "reportpack/exports/temporarytarget.h"

#include "platform/atomicfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

QString writeThroughTemporaryFile(std::unique_ptr<AtomicFile> target, const QString& fileName,
                                  const std::function<void(const QString& temporaryName)>& write)
{
    const QFileInfo info(fileName);
    // The template keeps the folder and suffix: "report.xlsx" gives ".report-XXXXXX.xlsx".
    QTemporaryFile temporary(info.dir().filePath(QStringLiteral(".") + info.completeBaseName() + QStringLiteral("-XXXXXX.")
                                                 + info.suffix()));
    if (!temporary.open())
        throw FileWriteError(fileName, temporary.errorString());
    // The file is closed so that write can open it by name; the QTemporaryFile object still
    // removes it when it goes out of scope.
    temporary.close();
    write(temporary.fileName());
    // Read by name: a library may have put a new file in the temporary's place.
    QFile written(temporary.fileName());
    if (!written.open(QIODevice::ReadOnly))
        throw FileWriteError(fileName, written.errorString());
    QIODevice& out = target->device();
    QByteArray chunk;
    // The copy runs in 1 MiB chunks, and any short write throws.
    while (!(chunk = written.read(1 << 20)).isEmpty()) {
        if (out.write(chunk) != chunk.size())
            throw FileWriteError(fileName, out.errorString());
    }
    // A read error also returns an empty chunk and ends the loop, so the error is checked here.
    if (written.error() != QFileDevice::NoError)
        throw FileWriteError(fileName, written.errorString());
    return target->commit();
}

std::unique_ptr<QTemporaryFile> createScratchFile(const QString& fileName)
{
    // Unlike writeThroughTemporaryFile, this file lives in the system's temporary folder, not
    // beside the target.
    auto file = std::make_unique<QTemporaryFile>(QDir(QDir::tempPath()).filePath(QStringLiteral("larkspur-export-XXXXXX")));
    if (!file->open())
        throw FileWriteError(fileName, file->errorString());
    return file;
}
