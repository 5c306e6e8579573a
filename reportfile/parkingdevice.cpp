/*
 * Joins an owned source stream and a temporary file into one read-only device whose offsets run
 * through the source first and then through the file. An append calls beginAppend, writes to
 * appendTarget, then calls endAppend. A separate read-only handle on the same file serves reads,
 * so reading never moves the append position.
 */
#include "reportfile/parkingdevice.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

TfrxParkingDevice::TfrxParkingDevice(std::unique_ptr<QIODevice> source) : m_source(std::move(source))
{
    if (m_source)
        m_sourceSize = m_source->size();
    // Unbuffered: appends change the content behind any read-ahead buffer.
    QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

TfrxParkingDevice::~TfrxParkingDevice() = default;

qint64 TfrxParkingDevice::size() const
{
    return m_sourceSize + (m_temp ? m_temp->size() : 0);
}

qint64 TfrxParkingDevice::beginAppend(const QString& tempDir)
{
    if (!m_temp) {
        const QString folder = !tempDir.isEmpty() && QDir(tempDir).exists() ? tempDir : QDir::tempPath();
        auto temp = std::make_unique<QTemporaryFile>(QDir(folder).filePath(QStringLiteral("frXXXXXX")));
        if (!temp->open())
            return -1;
        auto reader = std::make_unique<QFile>(temp->fileName());
        if (!reader->open(QIODevice::ReadOnly))
            return -1;
        m_temp = std::move(temp);
        m_tempReader = std::move(reader);
    }
    // Each append starts at the file's end; the value returned is that end as a device offset.
    if (!m_temp->seek(m_temp->size()))
        return -1;
    return m_sourceSize + m_temp->size();
}

QIODevice* TfrxParkingDevice::appendTarget() const
{
    return m_temp.get();
}

bool TfrxParkingDevice::endAppend()
{
    // Flushing makes the appended bytes visible to the separate reader handle.
    return m_temp && m_temp->flush();
}

QString TfrxParkingDevice::tempFileName() const
{
    return m_temp ? m_temp->fileName() : QString();
}

qint64 TfrxParkingDevice::readData(char* data, qint64 maxSize)
{
    const qint64 position = pos();
    // Example: with a 100-byte source, position 40 reads from the source and never past byte 100,
    // while position 120 reads from byte 20 of the temporary file.
    if (position < m_sourceSize) {
        if (!m_source->seek(position))
            return -1;
        return m_source->read(data, std::min(maxSize, m_sourceSize - position));
    }
    // Before the first append nothing follows the source, so a read there returns end of data.
    if (!m_tempReader)
        return 0;
    if (!m_tempReader->seek(position - m_sourceSize))
        return -1;
    return m_tempReader->read(data, maxSize);
}
