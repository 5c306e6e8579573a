/*
 * Holds a report file's element tree together with the stream that parked subtrees are read from.
 * Every load goes through load, which empties the root, reads the header (recording the old
 * format) and reads the root item. A partial load hands the source stream to a TfrxParkingDevice.
 * LoadItem later reads an item's children back from that device at the item's Offset, and
 * UnloadItem appends a loaded subtree to the device and clears the item. SaveToFile writes through
 * SaveToStream, which copies parked items out of the device, and then reloads from the new file.
 */
#include "reportfile/xmldocument.h"

#include "platform/atomicfile.h"
#include "reportfile/fileerror.h"
#include "reportfile/parkingdevice.h"
#include "reportfile/xmlitem.h"
#include "reportfile/xmlreader.h"
#include "reportfile/xmlwriter.h"
#include "platform/regularfile.h"

#include <QFile>

TfrxXMLDocument::TfrxXMLDocument() : m_root(std::make_unique<TfrxXMLItem>()) {}

TfrxXMLDocument::~TfrxXMLDocument()
{
    // The tree goes before the backing stream it may point into.
    m_root.reset();
    m_parking.reset();
}

QIODevice* TfrxXMLDocument::TempStream() const
{
    return m_parking.get();
}

QString TfrxXMLDocument::TempFile() const
{
    return m_parking ? m_parking->tempFileName() : QString();
}

bool TfrxXMLDocument::TempFileCreated() const
{
    return !TempFile().isEmpty();
}

void TfrxXMLDocument::freeBackingStream()
{
    m_parking.reset();
}

void TfrxXMLDocument::Clear()
{
    m_root->Clear();
    freeBackingStream();
}

void TfrxXMLDocument::load(QIODevice* stream, bool allowPartialLoading)
{
    m_root->Clear();
    m_root->SetOffset(0);
    TfrxXMLReader reader(stream);
    reader.ReadHeader();
    m_oldVersion = reader.OldFormat();
    // The last argument is true for a full load and false when marked elements may stay behind in
    // the stream.
    reader.ReadRootItem(m_root.get(), !allowPartialLoading);
}

void TfrxXMLDocument::LoadFromStream(QIODevice* Stream)
{
    // With the caller's stream no device is kept, so after this load TempStream is null and parked
    // items from an earlier load can no longer be read.
    freeBackingStream();
    load(Stream, false);
}

void TfrxXMLDocument::LoadFromStream(std::unique_ptr<QIODevice> Stream, bool AllowPartialLoading)
{
    freeBackingStream();
    if (!AllowPartialLoading) {
        load(Stream.get(), false);
        return;
    }
    // LoadItem later seeks to item offsets in this stream, so it must be random-access.
    Q_ASSERT(!Stream->isSequential());
    // The stream is the backing store from here on, also when the load fails
    // half-way: parked items of the partial tree point into it.
    QIODevice* stream = Stream.get();
    // The raw pointer is taken before the move, because Stream is empty afterwards.
    m_parking = std::make_unique<TfrxParkingDevice>(std::move(Stream));
    load(stream, true);
}

void TfrxXMLDocument::SaveToStream(QIODevice* Stream)
{
    TfrxXMLWriter writer(Stream);
    // Parked children are not in the tree, so the writer copies their bytes from the device.
    writer.SetTempStream(m_parking.get());
    writer.SetAutoIndent(m_autoIndent);
    writer.WriteHeader();
    writer.WriteRootItem(m_root.get());
}

void TfrxXMLDocument::LoadFromFile(const QString& FileName)
{
    auto file = std::make_unique<QFile>(FileName);
    if (const QString reason = openRegularFileForReading(*file); !reason.isEmpty())
        throw TfrxFileError(TfrxFileError::openMessage(FileName, reason));
    LoadFromStream(std::move(file), true);
}

void TfrxXMLDocument::SaveToFile(const QString& FileName)
{
    writeFileAtomically(FileName, [this](QIODevice* file) { SaveToStream(file); });
    // The old backing stream may be the very file that was just replaced. Reloading makes every
    // offset refer to the new file. If the write throws, neither step runs and the document is
    // left as it was.
    freeBackingStream();
    LoadFromFile(FileName);
}

void TfrxXMLDocument::LoadItem(TfrxXMLItem* Item)
{
    // Nothing to read: the item is fully loaded, cannot be parked, or there is no stream holding
    // it.
    if (!m_parking || !Item->Unloadable() || Item->Loaded())
        return;
    try {
        TfrxXMLReader reader(m_parking.get());
        reader.SetPosition(Item->Offset());
        reader.ReadRootItem(Item, true);
    } catch (...) {
        // Half-read children would be read a second time on the next attempt.
        Item->Clear();
        throw;
    }
    // Set only after a complete read, so a failed attempt can be retried.
    Item->SetLoaded(true);
}

void TfrxXMLDocument::UnloadItem(TfrxXMLItem* Item)
{
    if (!Item->Loaded() || !Item->Unloadable())
        return;
    if (!m_parking)
        m_parking = std::make_unique<TfrxParkingDevice>(nullptr);
    const qint64 offset = m_parking->beginAppend(m_tempDir);
    // A negative offset is how beginAppend reports that the temporary file in m_tempDir is
    // unavailable.
    if (offset < 0)
        throw TfrxFileError(TfrxFileError::createMessage(m_tempDir, QStringLiteral("temporary file")));
    {
        TfrxXMLWriter writer(m_parking->appendTarget());
        // Children that are already parked are copied from the device into the new append.
        writer.SetTempStream(m_parking.get());
        writer.WriteRootItem(Item);
    }
    if (!m_parking->endAppend())
        throw TfrxFileError(TfrxFileError::writeMessage(m_parking->appendTarget()));
    // Offset and clearing come last, so a throw above leaves the item loaded and intact.
    Item->SetOffset(offset);
    Item->Clear();
}
