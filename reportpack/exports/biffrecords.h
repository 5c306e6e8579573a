#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

// The bytes of one BIFF8 record body, little-endian.
class BiffPayload
{
public:
    BiffPayload& add8(int value);
    BiffPayload& add16(int value);
    BiffPayload& add32(quint32 value);
    BiffPayload& addDouble(double value);
    // A Unicode string with a one-byte length (sheet and font names):
    // length, flags (1: two bytes a character), characters.
    BiffPayload& addShortString(const QString& text);
    // The same with a two-byte length (number formats).
    BiffPayload& addString(const QString& text);
    BiffPayload& addBytes(const QByteArray& bytes);
    const QByteArray& bytes() const { return m_bytes; }
    // Empties the body and keeps its room, for writers that build many
    // records one after another.
    BiffPayload& clear()
    {
        m_bytes.resize(0);
        return *this;
    }
    int size() const { return int(m_bytes.size()); }

private:
    QByteArray m_bytes;
};

// Writes BIFF8 records to a stream: type, length, body. Bodies longer than
// a record holds (8,224 bytes) go on in CONTINUE records.
class BiffStream
{
public:
    explicit BiffStream(QIODevice& device) : m_device(device) {}

    void record(int type, const QByteArray& body);
    void record(int type, const BiffPayload& body) { record(type, body.bytes()); }
    // Where the next record starts, from the stream's start.
    qint64 position() const { return m_position; }
    // Overwrites 4 bytes at an earlier position (offsets known only later).
    void patch32(qint64 position, quint32 value);
    void flush();

private:
    QIODevice& m_device;
    QByteArray m_buffer;
    qint64 m_position = 0;
    qint64 m_flushed = 0;
};

// Record types used by the writer.
namespace biff {
constexpr int BOF = 0x0809;
constexpr int EOF_ = 0x000A;
constexpr int CONTINUE = 0x003C;
constexpr int CODEPAGE = 0x0042;
constexpr int FILEPASS = 0x002F;
constexpr int WINDOW1 = 0x003D;
constexpr int DATEMODE = 0x0022;
constexpr int FONT = 0x0031;
constexpr int FORMAT = 0x041E;
constexpr int XF = 0x00E0;
constexpr int STYLE = 0x0293;
constexpr int PALETTE = 0x0092;
constexpr int BOUNDSHEET = 0x0085;
constexpr int SST = 0x00FC;
constexpr int HORIZONTALPAGEBREAKS = 0x001B;
constexpr int DIMENSIONS = 0x0200;
constexpr int WINDOW2 = 0x023E;
constexpr int COLINFO = 0x007D;
constexpr int ROW = 0x0208;
constexpr int NUMBER = 0x0203;
constexpr int LABELSST = 0x00FD;
constexpr int BLANK = 0x0201;
constexpr int MERGEDCELLS = 0x00E5;
constexpr int HLINK = 0x01B8;
constexpr int MaximumBody = 8224;
} // namespace biff
