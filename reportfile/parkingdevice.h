#pragma once

#include <QIODevice>
#include <QString>

#include <memory>

class QFile;
class QTemporaryFile;

// The backing stream of a document's parked items, read-only and random-access:
// the stream a document was partially loaded from (owned, may be absent), followed
// by the private temporary file that UnloadItem appends to. Offsets count from the
// start of the source, so items parked by a partial load stay readable after others
// are parked in the temporary file. Not part of the public API.
class TfrxParkingDevice : public QIODevice
{
public:
    explicit TfrxParkingDevice(std::unique_ptr<QIODevice> source);
    ~TfrxParkingDevice() override;

    bool isSequential() const override { return false; }
    qint64 size() const override;

    // Starts an append: the temporary file positioned at its end, created on first
    // use in tempDir (or the system temporary folder when tempDir is empty or
    // missing). Returns the offset the appended bytes will have, or -1 when the
    // file cannot be created.
    qint64 beginAppend(const QString& tempDir);
    // The device to write the appended bytes to, valid after beginAppend.
    QIODevice* appendTarget() const;
    // Makes the appended bytes readable; false when the file refused them.
    bool endAppend();
    // Name of the temporary file, empty before the first append.
    QString tempFileName() const;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    std::unique_ptr<QIODevice> m_source;
    qint64 m_sourceSize = 0;
    std::unique_ptr<QTemporaryFile> m_temp;
    std::unique_ptr<QFile> m_tempReader;
};
