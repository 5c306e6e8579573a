/*
 * Reads the parts of an xlsx zip through libzip. The constructor opens the archive read-only and
 * throws when the file is no zip. contains and read find a part by name without regard to case,
 * and read unpacks the part under kMaxPartSize. The two free functions turn relationship targets
 * and part names into the part paths the package is searched by.
 */
#include "platform/xlsxpackage_p.h"

#include "platform/workbook.h"

#include <QDir>
#include <QFile>

#include <zip.h>

#include <algorithm>

// Kept out of the header so that zip.h stays inside this file. zip_discard closes the archive
// without writing anything back.
struct XlsxPackage::Archive
{
    zip_t* zip = nullptr;
    ~Archive()
    {
        if (zip)
            zip_discard(zip);
    }
};

namespace {

QString damaged(const QString& fileName, const QString& part)
{
    return QStringLiteral("Книга «%1» повреждена: часть «%2» не читается.").arg(QDir::toNativeSeparators(fileName), part);
}

} // namespace

XlsxPackage::XlsxPackage(const QString& fileName) : m_fileName(fileName), m_archive(std::make_unique<Archive>())
{
    int error = 0;
    // encodeName gives the path in the local file system encoding that libzip expects.
    m_archive->zip = zip_open(QFile::encodeName(fileName).constData(), ZIP_RDONLY, &error);
    if (!m_archive->zip)
        throw WorkbookError(QStringLiteral("Файл «%1» не является книгой Excel (xlsx): это не zip-архив.")
                                .arg(QDir::toNativeSeparators(fileName)));
}

XlsxPackage::~XlsxPackage() = default;

bool XlsxPackage::contains(const QString& part) const
{
    return zip_name_locate(m_archive->zip, part.toUtf8().constData(), ZIP_FL_NOCASE) >= 0;
}

QByteArray XlsxPackage::read(const QString& part) const
{
    const zip_int64_t index = zip_name_locate(m_archive->zip, part.toUtf8().constData(), ZIP_FL_NOCASE);
    if (index < 0)
        return QByteArray();
    zip_stat_t stat;
    zip_stat_init(&stat);
    // A part whose directory entry has no size counts as damaged, because the limit check below
    // needs that size.
    if (zip_stat_index(m_archive->zip, zip_uint64_t(index), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        throw WorkbookError(damaged(m_fileName, part));
    if (stat.size > zip_uint64_t(kMaxPartSize))
        throw WorkbookError(QStringLiteral("Книга «%1» слишком велика: часть «%2» занимает %3 МБ.")
                                .arg(QDir::toNativeSeparators(m_fileName), part)
                                .arg(stat.size >> 20));
    zip_file_t* file = zip_fopen_index(m_archive->zip, zip_uint64_t(index), 0);
    if (!file)
        throw WorkbookError(damaged(m_fileName, part));
    QByteArray bytes;
    // The size in the directory may lie: start small and let the data decide.
    bytes.resize(qsizetype(std::min<zip_uint64_t>(stat.size, zip_uint64_t(64) << 20)));
    zip_int64_t total = 0;
    while (true) {
        // When the buffer is full it doubles, at least to 4096 bytes, since a stated size of 0
        // starts empty. Once it has reached kMaxPartSize the part is refused, so real data beyond
        // 1 GiB fails however small the directory says it is.
        if (total == bytes.size()) {
            if (bytes.size() >= kMaxPartSize) {
                zip_fclose(file);
                throw WorkbookError(damaged(m_fileName, part));
            }
            bytes.resize(std::min<qsizetype>(kMaxPartSize, std::max<qsizetype>(4096, bytes.size() * 2)));
        }
        const zip_int64_t got = zip_fread(file, bytes.data() + total, zip_uint64_t(bytes.size() - total));
        if (got < 0) {
            zip_fclose(file);
            throw WorkbookError(damaged(m_fileName, part));
        }
        // zip_fread returns 0 at the end of the data.
        if (got == 0)
            break;
        total += got;
    }
    zip_fclose(file);
    // Drops the unused tail when the data was shorter than the buffer.
    bytes.truncate(qsizetype(total));
    return bytes;
}

QString xlsxResolvePart(const QString& fromPart, const QString& target)
{
    // A leading slash makes the target absolute from the package root.
    if (target.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(target.mid(1));
    const int slash = int(fromPart.lastIndexOf(QLatin1Char('/')));
    const QString folder = slash < 0 ? QString() : fromPart.left(slash + 1);
    QString path = QDir::cleanPath(folder + target);
    // Leading ../ that would climb above the root are dropped: "../x.xml" from "a.xml" gives
    // "x.xml".
    while (path.startsWith(QLatin1String("../")))
        path.remove(0, 3);
    return path;
}

QString xlsxRelationshipsPart(const QString& part)
{
    const int slash = int(part.lastIndexOf(QLatin1Char('/')));
    // A part without a slash, "a.xml", gives "_rels/a.xml.rels", since slash + 1 is then 0.
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}
