#pragma once

#include <QByteArray>
#include <QIODevice>

// A device over a file descriptor it does not own, with its own write
// buffer and an error that sticks: QFile forgets a failed write as soon as a
// later call succeeds (each call starts by clearing the error), and its
// buffered bytes fail only when flushed inside a seek or close, where a
// library such as libtiff never looks. Here the first failure stays until
// the owner asks for it, so no failed write can reach a committed file.
class DescriptorDevice : public QIODevice
{
public:
    // Bytes still buffered when the device goes are dropped, never written:
    // they belong to an abandoned file.
    DescriptorDevice() = default;

    // Opens over fd; sequential for pipes and devices.
    bool openDescriptor(int fd, OpenMode mode, bool sequential);
    // Writes out the buffer; false when it or any earlier step failed.
    bool flushBuffer();
    // The system's error number of the first failure; 0 when none.
    int failure() const { return m_failure; }

    bool isSequential() const override { return m_sequential; }
    bool seek(qint64 position) override;
    qint64 size() const override;
    void close() override;

protected:
    qint64 readData(char* data, qint64 maximum) override;
    qint64 writeData(const char* data, qint64 length) override;

private:
    bool writeAll(const char* data, qint64 length);
    void fail(int error);

    int m_fd = -1;
    bool m_sequential = false;
    int m_failure = 0;
    QByteArray m_buffer;
};
