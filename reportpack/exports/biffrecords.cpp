/*
 * Appends little-endian fields to a record body and writes bodies as BIFF records through a buffer
 * in front of the device. BiffStream keeps the stream position across flushes, so an offset taken
 * from position() stays valid for patch32 whether its bytes are still buffered or already on the
 * device.
 */
#include "reportpack/exports/biffrecords.h"

#include <QIODevice>
#include <QtEndian>

#include <cstring>

BiffPayload& BiffPayload::add8(int value)
{
    m_bytes += char(value & 0xFF);
    return *this;
}

BiffPayload& BiffPayload::add16(int value)
{
    char bytes[2];
    // quint16 keeps the low 16 bits, so larger or negative ints wrap.
    qToLittleEndian(quint16(value), bytes);
    m_bytes.append(bytes, 2);
    return *this;
}

BiffPayload& BiffPayload::add32(quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    m_bytes.append(bytes, 4);
    return *this;
}

BiffPayload& BiffPayload::addDouble(double value)
{
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    char bytes[8];
    qToLittleEndian(bits, bytes);
    m_bytes.append(bytes, 8);
    return *this;
}

BiffPayload& BiffPayload::addShortString(const QString& text)
{
    const QString cut = text.left(255);
    // Cut to 255 characters so that the one-byte length holds.
    add8(int(cut.size())).add8(1);
    for (const QChar c : cut)
        add16(c.unicode());
    return *this;
}

BiffPayload& BiffPayload::addString(const QString& text)
{
    const QString cut = text.left(65535);
    add16(int(cut.size())).add8(1);
    for (const QChar c : cut)
        add16(c.unicode());
    return *this;
}

BiffPayload& BiffPayload::addBytes(const QByteArray& bytes)
{
    m_bytes += bytes;
    return *this;
}

void BiffStream::record(int type, const QByteArray& body)
{
    qsizetype offset = 0;
    // The do-while writes a header even for an empty body; a 10,000-byte body gives 8,224 bytes
    // under its own type and 1,776 in a CONTINUE.
    do {
        const qsizetype length = std::min<qsizetype>(body.size() - offset, biff::MaximumBody);
        char head[4];
        qToLittleEndian(quint16(offset == 0 ? type : biff::CONTINUE), head);
        qToLittleEndian(quint16(length), head + 2);
        m_buffer.append(head, 4);
        m_buffer.append(body.constData() + offset, length);
        m_position += 4 + length;
        offset += length;
    } while (offset < body.size());
    // The buffer goes to the device once it reaches 64 KiB.
    if (m_buffer.size() >= 1 << 16)
        flush();
}

void BiffStream::patch32(qint64 position, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    // Positions at or past m_flushed are still in the buffer.
    if (position >= m_flushed) {
        std::memcpy(m_buffer.data() + (position - m_flushed), bytes, 4);
        return;
    }
    flush();
    const qint64 end = m_device.pos();
    m_device.seek(position);
    m_device.write(bytes, 4);
    // Back to the end, so that later flushes append.
    m_device.seek(end);
}

void BiffStream::flush()
{
    // The device's owner checks its errors when the file is finished.
    m_device.write(m_buffer);
    m_flushed += m_buffer.size();
    m_buffer.clear();
}
