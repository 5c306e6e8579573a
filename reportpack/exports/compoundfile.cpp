/*
 * Writes a compound file from named streams in one pass. The streams are sorted into directory
 * order. Each stream then gets a start either in regular 512-byte sectors or, below 4096 bytes, in
 * the mini stream. The sizes of the mini stream container, mini FAT, directory, FAT and DIFAT
 * follow from these starts. Sectors are laid out in that fixed order after the header, so every
 * chain is one contiguous run and the tables are filled by index arithmetic.
 */
#include "reportpack/exports/compoundfile.h"

#include "platform/atomicfile.h"

#include <QIODevice>
#include <QtEndian>

#include <algorithm>

namespace {

constexpr quint32 freeSector = 0xFFFFFFFF;
constexpr quint32 endOfChain = 0xFFFFFFFE;
constexpr quint32 fatSector = 0xFFFFFFFD;
constexpr quint32 difatSector = 0xFFFFFFFC;
constexpr quint32 noStream = 0xFFFFFFFF;
constexpr int sectorSize = 512;
constexpr int miniSectorSize = 64;
constexpr qint64 miniStreamCutoff = 4096;
constexpr int headerFatEntries = 109;

qint64 sectorsFor(qint64 bytes, int size)
{
    // Rounds up: 4097 bytes take 9 sectors of 512.
    return (bytes + size - 1) / size;
}

void put16(QByteArray& bytes, int at, quint16 value)
{
    qToLittleEndian(value, bytes.data() + at);
}

void put32(QByteArray& bytes, int at, quint32 value)
{
    qToLittleEndian(value, bytes.data() + at);
}

// Directory entries are ordered by name length, then by upper-case name:
// the order readers search the tree in.
bool directoryLess(const QString& a, const QString& b)
{
    // Shorter names come first, so "B" sorts before "AA"; names of equal length compare by their
    // upper-case forms.
    if (a.size() != b.size())
        return a.size() < b.size();
    return a.toUpper() < b.toUpper();
}

QByteArray directoryEntry(const QString& name, int type, quint32 left, quint32 right, quint32 child, quint32 start,
                          qint64 size)
{
    QByteArray entry(128, '\0');
    // Names are cut to 31 characters. The stored length counts the UTF-16 bytes plus the
    // terminating zero, which the zero-filled entry already holds.
    const QString cut = name.left(31);
    for (int i = 0; i < cut.size(); ++i)
        put16(entry, i * 2, cut.at(i).unicode());
    put16(entry, 64, quint16((cut.size() + 1) * 2));
    entry[66] = char(type);
    entry[67] = 1; // black: every node, which a tree without red nodes allows
    put32(entry, 68, left);
    put32(entry, 72, right);
    put32(entry, 76, child);
    put32(entry, 116, start);
    put32(entry, 120, quint32(size));
    return entry;
}

void copyStream(QIODevice& out, const CompoundStream& stream, qint64 padTo, const QString& fileName)
{
    // The device is rewound first, so its current position does not matter. A failed seek or an
    // empty read throws FileWriteError naming the file.
    if (!stream.data->seek(0))
        throw FileWriteError(fileName, stream.data->errorString());
    qint64 left = stream.size;
    while (left > 0) {
        // Reading in chunks of at most 1 MiB keeps a large stream from being held in memory whole.
        const QByteArray chunk = stream.data->read(std::min<qint64>(left, 1 << 20));
        if (chunk.isEmpty())
            throw FileWriteError(fileName, QStringLiteral("a part of the file cannot be read back"));
        out.write(chunk);
        left -= chunk.size();
    }
    if (padTo > stream.size)
        out.write(QByteArray(padTo - stream.size, '\0'));
}

} // namespace

