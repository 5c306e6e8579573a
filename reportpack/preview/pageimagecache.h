#pragma once

#include <QImage>

#include <list>

// The rendered pages the preview keeps, most recent first, bounded by the
// bytes of their images: a long report scrolls through any number of pages
// with the memory of a few. Each image carries the zoom it was made for; a
// new zoom makes the old images useless, so the caller clears.
class PageImageCache
{
public:
    explicit PageImageCache(qint64 byteLimit = 32ll * 1024 * 1024) : m_byteLimit(byteLimit) {}

    // The image of page index, moved to the front; a null image when absent.
    QImage find(int index);
    bool contains(int index) const;
    // Keeps image as page index's, dropping the oldest images beyond the
    // limit (never the one just added).
    void insert(int index, const QImage& image);
    void clear();
    // Drops the oldest images until one of bytes more fits, so that the
    // next image is made in their place rather than beside them.
    void makeRoom(qint64 bytes);

    qint64 byteLimit() const { return m_byteLimit; }
    void setByteLimit(qint64 bytes);
    qint64 bytes() const { return m_bytes; }
    int count() const { return int(m_entries.size()); }

private:
    struct Entry {
        int index;
        QImage image;
    };
    void trim();

    std::list<Entry> m_entries;
    qint64 m_byteLimit;
    qint64 m_bytes = 0;
};
