#pragma once

// Character search for the short texts of readers and scans.

#include <QStringView>

#include <bit>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

// The first position of c in text at or after from, or -1. Inline and eight
// characters at a time: most searches of a scan cover a few dozen
// characters, where the library's search costs more in its call than in
// its looking.
inline qsizetype findCharacter(QStringView text, char16_t c, qsizetype from = 0)
{
    const qsizetype size = text.size();
    const char16_t* data = text.utf16();
    qsizetype i = from;
#if defined(__SSE2__) || defined(_M_X64)
    const __m128i wanted = _mm_set1_epi16(static_cast<short>(c));
    for (; i + 8 <= size; i += 8) {
        const __m128i characters = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const int mask = _mm_movemask_epi8(_mm_cmpeq_epi16(characters, wanted));
        if (mask)
            return i + (std::countr_zero(static_cast<unsigned>(mask)) >> 1);
    }
#endif
    for (; i < size; ++i) {
        if (data[i] == c)
            return i;
    }
    return -1;
}
