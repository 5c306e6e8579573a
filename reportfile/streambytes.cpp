/*
 * Gives a reader a byte view of a device's contents from its current position onward, taken from a
 * buffer's own data, a file mapping, or a copy. seekPast then moves the device to just after the
 * bytes the reader consumed.
 */
#include "reportfile/streambytes.h"

#include <QBuffer>
#include <QFileDevice>

StreamBytes::StreamBytes(QIODevice* device) : m_device(device)
{
    // A null, closed, sequential or unreadable device gets no view.
    if (!device || !device->isOpen() || device->isSequential() || !device->isReadable())
        return;
    m_start = device->pos();
    const qint64 size = device->size() - m_start;
    if (size < 0)
        return;
    // In text mode the device's reads translate line ends; its own bytes
    // would not be what a reader gets.
    const bool raw = !device->isTextModeEnabled();
    if (auto* buffer = qobject_cast<QBuffer*>(device); buffer && raw) {
        m_bytes = QByteArrayView(buffer->data()).sliced(m_start);
        m_valid = true;
        return;
    }
    // A remainder of zero bytes is not mapped and falls through to the copy.
    if (auto* file = qobject_cast<QFileDevice*>(device); file && raw && size > 0) {
        m_map = file->map(m_start, size);
        if (m_map) {
            m_mapped = file;
            m_bytes = QByteArrayView(reinterpret_cast<const char*>(m_map), size);
            m_valid = true;
            return;
        }
    }
    m_copy = device->readAll();
    // readAll leaves the device at its end, so it is moved back; the view counts as valid only if
    // that seek succeeds.
    m_valid = device->seek(m_start);
    m_bytes = m_copy;
}

StreamBytes::~StreamBytes()
{
    if (m_map)
        m_mapped->unmap(m_map);
}

void StreamBytes::seekPast(qsizetype Consumed) const
{
    // Consumed counts from where the view began: a start of 100 with 40 bytes consumed seeks to
    // 140.
    m_device->seek(m_start + Consumed);
}
