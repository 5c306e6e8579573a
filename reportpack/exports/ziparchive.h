#pragma once

#include <QString>

#include <cstddef>

typedef struct zip zip_t;
typedef struct zip_source zip_source_t;

// A zip archive being written by libzip (the OpenDocument packages): the
// entries are added in order, and the archive is written at close(). An
// archive destroyed without close() is discarded. Errors throw
// FileWriteError naming fileName, the file the archive is for.
class ZipArchive
{
public:
    // Creates the archive at name (a temporary file), replacing it.
    ZipArchive(const QString& name, const QString& fileName);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // data must live until close(). stored: not compressed (the "mimetype"
    // entry, PNG images that compress no further).
    void addBytes(const char* name, const char* data, std::size_t size, bool stored);
    void addFile(const char* name, const QString& path);
    void close();

private:
    void add(const char* name, zip_source_t* source, bool stored);
    [[noreturn]] void fail();

    zip_t* m_archive = nullptr;
    QString m_fileName;
};
