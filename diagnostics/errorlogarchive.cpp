#include "diagnostics/errorlogarchive.h"

#include "platform/atomicfile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QTemporaryDir>

#include <memory>
#include <vector>

#include <zip.h>

namespace {

struct ArchiveDeleter {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct SourceDeleter {
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};

// The archive of the files (name inside the archive, bytes) in memory;
// empty on failure.
QByteArray zipBytes(const QList<QPair<QString, QByteArray>>& files)
{
    zip_error_t error;
    zip_error_init(&error);
    std::unique_ptr<zip_source_t, SourceDeleter> buffer(zip_source_buffer_create(nullptr, 0, 0, &error));
    zip_error_fini(&error);
    if (!buffer)
        return QByteArray();
    std::unique_ptr<zip_t, ArchiveDeleter> archive(zip_open_from_source(buffer.get(), ZIP_TRUNCATE, nullptr));
    if (!archive)
        return QByteArray();
    zip_source_keep(buffer.get()); // the archive holds a reference of its own now
    for (const auto& [name, bytes] : files) {
        // The archive copies nothing until it is closed: the bytes stay alive in files.
        zip_source_t* content = zip_source_buffer(archive.get(), bytes.constData(), zip_uint64_t(bytes.size()), 0);
        if (!content)
            return QByteArray();
        if (zip_file_add(archive.get(), name.toUtf8().constData(), content, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
            zip_source_free(content);
            return QByteArray();
        }
    }
    if (zip_close(archive.get()) != 0)
        return QByteArray();
    archive.release(); // closed, hence freed
    zip_stat_t stat;
    if (zip_source_stat(buffer.get(), &stat) != 0 || zip_source_open(buffer.get()) != 0)
        return QByteArray();
    QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
    const zip_int64_t read = zip_source_read(buffer.get(), bytes.data(), stat.size);
    zip_source_close(buffer.get());
    return read == zip_int64_t(stat.size) ? bytes : QByteArray();
}

std::vector<std::unique_ptr<QTemporaryDir>>& archiveFolders()
{
    static std::vector<std::unique_ptr<QTemporaryDir>> folders;
    return folders;
}

} // namespace

QStringList errorLogFileSet()
{
    return {QStringLiteral("brixerror.log"), QStringLiteral("FRError.log")};
}

QString CreateZipFileLog(const QString& logFolder)
{
    // The logs are read once, whole, so that the archive holds them as they
    // were even while the program goes on writing.
    QList<QPair<QString, QByteArray>> files;
    for (const QString& name : errorLogFileSet()) {
        QFile file(QDir(logFolder).filePath(name));
        if (file.open(QIODevice::ReadOnly))
            files.append({name, file.readAll()});
    }
    if (files.isEmpty())
        return QString();
    const QByteArray bytes = zipBytes(files);
    if (bytes.isEmpty())
        return QString();
    auto folder = std::make_unique<QTemporaryDir>();
    if (!folder->isValid())
        return QString();
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-hh-mm-ss"));
    const QString archiveName = folder->filePath(QStringLiteral("FReportErrors_%1.zip").arg(stamp));
    try {
        writeFileAtomically(archiveName, [&](QIODevice* device) { device->write(bytes); });
    } catch (const FileWriteError&) {
        return QString();
    }
    archiveFolders().push_back(std::move(folder));
    return archiveName;
}
