#pragma once

// A device that hands out its bytes once, front to back: nothing can be
// read again, so a template on it is always read through its document.

#include <QByteArray>
#include <QIODevice>

#include <algorithm>
#include <cstring>

class SequentialDevice : public QIODevice
{
public:
    explicit SequentialDevice(QByteArray bytes) : m_bytes(std::move(bytes)) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return m_bytes.size() - m_read + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char* data, qint64 size) override
    {
        const qint64 count = std::min(size, m_bytes.size() - m_read);
        std::memcpy(data, m_bytes.constData() + m_read, static_cast<size_t>(count));
        m_read += count;
        return count;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_read = 0;
};