void writeCompoundFile(QIODevice& out, std::vector<CompoundStream> streams, const QString& fileName)
{
    // Sorting first makes the directory indexes below line up with the chain of right siblings,
    // which must run in directoryLess order.
    std::sort(streams.begin(), streams.end(),
              [](const CompoundStream& a, const CompoundStream& b) { return directoryLess(a.name, b.name); });
    const int count = int(streams.size());

    // Where each stream goes: regular sectors or the mini stream.
    std::vector<quint32> start(std::size_t(count), endOfChain);
    qint64 regularSectors = 0;
    qint64 miniSectors = 0;
    for (int i = 0; i < count; ++i) {
        const CompoundStream& stream = streams[std::size_t(i)];
        if (stream.size == 0)
            continue;
        // A stream below the cutoff goes into 64-byte mini sectors, so a 100-byte stream takes 2
        // of them instead of a whole 512-byte sector.
        if (stream.size < miniStreamCutoff) {
            start[std::size_t(i)] = quint32(miniSectors);
            miniSectors += sectorsFor(stream.size, miniSectorSize);
        } else {
            start[std::size_t(i)] = quint32(regularSectors);
            regularSectors += sectorsFor(stream.size, sectorSize);
        }
    }
    const qint64 miniContainerSectors = sectorsFor(miniSectors * miniSectorSize, sectorSize);
    const qint64 miniFatSectors = sectorsFor(miniSectors * 4, sectorSize);
    // The +1 is the root entry; four 128-byte entries fit in a sector.
    const qint64 directorySectors = sectorsFor(qint64(count + 1) * 128, sectorSize);
    const qint64 fixedSectors = regularSectors + miniContainerSectors + miniFatSectors + directorySectors;
    qint64 fatSectors = 0;
    qint64 difatSectors = 0;
    // The FAT must also cover its own sectors and the DIFAT's, so the sizes are recomputed until
    // they stop changing. A FAT sector holds 128 entries, and beyond 109 FAT sectors each DIFAT
    // sector lists 127 more. With 1000 fixed sectors, the first pass needs 8 FAT sectors; 1008
    // sectors still need 8, so the loop settles.
    for (;;) {
        const qint64 total = fixedSectors + fatSectors + difatSectors;
        const qint64 neededFat = sectorsFor(total, sectorSize / 4);
        const qint64 neededDifat = neededFat > headerFatEntries ? sectorsFor(neededFat - headerFatEntries, 127) : 0;
        if (neededFat == fatSectors && neededDifat == difatSectors)
            break;
        fatSectors = neededFat;
        difatSectors = neededDifat;
    }
    // After the header the layout is: regular streams, mini stream container, mini FAT, directory,
    // FAT, DIFAT.
    const quint32 miniContainerStart = quint32(regularSectors);
    const quint32 miniFatStart = quint32(regularSectors + miniContainerSectors);
    const quint32 directoryStart = quint32(miniFatStart + miniFatSectors);
    const quint32 fatStart = quint32(directoryStart + directorySectors);
    const quint32 difatStart = quint32(fatStart + fatSectors);

    // The FAT: a chain for each run of sectors.
    std::vector<quint32> fat(std::size_t(fatSectors * (sectorSize / 4)), freeSector);
    const auto chain = [&fat](qint64 first, qint64 length) {
        for (qint64 sector = first; sector < first + length; ++sector)
            fat[std::size_t(sector)] = sector + 1 < first + length ? quint32(sector + 1) : endOfChain;
    };
    for (int i = 0; i < count; ++i) {
        const CompoundStream& stream = streams[std::size_t(i)];
        if (stream.size >= miniStreamCutoff)
            chain(start[std::size_t(i)], sectorsFor(stream.size, sectorSize));
    }
    chain(miniContainerStart, miniContainerSectors);
    chain(miniFatStart, miniFatSectors);
    chain(directoryStart, directorySectors);
    for (qint64 sector = fatStart; sector < fatStart + fatSectors; ++sector)
        fat[std::size_t(sector)] = fatSector;
    for (qint64 sector = difatStart; sector < difatStart + difatSectors; ++sector)
        fat[std::size_t(sector)] = difatSector;

    QByteArray header(sectorSize, '\0');
    const unsigned char signature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::copy(std::begin(signature), std::end(signature), header.begin());
    put16(header, 24, 0x003E);
    put16(header, 26, 0x0003);
    put16(header, 28, 0xFFFE);
    put16(header, 30, 9); // 512-byte sectors
    put16(header, 32, 6); // 64-byte mini sectors
    put32(header, 44, quint32(fatSectors));
    put32(header, 48, directoryStart);
    put32(header, 56, quint32(miniStreamCutoff));
    put32(header, 60, miniFatSectors ? miniFatStart : endOfChain);
    put32(header, 64, quint32(miniFatSectors));
    put32(header, 68, difatSectors ? difatStart : endOfChain);
    put32(header, 72, quint32(difatSectors));
    for (int i = 0; i < headerFatEntries; ++i)
        put32(header, 76 + i * 4, i < fatSectors ? quint32(fatStart + i) : freeSector);
    out.write(header);

    // The writes must follow the sector order above: large streams come first, in sorted order, so
    // each lands at the sector its start assumed.
    for (int i = 0; i < count; ++i) {
        const CompoundStream& stream = streams[std::size_t(i)];
        if (stream.size >= miniStreamCutoff)
            copyStream(out, stream, sectorsFor(stream.size, sectorSize) * sectorSize, fileName);
    }
    // Small streams are written back to back in mini sectors to form the mini stream, and the zero
    // run after them pads it to whole sectors.
    for (int i = 0; i < count; ++i) {
        const CompoundStream& stream = streams[std::size_t(i)];
        if (stream.size > 0 && stream.size < miniStreamCutoff)
            copyStream(out, stream, sectorsFor(stream.size, miniSectorSize) * miniSectorSize, fileName);
    }
    out.write(QByteArray(miniContainerSectors * sectorSize - miniSectors * miniSectorSize, '\0'));

    // The array is filled with 0xFF bytes, so unused mini FAT entries read as freeSector.
    QByteArray miniFat(miniFatSectors * sectorSize, char(0xFF));
    for (int i = 0; i < count; ++i) {
        const CompoundStream& stream = streams[std::size_t(i)];
        if (stream.size == 0 || stream.size >= miniStreamCutoff)
            continue;
        const qint64 first = start[std::size_t(i)];
        const qint64 length = sectorsFor(stream.size, miniSectorSize);
        for (qint64 sector = first; sector < first + length; ++sector)
            put32(miniFat, int(sector * 4), sector + 1 < first + length ? quint32(sector + 1) : endOfChain);
    }
    out.write(miniFat);

    // The root's children form a chain of right siblings in directory order,
    // which is a valid (if lopsided) search tree.
    QByteArray directory;
    // The root entry holds the mini stream: its start and size describe the container, and its
    // child is entry 1, the first stream in sorted order.
    directory += directoryEntry(QStringLiteral("Root Entry"), 5, noStream, noStream, count ? 1 : noStream,
                                miniContainerSectors ? miniContainerStart : endOfChain, miniSectors * miniSectorSize);
    for (int i = 0; i < count; ++i) {
        const CompoundStream& stream = streams[std::size_t(i)];
        // Stream i sits at directory index i + 1, so its right sibling is i + 2; the last stream
        // has no sibling.
        directory += directoryEntry(stream.name, 2, noStream, i + 1 < count ? quint32(i + 2) : noStream, noStream,
                                    start[std::size_t(i)], stream.size);
    }
    directory += QByteArray(directorySectors * sectorSize - directory.size(), '\0');
    // Unused entries are marked empty with no siblings or children.
    for (qint64 entry = count + 1; entry < directorySectors * 4; ++entry) {
        put32(directory, int(entry * 128 + 68), noStream);
        put32(directory, int(entry * 128 + 72), noStream);
        put32(directory, int(entry * 128 + 76), noStream);
    }
    out.write(directory);

    QByteArray fatBytes(fatSectors * sectorSize, '\0');
    for (std::size_t i = 0; i < fat.size(); ++i)
        put32(fatBytes, int(i * 4), fat[i]);
    out.write(fatBytes);

    // Each DIFAT sector lists the next 127 FAT sector numbers, with 0xFF in unused slots. Its last
    // slot links to the next DIFAT sector or ends the chain.
    for (qint64 sector = 0; sector < difatSectors; ++sector) {
        QByteArray difat(sectorSize, char(0xFF));
        for (int i = 0; i < 127; ++i) {
            const qint64 fatIndex = headerFatEntries + sector * 127 + i;
            if (fatIndex < fatSectors)
                put32(difat, i * 4, quint32(fatStart + fatIndex));
        }
        put32(difat, 127 * 4, sector + 1 < difatSectors ? quint32(difatStart + sector + 1) : endOfChain);
        out.write(difat);
    }
}
