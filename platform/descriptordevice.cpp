/*
 * Puts a QIODevice over a Unix file descriptor with its own 64 KiB write buffer. Writes collect in
 * the buffer and reach the descriptor through writeAll; reads, seeks and close flush it first, so
 * the descriptor sees the bytes in the order they were written. The first error is kept in
 * m_failure, and from then on every write fails.
 */
#include "platform/descriptordevice_p.h"

#if defined(Q_OS_UNIX)

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Large enough that a serializer's many small writes become few calls.
constexpr qsizetype kBufferSize = 64 * 1024;

} // namespace

bool DescriptorDevice::openDescriptor(int fd, OpenMode mode, bool sequential)
{
    m_fd = fd;
    m_sequential = sequential;
    m_failure = 0;
    m_buffer.clear();
    m_buffer.reserve(kBufferSize);
    // Unbuffered keeps QIODevice from adding a second buffer over m_buffer.
    return QIODevice::open(mode | QIODevice::Unbuffered);
}

void DescriptorDevice::fail(int error)
{
    // Only the first error is kept; an error value of 0 becomes EIO, so a failure is never
    // recorded as none.
    if (m_failure == 0)
        m_failure = error != 0 ? error : EIO;
    setErrorString(QString::fromLocal8Bit(std::strerror(m_failure)));
}

bool DescriptorDevice::writeAll(const char* data, qint64 length)
{
    while (length > 0) {
        const ssize_t written = ::write(m_fd, data, size_t(length));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // A write that takes nothing is a full disk all the same.
            fail(written < 0 ? errno : ENOSPC);
            return false;
        }
        data += written;
        length -= written;
    }
    return true;
}

bool DescriptorDevice::flushBuffer()
{
    if (m_failure != 0) {
        m_buffer.clear();
        return false;
    }
    const bool written = writeAll(m_buffer.constData(), m_buffer.size());
    m_buffer.clear();
    return written;
}

qint64 DescriptorDevice::writeData(const char* data, qint64 length)
{
    if (m_failure != 0)
        return -1;
    // Buffered bytes go out before a write that would overflow the buffer; a write of 64 KiB or
    // more then goes straight to the descriptor, behind them.
    if (m_buffer.size() + length > kBufferSize && !flushBuffer())
        return -1;
    if (length >= kBufferSize)
        return writeAll(data, length) ? length : -1;
    m_buffer.append(data, length);
    return length;
}

qint64 DescriptorDevice::readData(char* data, qint64 maximum)
{
    if (!flushBuffer())
        return -1;
    for (;;) {
        const ssize_t read = ::read(m_fd, data, size_t(maximum));
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0) {
            fail(errno);
            return -1;
        }
        return read;
    }
}

bool DescriptorDevice::seek(qint64 position)
{
    if (m_sequential || !flushBuffer())
        return false;
    if (::lseek(m_fd, off_t(position), SEEK_SET) < 0) {
        fail(errno);
        return false;
    }
    return QIODevice::seek(position);
}

qint64 DescriptorDevice::size() const
{
    struct stat info;
    if (::fstat(m_fd, &info) != 0)
        return 0;
    // Buffered bytes past the end count as written.
    return std::max<qint64>(qint64(info.st_size), pos() );
}

void DescriptorDevice::close()
{
    // The flush result is not returned, but a failure stays in m_failure, and the next flushBuffer
    // call reports it.
    flushBuffer();
    QIODevice::close();
}

#endif
