#pragma once

#include <QtGlobal>

#include <cstring>

// Copies size UTF-16 units between buffers that do not overlap. Attribute
// values are mostly a few dozen units, and inside a template load a call
// into the C library's copy measured several times the cost of the copying
// itself: short runs are copied inline in blocks of fixed size, the last
// block overlapping the one before.
Q_ALWAYS_INLINE void copyUnits(char16_t* to, const char16_t* from, qsizetype size)
{
    if (size > 64) {
        std::memcpy(to, from, static_cast<std::size_t>(size) * sizeof(char16_t));
    } else if (size >= 8) {
        for (qsizetype i = 0; i + 8 < size; i += 8)
            std::memcpy(to + i, from + i, 16);
        std::memcpy(to + size - 8, from + size - 8, 16);
    } else if (size >= 4) {
        std::memcpy(to, from, 8);
        std::memcpy(to + size - 4, from + size - 4, 8);
    } else if (size >= 2) {
        std::memcpy(to, from, 4);
        std::memcpy(to + size - 2, from + size - 2, 4);
    } else if (size == 1) {
        to[0] = from[0];
    }
}
