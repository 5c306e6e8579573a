/*
 * Stores picture images in a chain of append-only segments, either temporary files or memory
 * buffers, and refers to each image by a 1-based index. Each entry records its segment and start
 * offset; its end is the next entry's start in the same segment, or else the segment's end, so
 * images are only appended and never rewritten. AddPicture and GetPicture exchange these indices
 * with picture views, and SaveToXML and LoadFromXML carry the images as hex text.
 */
#include "reportfile/picturecache.h"

#include "reportfile/fileerror.h"
#include "reportfile/views.h"
#include "reportfile/xmlitem.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryFile>

TfrxPictureCache::TfrxPictureCache() = default;
TfrxPictureCache::~TfrxPictureCache() = default;

void TfrxPictureCache::Clear()
{
    m_pictures.clear();
    m_segments.clear();
}

void TfrxPictureCache::SetUseFileCache(bool value)
{
    // Storage settings change only while the cache is empty, so all existing segments stay of one
    // kind.
    if (m_pictures.empty())
        m_useFileCache = value;
}

void TfrxPictureCache::SetTempDir(const QString& value)
{
    if (m_pictures.empty())
        m_tempDir = value;
}

QIODevice* TfrxPictureCache::appendTarget()
{
    // A segment takes new images until its size passes SegmentLimit, so the image that crosses the
    // limit can leave a segment larger than it.
    if (!m_segments.empty() && m_segments.back()->size() <= SegmentLimit)
        return m_segments.back().get();
    std::unique_ptr<QIODevice> segment;
    if (m_useFileCache) {
        const QString folder = m_tempDir.isEmpty() || !QDir(m_tempDir).exists() ? QDir::tempPath() : m_tempDir;
        auto file = std::make_unique<QTemporaryFile>(QDir(folder).filePath(QStringLiteral("frPicXXXXXX")));
        if (!file->open())
            throw TfrxFileError(TfrxFileError::createMessage(file->fileTemplate(), file->errorString()));
        segment = std::move(file);
    } else {
        auto buffer = std::make_unique<QBuffer>();
        buffer->open(QIODevice::ReadWrite);
        segment = std::move(buffer);
    }
    m_segments.push_back(std::move(segment));
    return m_segments.back().get();
}

int TfrxPictureCache::AddImage(const QByteArray& Image)
{
    QIODevice* segment = appendTarget();
    const qint64 start = segment->size();
    if (!segment->seek(start) || segment->write(Image) != Image.size()) {
        // Whatever part was written stays unreferenced at the segment's end.
        throw TfrxFileError(TfrxFileError::writeMessage(segment));
    }
    m_pictures.push_back({static_cast<int>(m_segments.size()) - 1, start});
    // Count after the push is the new image's 1-based index, so the first image gives 1.
    return Count();
}

void TfrxPictureCache::AddPicture(TfrxPictureView* PictureView)
{
    if (PictureView->Picture.IsEmpty()) {
        // Index 0 stands for no picture; Image returns an empty array for it.
        PictureView->ImageIndex = 0;
        return;
    }
    PictureView->ImageIndex = AddImage(PictureView->Picture.Image());
}

QByteArray TfrxPictureCache::Image(int Index) const
{
    if (Index < 1 || Index > Count())
        return QByteArray();
    const Picture& picture = m_pictures[static_cast<size_t>(Index - 1)];
    QIODevice* segment = m_segments[static_cast<size_t>(picture.segment)].get();
    qint64 end = segment->size();
    // Example: images 1 and 2 in segment 0 start at 0 and 500, so image 1 reads 500 bytes and
    // image 2 reads to the segment's end.
    if (Index < Count() && m_pictures[static_cast<size_t>(Index)].segment == picture.segment)
        end = m_pictures[static_cast<size_t>(Index)].start;
    if (!segment->seek(picture.start))
        return QByteArray();
    return segment->read(end - picture.start);
}

void TfrxPictureCache::GetPicture(TfrxPictureView* PictureView) const
{
    // An index out of range gives empty bytes, which LoadFromImage rejects, leaving the picture
    // cleared.
    if (!PictureView->Picture.LoadFromImage(Image(PictureView->ImageIndex)))
        PictureView->Picture.Clear();
}

void TfrxPictureCache::SaveToXML(TfrxXMLItem* Item) const
{
    Item->Clear();
    for (int i = 1; i <= Count(); ++i) {
        const QByteArray hex = Image(i).toHex().toUpper();
        QString text;
        // The nine extra characters hold stream=" and the closing quote.
        text.reserve(hex.size() + 9);
        text += QLatin1String("stream=\"");
        text += QLatin1String(hex);
        text += QLatin1Char('"');
        Item->Add(QStringLiteral("item"))->SetText(std::move(text));
    }
}

void TfrxPictureCache::LoadFromXML(TfrxXMLItem* Item)
{
    // Images are appended after any already held, so their indices continue from the existing
    // count.
    for (int i = 0; i < Item->Count(); ++i) {
        const QString hex = Item->Items(i)->Prop(QStringLiteral("stream"));
        AddImage(QByteArray::fromHex(hex.toLatin1()));
    }
}
