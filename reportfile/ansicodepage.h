#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// Single-byte text of report files is read and written in the ANSI code page:
// windows-1251 unless the environment variable LARKSPUR_ANSI_CODEPAGE names
// another one that Qt knows (ICU names such as "windows-1252" or "GBK" included).
// An unknown name falls back to windows-1251.

// The code page name in force (read from the environment on every call).
QByteArray ansiCodePageName();
// Bytes in the ANSI code page to text.
QString ansiToUnicode(const char* data, qsizetype size);
inline QString ansiToUnicode(const QByteArray& bytes) { return ansiToUnicode(bytes.constData(), bytes.size()); }
// Text to the ANSI code page; *lossless becomes false when a character has no
// single-byte form (it is written as '?').
QByteArray unicodeToAnsi(QStringView text, bool* lossless = nullptr);

// True when no byte is above ASCII.
bool isAscii(const char* data, qsizetype size);

// Reads the UTF-8 sequence that starts at p[i], a byte above ASCII, into
// code; gives its length in bytes, or 0 when it is malformed (cut short, an
// overlong form, a surrogate or above U+10FFFF). Inline: both the file reader
// and the template scan call it once per such character.
inline int readUtf8Sequence(const unsigned char* p, qsizetype size, qsizetype i, char32_t& code)
{
    const unsigned char c = p[i];
    // Two-byte sequences (Cyrillic, Greek, accented Latin) the short way:
    // a lead byte from C2 on cannot give an overlong form.
    if (c >= 0xC2 && c <= 0xDF && i + 1 < size && (p[i + 1] & 0xC0) == 0x80) {
        code = static_cast<char32_t>(((c & 0x1F) << 6) | (p[i + 1] & 0x3F));
        return 2;
    }
    int extra;
    char32_t minimum;
    if ((c & 0xE0) == 0xC0) {
        extra = 1; minimum = 0x80; code = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2; minimum = 0x800; code = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3; minimum = 0x10000; code = c & 0x07;
    } else {
        return 0;
    }
    if (i + extra >= size)
        return 0;
    for (int k = 1; k <= extra; ++k) {
        const unsigned char t = p[i + k];
        if ((t & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (t & 0x3F);
    }
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return extra + 1;
}

// The same sequence as UTF-16 appended to out at written (one unit, or a
// surrogate pair); its length in bytes, or 0 (nothing appended).
inline int appendUtf8Sequence(const unsigned char* p, qsizetype size, qsizetype i, char16_t* out, qsizetype& written)
{
    char32_t code;
    const int length = readUtf8Sequence(p, size, i, code);
    if (length == 0)
        return 0;
    if (QChar::requiresSurrogates(code)) {
        out[written++] = QChar::highSurrogate(code);
        out[written++] = QChar::lowSurrogate(code);
    } else {
        out[written++] = static_cast<char16_t>(code);
    }
    return length;
}

// True when data is well-formed UTF-8 (no overlong forms, no surrogates, nothing
// above U+10FFFF), exactly the bytes that QString::fromUtf8 decodes without loss.
bool isValidUtf8(const char* data, qsizetype size);

// Attribute text of a start tag to a string. Each double-quoted value, and each
// stretch between values, is decoded on its own: as UTF-8 when it is valid UTF-8,
// else in the ANSI code page, so that a file mixing both keeps every value intact.
QString decodeAttributeText(const char* data, qsizetype size);
// The same into out, whose storage is reused: for readers that decode one
// element after another and keep nothing.
void decodeAttributeText(const char* data, qsizetype size, QString& out);
