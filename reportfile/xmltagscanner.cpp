/*
 * Walks an in-memory byte buffer from tag to tag, one tag per next() call, keeping only the offset
 * after the last tag as state. Each call finds the next '<' with memchr and reads up to three
 * bytes one at a time to spot a short tag or a "!--" opener. Comments are skipped by counting
 * dashes, and other tags are scanned for '>' sixteen bytes at a time. The tag returned points into
 * the scanned bytes, so it stays valid only while they do.
 */
#include "reportfile/xmltagscanner.h"

#include "reportfile/bytemasks.h"

#include <bit>
#include <cstring>

bool XMLTagScanner::next(XMLTag& tag)
{
    for (;;) {
        const void* open = m_position < m_size
            ? std::memchr(m_data + m_position, '<', static_cast<size_t>(m_size - m_position)) : nullptr;
        // With no '<' left, the empty tag reports the end, so text after the last tag never fails.
        if (!open) {
            m_position = m_size;
            tag = XMLTag();
            return true;
        }
        qsizetype at = static_cast<const char*>(open) - m_data + 1;
        const qsizetype start = at;
        // The first three characters one at a time, for "!--".
        int count = 0;
        bool closed = false;
        // A '>' among these bytes ends a short tag at once: "<a>" gives end at the '>' and size 1.
        // A '<' or the end of the bytes returns false, and m_position stays where the last tag
        // ended.
        while (count < 3) {
            if (at >= m_size)
                return false;
            const char c = m_data[at++];
            if (c == '>') {
                closed = true;
                break;
            }
            if (c == '<')
                return false;
            ++count;
        }
        qsizetype end;
        if (closed) {
            end = at - 1;
        } else if (std::memcmp(m_data + start, "!--", 3) == 0) {
            int dashes = 0;
            for (;;) {
                if (at >= m_size) {
                    m_position = m_size;
                    tag = XMLTag();
                    return true;
                }
                const char c = m_data[at++];
                if (c == '-')
                    dashes = dashes == 2 ? 0 : dashes + 1;
                else if (c == '>' && dashes == 2)
                    break;
                else
                    dashes = 0;
            }
            m_position = at;
            continue;
        } else {
            // The tag ends at the next '>'; a '<' before it is malformed.
            const ByteMasks bytes(m_data, m_size);
            for (qsizetype offset = at;; offset += 16) {
                if (offset >= m_size)
                    return false;
                quint32 closes;
                quint32 opens;
                bytes.masks(offset, '>', '<', closes, opens);
                if (closes) {
                    const int first = std::countr_zero(closes);
                    if (opens & ((quint32(1) << first) - 1))
                        return false;
                    end = offset + first;
                    break;
                }
                if (opens)
                    return false;
            }
            at = end + 1;
        }
        m_position = at;
        // One trailing blank is dropped and the name ends at the first blank, so 'item a="1" '
        // gives size 10, nameLength 4 and textStart 5.
        qsizetype size = end - start;
        if (size > 0 && m_data[start + size - 1] == ' ')
            --size;
        tag.data = m_data + start;
        tag.size = size;
        const void* blank = std::memchr(tag.data, ' ', static_cast<size_t>(size));
        tag.nameLength = blank ? static_cast<const char*>(blank) - tag.data : size;
        tag.textStart = blank ? tag.nameLength + 1 : size;
        return true;
    }
}
