#include "reportfile/ansicodepage.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <bit>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace {

constexpr const char* kDefaultCodePage = "windows-1251";

QStringDecoder makeDecoder()
{
    QStringDecoder decoder(ansiCodePageName().constData(), QStringConverter::Flag::Stateless);
    if (!decoder.isValid())
        decoder = QStringDecoder(kDefaultCodePage, QStringConverter::Flag::Stateless);
    return decoder;
}

} // namespace

bool isAscii(const char* data, qsizetype size)
{
    qsizetype i = 0;
    for (; i + 8 <= size; i += 8) {
        quint64 word;
        std::memcpy(&word, data + i, 8);
        if (word & 0x8080808080808080ULL)
            return false;
    }
    for (; i < size; ++i)
        if (static_cast<unsigned char>(data[i]) & 0x80)
            return false;
    return true;
}

QByteArray ansiCodePageName()
{
    QByteArray name = qgetenv("LARKSPUR_ANSI_CODEPAGE").trimmed();
    return name.isEmpty() ? QByteArray(kDefaultCodePage) : name;
}

QString ansiToUnicode(const char* data, qsizetype size)
{
    if (isAscii(data, size))
        return QString::fromLatin1(data, size);
    QStringDecoder decoder = makeDecoder();
    return decoder.decode(QByteArrayView(data, size));
}

QByteArray unicodeToAnsi(QStringView text, bool* lossless)
{
    if (lossless)
        *lossless = true;
    bool ascii = true;
    for (QChar c : text)
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii)
        return text.toLatin1();
    QStringEncoder encoder(ansiCodePageName().constData(), QStringConverter::Flag::Stateless);
    if (!encoder.isValid())
        encoder = QStringEncoder(kDefaultCodePage, QStringConverter::Flag::Stateless);
    QByteArray bytes = encoder.encode(text);
    if (lossless && encoder.hasError())
        *lossless = false;
    return bytes;
}

bool isValidUtf8(const char* data, qsizetype size)
{
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    qsizetype i = 0;
    while (i < size) {
        if (i + 8 <= size) {
            quint64 word;
            std::memcpy(&word, p + i, 8);
            if (!(word & 0x8080808080808080ULL)) {
                i += 8;
                continue;
            }
        }
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        char32_t code;
        const int length = readUtf8Sequence(p, size, i, code);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

QString decodeAttributeText(const char* data, qsizetype size)
{
    if (isAscii(data, size))
        return QString::fromLatin1(data, size);
    // One pass: Qt's decoder reports malformed input (the same sequences that
    // isValidUtf8 refuses) instead of a second validation pass.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString decoded = utf8.decode(QByteArrayView(data, size));
    if (!utf8.hasError())
        return decoded;
    // Mixed text: values that are not UTF-8 were written in a Windows code page.
    QString result;
    result.reserve(size);
    qsizetype start = 0;
    while (start < size) {
        const void* quote = std::memchr(data + start, '"', static_cast<size_t>(size - start));
        const qsizetype end = quote ? static_cast<const char*>(quote) - data : size;
        const char* chunk = data + start;
        const qsizetype length = end - start;
        if (isValidUtf8(chunk, length))
            result += QString::fromUtf8(chunk, length);
        else
            result += ansiToUnicode(chunk, length);
        if (quote)
            result += QLatin1Char('"');
        start = end + 1;
    }
    return result;
}

namespace {

// Well-formed UTF-8 into out, which has room for one unit per byte, as Qt
// decodes it: the units written, or -1 where the bytes are not well-formed.
// Sixteen ASCII bytes a step; attribute texts are mostly ASCII.
qsizetype decodeUtf8(const char* data, qsizetype size, char16_t* out)
{
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    qsizetype i = 0;
    qsizetype written = 0;
    while (i < size) {
#if defined(__SSE2__) || defined(_M_X64)
        if (i + 16 <= size) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            const unsigned high = static_cast<unsigned>(_mm_movemask_epi8(bytes));
            // The ASCII bytes before the first other one are taken with the
            // block: the units written after them are written over next.
            // (Sixteen units fit: out has a unit per byte, and written <= i.)
            const int ascii = high ? std::countr_zero(high) : 16;
            if (ascii > 0) {
                const __m128i zero = _mm_setzero_si128();
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + written), _mm_unpacklo_epi8(bytes, zero));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + written + 8), _mm_unpackhi_epi8(bytes, zero));
                i += ascii;
                written += ascii;
                continue;
            }
        }
#endif
        if (i + 8 <= size) {
            quint64 word;
            std::memcpy(&word, p + i, 8);
            if (!(word & 0x8080808080808080ULL)) {
                for (int k = 0; k < 8; ++k)
                    out[written + k] = p[i + k];
                i += 8;
                written += 8;
                continue;
            }
        }
        const unsigned char c = p[i];
        if (c < 0x80) {
            out[written++] = c;
            ++i;
            continue;
        }
        const int length = appendUtf8Sequence(p, size, i, out, written);
        if (length == 0)
            return -1;
        i += length;
    }
    return written;
}

} // namespace

void decodeAttributeText(const char* data, qsizetype size, QString& out)
{
    // UTF-8 never takes more UTF-16 units than it has bytes.
    out.resize(size);
    // A byte order mark in front and malformed bytes take the general way.
    if (size < 3 || std::memcmp(data, "\xEF\xBB\xBF", 3) != 0) {
        const qsizetype written = decodeUtf8(data, size, reinterpret_cast<char16_t*>(out.data()));
        if (written >= 0) {
            out.truncate(written);
            return;
        }
    }
    out = decodeAttributeText(data, size);
}
