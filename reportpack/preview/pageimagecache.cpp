/*
 * Keeps page images in a list ordered from most to least recently used, with m_bytes holding the
 * sum of their sizeInBytes. find moves a hit to the front. insert replaces any earlier image of
 * that page and puts the new one first. Every eviction pops from the back.
 */
#include "reportpack/preview/pageimagecache.h"

#include <algorithm>

QImage PageImageCache::find(int index)
{
    const auto entry = std::find_if(m_entries.begin(), m_entries.end(),
        [index](const Entry& candidate) { return candidate.index == index; });
    if (entry == m_entries.end())
        return QImage();
    // splice relinks the node without copying its image.
    m_entries.splice(m_entries.begin(), m_entries, entry);
    return m_entries.front().image;
}

bool PageImageCache::contains(int index) const
{
    return std::any_of(m_entries.begin(), m_entries.end(),
        [index](const Entry& candidate) { return candidate.index == index; });
}

void PageImageCache::insert(int index, const QImage& image)
{
    const auto old = std::find_if(m_entries.begin(), m_entries.end(),
        [index](const Entry& candidate) { return candidate.index == index; });
    if (old != m_entries.end()) {
        m_bytes -= old->image.sizeInBytes();
        m_entries.erase(old);
    }
    m_entries.push_front({index, image});
    m_bytes += image.sizeInBytes();
    trim();
}

void PageImageCache::clear()
{
    m_entries.clear();
    m_bytes = 0;
}

void PageImageCache::makeRoom(qint64 bytes)
{
    while (!m_entries.empty() && m_bytes + bytes > m_byteLimit) {
        m_bytes -= m_entries.back().image.sizeInBytes();
        m_entries.pop_back();
    }
}

void PageImageCache::setByteLimit(qint64 bytes)
{
    m_byteLimit = bytes;
    trim();
}

void PageImageCache::trim()
{
    // The size condition spares the front entry, so a single image larger than the limit still
    // stays.
    while (m_bytes > m_byteLimit && m_entries.size() > 1) {
        m_bytes -= m_entries.back().image.sizeInBytes();
        m_entries.pop_back();
    }
}
