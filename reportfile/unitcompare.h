#pragma once

#include <QtGlobal>

#include <cstring>

namespace larkspur::detail {
template <class Word>
Q_ALWAYS_INLINE bool sameWord(const char* a, const char* b)
{
    Word x;
    Word y;
    std::memcpy(&x, a, sizeof x);
    std::memcpy(&y, b, sizeof y);
    return x == y;
}
} // namespace larkspur::detail

// Whether size bytes at first and second agree. Meant for names, which are
// short: eight bytes a step, and the last step overlaps the one before
// instead of a loop per byte, whose end costs a mispredicted branch (and a
// call into the C library costs more than the comparison).
Q_ALWAYS_INLINE bool sameBytes(const void* first, const void* second, qsizetype size)
{
    using larkspur::detail::sameWord;
    const char* a = static_cast<const char*>(first);
    const char* b = static_cast<const char*>(second);
    if (size >= 8) {
        for (qsizetype i = 0; i + 8 < size; i += 8)
            if (!sameWord<quint64>(a + i, b + i))
                return false;
        return sameWord<quint64>(a + size - 8, b + size - 8);
    }
    if (size >= 4)
        return sameWord<quint32>(a, b) && sameWord<quint32>(a + size - 4, b + size - 4);
    for (qsizetype i = 0; i < size; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

// Whether size UTF-16 units at a and b agree.
Q_ALWAYS_INLINE bool sameUnits(const char16_t* a, const char16_t* b, qsizetype size)
{
    return sameBytes(a, b, size * qsizetype(sizeof(char16_t)));
}
