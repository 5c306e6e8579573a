#pragma once

#include <QByteArray>
#include <QByteArrayView>

class QFileDevice;
class QIODevice;

// The bytes of a device from its position to its end, held in memory for a
// reader that works on all of them at once: a buffer's own bytes, a file
// mapped into memory, or else a copy. A sequential device gives none: what
// is read from it cannot be given back to a reader that comes after.
class StreamBytes
{
public:
    explicit StreamBytes(QIODevice* device);
    ~StreamBytes();
    StreamBytes(const StreamBytes&) = delete;
    StreamBytes& operator=(const StreamBytes&) = delete;

    bool isValid() const { return m_valid; }
    QByteArrayView bytes() const { return m_bytes; }
    // Leaves the device at Consumed bytes past the position it had.
    void seekPast(qsizetype Consumed) const;

private:
    QIODevice* m_device;
    qint64 m_start = 0;
    bool m_valid = false;
    QByteArrayView m_bytes;
    QFileDevice* m_mapped = nullptr;
    uchar* m_map = nullptr;
    QByteArray m_copy;
};
