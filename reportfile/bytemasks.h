#pragma once

#include <QtGlobal>

#include <algorithm>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

// Sixteen bytes at a time: bit k of a mask is set when data[offset + k] is
// the byte asked for. Tags and attribute texts are searched this way rather
// than by a library call per delimiter, since most stretches between
// delimiters are short.
class ByteMasks
{
public:
    ByteMasks(const char* data, qsizetype size) : m_data(data), m_size(size) {}
    // The mask of c in the sixteen bytes at offset (fewer at the end).
    quint32 mask(qsizetype offset, char c) const
    {
#if defined(__SSE2__) || defined(_M_X64)
        if (offset + 16 <= m_size) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m_data + offset));
            return static_cast<quint32>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(c))));
        }
#endif
        quint32 cMask = 0;
        const qsizetype count = std::min<qsizetype>(16, m_size - offset);
        for (qsizetype k = 0; k < count; ++k)
            cMask |= quint32(m_data[offset + k] == c) << k;
        return cMask;
    }
    // The masks of c and of d in the sixteen bytes at offset (fewer at the end).
    void masks(qsizetype offset, char c, char d, quint32& cMask, quint32& dMask) const
    {
#if defined(__SSE2__) || defined(_M_X64)
        if (offset + 16 <= m_size) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m_data + offset));
            cMask = static_cast<quint32>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(c))));
            dMask = static_cast<quint32>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(d))));
            return;
        }
#endif
        cMask = 0;
        dMask = 0;
        const qsizetype count = std::min<qsizetype>(16, m_size - offset);
        for (qsizetype k = 0; k < count; ++k) {
            cMask |= quint32(m_data[offset + k] == c) << k;
            dMask |= quint32(m_data[offset + k] == d) << k;
        }
    }

private:
    const char* m_data;
    qsizetype m_size;
};
