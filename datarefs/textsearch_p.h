#pragma once

// Not API: character search for the short texts of a scan.

#include <QStringView>

#include <algorithm>

// The first position of c in text at or after from, or -1. The first
// characters are looked at here: most searches of a scan end within them,
// and the library's search costs a call that outweighs them.
inline qsizetype findCharacter(QStringView text, char16_t c, qsizetype from = 0)
{
    const qsizetype size = text.size();
    const char16_t* data = text.utf16();
    const qsizetype near = std::min(size, from + 16);
    for (qsizetype i = from; i < near; ++i) {
        if (data[i] == c)
            return i;
    }
    return near >= size ? -1 : text.indexOf(QChar(c), near);
}
