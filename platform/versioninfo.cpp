/*
 * Reads version data that a program or library carries in an ELF note, and answers version and key
 * lookups from it. readVersionResource maps the file, walks the section header table and hands
 * each note or progbits section to parseNotes, which scans its records for the expected type and
 * name. ByteView makes every multi-byte read bounds-checked and in the file's byte order, so
 * malformed headers end the lookup with no result. Each public function re-reads the file.
 */
#include "platform/versioninfo.h"

#include "platform/regularfile.h"

#include <QFile>
#include <QStringList>

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>

namespace {

constexpr std::uint32_t kNoteType = 0x4c4b5631;
constexpr char kNoteName[] = "Larkspur";
constexpr std::uint32_t kSectionTypeNote = 7;

struct VersionResource {
    std::array<std::uint32_t, 4> version{};
    QStringList entries; // "key=value"
};

// Bounds-checked little- or big-endian reads from the mapped file; any read
// past the end makes the whole lookup fail instead of touching foreign memory.
class ByteView {
public:
    ByteView(const uchar* data, qint64 size, bool bigEndian)
        : m_data(data), m_size(static_cast<quint64>(size)), m_bigEndian(bigEndian) {}

    // Compares length with the room left after offset instead of adding them, so large values
    // cannot wrap. With a size of 100, offset 96 and length 4 pass, but length 5 fails.
    bool contains(quint64 offset, quint64 length) const
    {
        return offset <= m_size && length <= m_size - offset;
    }
    std::optional<quint64> read(quint64 offset, int width) const
    {
        if (!contains(offset, static_cast<quint64>(width)))
            return std::nullopt;
        quint64 value = 0;
        for (int i = 0; i < width; ++i) {
            // Bytes 12 34 read with width 2 give 0x1234 in big-endian order and 0x3412 in
            // little-endian order.
            const int shift = m_bigEndian ? (width - 1 - i) * 8 : i * 8;
            value |= static_cast<quint64>(m_data[offset + static_cast<quint64>(i)]) << shift;
        }
        return value;
    }
    const uchar* at(quint64 offset) const { return m_data + offset; }

private:
    const uchar* m_data;
    quint64 m_size;
    bool m_bigEndian;
};

std::optional<VersionResource> parseNotes(const ByteView& view, quint64 offset, quint64 size)
{
    const quint64 end = offset + size;
    // Each note is a 12-byte header (name size, description size, type), then the name and the
    // description, each padded to a multiple of 4. A name size of 9 therefore advances 12 bytes.
    while (offset + 12 <= end) {
        const auto nameSize = view.read(offset, 4);
        const auto descriptionSize = view.read(offset + 4, 4);
        const auto type = view.read(offset + 8, 4);
        if (!nameSize || !descriptionSize || !type)
            return std::nullopt;
        const quint64 nameOffset = offset + 12;
        const quint64 descriptionOffset = nameOffset + ((*nameSize + 3) & ~quint64(3));
        const quint64 next = descriptionOffset + ((*descriptionSize + 3) & ~quint64(3));
        // Checking the description also covers the name, which lies before it. A record running
        // past the section ends the scan of that section.
        if (next > end || !view.contains(descriptionOffset, *descriptionSize))
            return std::nullopt;
        if (*type == kNoteType && *nameSize == sizeof(kNoteName)
            && std::memcmp(view.at(nameOffset), kNoteName, sizeof(kNoteName)) == 0
            && *descriptionSize >= 16) {
            VersionResource resource;
            for (int i = 0; i < 4; ++i)
                resource.version[static_cast<std::size_t>(i)] =
                    static_cast<std::uint32_t>(*view.read(descriptionOffset + 4 * static_cast<quint64>(i), 4));
            const char* strings = reinterpret_cast<const char*>(view.at(descriptionOffset + 16));
            const QByteArray text(strings, static_cast<qsizetype>(*descriptionSize - 16));
            // Padding and terminating NULs split into empty pieces, which are dropped.
            for (const QByteArray& entry : text.split('\0')) {
                if (!entry.isEmpty())
                    resource.entries.append(QString::fromUtf8(entry));
            }
            return resource;
        }
        offset = next;
    }
    return std::nullopt;
}

std::optional<VersionResource> readVersionResource(const QString& fileName)
{
    QFile file(fileName);
    if (!openRegularFileForReading(file).isEmpty())
        return std::nullopt;
    const qint64 size = file.size();
    if (size < 64)
        return std::nullopt;
    // The mapping lasts only as long as file. The QByteArray and QString copies made in parseNotes
    // keep the result valid after return.
    const uchar* data = file.map(0, size);
    if (!data)
        return std::nullopt;
    if (std::memcmp(data, "\x7f" "ELF", 4) != 0)
        return std::nullopt;
    const bool is64 = data[4] == 2;
    const bool bigEndian = data[5] == 2;
    const ByteView view(data, size, bigEndian);

    const int word = is64 ? 8 : 4;
    // The section header table offset, entry size and entry count sit at these ELF header offsets.
    // Entry sizes smaller than a standard section header are rejected.
    const auto sectionTable = view.read(is64 ? 0x28 : 0x20, word);
    const auto entrySize = view.read(is64 ? 0x3a : 0x2e, 2);
    const auto count = view.read(is64 ? 0x3c : 0x30, 2);
    if (!sectionTable || !entrySize || !count || *entrySize < (is64 ? 64u : 40u))
        return std::nullopt;
    for (quint64 i = 0; i < *count; ++i) {
        const quint64 header = *sectionTable + i * *entrySize;
        const auto type = view.read(header + 4, 4);
        const auto offset = view.read(header + (is64 ? 0x18 : 0x10), word);
        const auto length = view.read(header + (is64 ? 0x20 : 0x14), word);
        if (!type || !offset || !length)
            return std::nullopt;
        if (*type != kSectionTypeNote && *type != 1 /* progbits: a note section named by hand */)
            continue;
        // A section whose data lies outside the file is skipped, but an unreadable header field
        // ends the whole lookup. The first matching note in table order wins.
        if (!view.contains(*offset, *length))
            continue;
        if (auto resource = parseNotes(view, *offset, *length))
            return resource;
    }
    return std::nullopt;
}

} // namespace

bool HasVersionResource(const QString& fileName)
{
    return readVersionResource(fileName).has_value();
}

QString FileVersion(const QString& fileName)
{
    const auto resource = readVersionResource(fileName);
    if (!resource)
        return QStringLiteral("0.0.0.0");
    // Only the low 16 bits of each word are shown, so a word 0x00010002 appears as 2. A file
    // without the note reports 0.0.0.0.
    return QStringLiteral("%1.%2.%3.%4")
        .arg(resource->version[0] & 0xffff)
        .arg(resource->version[1] & 0xffff)
        .arg(resource->version[2] & 0xffff)
        .arg(resource->version[3] & 0xffff);
}

QString GetStringFileInfo(const QString& fileName, const QString& key)
{
    const auto resource = readVersionResource(fileName);
    if (!resource || key.isEmpty())
        return {};
    for (const QString& entry : resource->entries) {
        // The key is the text before the first '='. Entries with nothing before it never match,
        // and the first match wins.
        const qsizetype separator = entry.indexOf(QLatin1Char('='));
        if (separator > 0 && entry.left(separator).compare(key, Qt::CaseInsensitive) == 0)
            return entry.mid(separator + 1);
    }
    return {};
}
