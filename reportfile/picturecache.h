#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

class QIODevice;
class TfrxPictureView;
class TfrxXMLItem;

// The pictures of a prepared report, numbered from 1, each the file image its
// graphic saved. The bytes live in segments (memory, or private temporary files
// named frPic* when UseFileCache is on); a picture never spans two segments, and
// a segment stops taking pictures once it holds more than SegmentLimit bytes, so
// offsets and the doubled hexadecimal text stay within 32 bits.
class TfrxPictureCache
{
public:
    static constexpr qint64 SegmentLimit = 1789569705;

    TfrxPictureCache();
    // Frees the segments; temporary files are removed.
    ~TfrxPictureCache();
    TfrxPictureCache(const TfrxPictureCache&) = delete;
    TfrxPictureCache& operator=(const TfrxPictureCache&) = delete;

    // Drops every picture and segment.
    void Clear();
    int Count() const { return static_cast<int>(m_pictures.size()); }

    // Appends the view's graphic and sets its ImageIndex to the new number; a
    // view without a graphic gets ImageIndex 0. Throws TfrxFileError when a
    // temporary segment cannot be created or written.
    void AddPicture(TfrxPictureView* PictureView);
    // Appends a file image; returns its number. Throws as AddPicture.
    int AddImage(const QByteArray& Image);
    // The file image of picture Index, empty outside 1..Count.
    QByteArray Image(int Index) const;
    // Gives the view the picture numbered by its ImageIndex; outside 1..Count,
    // or for bytes of no known graphic, the view's picture is emptied.
    void GetPicture(TfrxPictureView* PictureView) const;

    // Replaces the children of Item by one `item stream="HEX"` per picture.
    void SaveToXML(TfrxXMLItem* Item) const;
    // Appends the pictures of the `item` children of Item, in order.
    void LoadFromXML(TfrxXMLItem* Item);

    // Segments in temporary files instead of memory; off by default. Changed
    // only while the cache is empty (ignored otherwise).
    bool UseFileCache() const { return m_useFileCache; }
    void SetUseFileCache(bool value);
    // Folder of the temporary segments; empty means the system temporary
    // folder. Changed only while the cache is empty.
    const QString& TempDir() const { return m_tempDir; }
    void SetTempDir(const QString& value);

private:
    struct Picture
    {
        int segment;
        qint64 start;
    };
    QIODevice* appendTarget();

    std::vector<std::unique_ptr<QIODevice>> m_segments;
    std::vector<Picture> m_pictures;
    bool m_useFileCache = false;
    QString m_tempDir;
};
