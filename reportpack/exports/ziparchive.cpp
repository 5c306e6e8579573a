/*
 * Writes a zip package through libzip. The constructor creates the file or truncates it. addBytes
 * and addFile wrap their data in a libzip source, and add registers it under a UTF-8 name, stored
 * uncompressed on request. close writes the archive out. Each libzip failure becomes
 * FileWriteError, carrying the target name and libzip's message.
 */
#include "reportpack/exports/ziparchive.h"

#include "platform/atomicfile.h"

#include <QFile>

#include <zip.h>

ZipArchive::ZipArchive(const QString& name, const QString& fileName) : m_fileName(fileName)
{
    int error = 0;
    m_archive = zip_open(QFile::encodeName(name).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!m_archive) {
        zip_error_t zipError;
        zip_error_init_with_code(&zipError, error);
        const QString reason = QString::fromUtf8(zip_error_strerror(&zipError));
        zip_error_fini(&zipError);
        throw FileWriteError(fileName, reason);
    }
}

ZipArchive::~ZipArchive()
{
    if (m_archive)
        zip_discard(m_archive);
}

void ZipArchive::addBytes(const char* name, const char* data, std::size_t size, bool stored)
{
    zip_source_t* source = zip_source_buffer(m_archive, data, size, 0);
    add(name, source, stored);
}

void ZipArchive::addFile(const char* name, const QString& path)
{
    zip_source_t* source = zip_source_file(m_archive, QFile::encodeName(path).constData(), 0, -1);
    add(name, source, false);
}

void ZipArchive::close()
{
    if (zip_close(m_archive) != 0)
        fail();
    // Cleared only on success, because a failed zip_close leaves the handle for the destructor to
    // discard.
    m_archive = nullptr;
}

void ZipArchive::add(const char* name, zip_source_t* source, bool stored)
{
    if (!source)
        fail();
    const zip_int64_t index = zip_file_add(m_archive, name, source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        // A source that zip_file_add refused is still ours to free; once it is added, it belongs
        // to the archive.
        zip_source_free(source);
        fail();
    }
    if (stored && zip_set_file_compression(m_archive, zip_uint64_t(index), ZIP_CM_STORE, 0) != 0)
        fail();
}

void ZipArchive::fail()
{
    throw FileWriteError(m_fileName, QString::fromUtf8(zip_strerror(m_archive)));
}
