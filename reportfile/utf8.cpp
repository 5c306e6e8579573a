/*
 * Grows out by the most the text can need, writes through a raw pointer, then shrinks out to the
 * bytes actually written.
 */
#include "reportfile/utf8.h"

#include <cstring>

void appendUtf8(QByteArray& out, const QString& text)
{
    const char16_t* data = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype size = text.size();
    const qsizetype start = out.size();
    // Three bytes per unit is enough: a unit alone gives at most three, and a surrogate pair gives
    // four bytes from two units.
    out.resize(start + size * 3);
    char* p = out.data() + start;
    qsizetype i = 0;
    while (i < size) {
        // Runs of ASCII go four at a time.
        while (i + 4 <= size) {
            quint64 word;
            std::memcpy(&word, data + i, 8);
            // Each 16-bit lane is tested for any bit from 0x80 up, so the word passes only if all
            // four units are ASCII; the mask is the same in every lane, so byte order does not
            // matter.
            if (word & 0xFF80FF80FF80FF80ULL)
                break;
            p[0] = static_cast<char>(data[i]);
            p[1] = static_cast<char>(data[i + 1]);
            p[2] = static_cast<char>(data[i + 2]);
            p[3] = static_cast<char>(data[i + 3]);
            p += 4;
            i += 4;
        }
        if (i >= size)
            break;
        char32_t c = data[i++];
        if (c < 0x80) {
            *p++ = static_cast<char>(c);
        } else if (c < 0x800) {
            *p++ = static_cast<char>(0xC0 | (c >> 6));
            *p++ = static_cast<char>(0x80 | (c & 0x3F));
        } else {
            if (c >= 0xD800 && c <= 0xDFFF) {
                if (c <= 0xDBFF && i < size && data[i] >= 0xDC00 && data[i] <= 0xDFFF) {
                    // For example D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600,
                    // written as four bytes.
                    c = 0x10000 + ((c - 0xD800) << 10) + (data[i++] - 0xDC00);
                    *p++ = static_cast<char>(0xF0 | (c >> 18));
                    *p++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
                    *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                    *p++ = static_cast<char>(0x80 | (c & 0x3F));
                    continue;
                }
                // A high surrogate without a low one after it, or a low one on its own, is written
                // as the three bytes of U+FFFD.
                c = 0xFFFD;
            }
            *p++ = static_cast<char>(0xE0 | (c >> 12));
            *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *p++ = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    out.resize(p - out.data());
}
