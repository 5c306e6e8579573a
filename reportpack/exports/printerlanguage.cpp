/*
 * Turns style bit masks into printer command bytes and builds the two built-in command tables.
 * change() reads a language's on and off arrays by bit. escpLanguage() and plainLanguage() each
 * build their table on the first call and return that same object afterwards.
 */
#include "reportpack/exports/printerlanguage.h"

QByteArray PrinterLanguage::change(unsigned from, unsigned to) const
{
    QByteArray bytes;
    // Bits run upward from 0, so several commands come out in bit order; bits at or above
    // dotMatrixStyleCount are ignored.
    for (int bit = 0; bit < dotMatrixStyleCount; ++bit) {
        const unsigned mask = 1u << bit;
        if ((from & mask) && !(to & mask))
            bytes += off[std::size_t(bit)];
    }
    for (int bit = 0; bit < dotMatrixStyleCount; ++bit) {
        const unsigned mask = 1u << bit;
        // A pitch switched off above returns the printer to 10 cpi, so a
        // pitch that stays is sent again.
        const bool pitch = mask == unsigned(DotMatrixStyle::fsx12cpi) || mask == unsigned(DotMatrixStyle::fsx15cpi);
        // A pitch that stays on is sent again whenever the first loop emitted anything, not only
        // when a pitch went off: from 0x81 (bold, 12 cpi) to 0x80 gives off[0] and then on[7].
        if ((to & mask) && (!(from & mask) || (pitch && bytes.size() > 0)))
            bytes += on[std::size_t(bit)];
    }
    return bytes;
}

const PrinterLanguage& escpLanguage()
{
    static const PrinterLanguage language = [] {
        PrinterLanguage l;
        l.reset = QByteArray("\x1B@", 2);
        l.lineEnd = QByteArray("\r\n", 2);
        l.pageEnd = QByteArray("\f", 1);
        // The explicit lengths keep the zero bytes at which a C string would stop, and the split
        // literals stop a hex escape from taking in the letter after it.
        l.on = {QByteArray("\x1B" "E"), QByteArray("\x1B" "4"), QByteArray("\x1B-\x01", 3), QByteArray("\x1BS\x00", 3),
                QByteArray("\x1BS\x01", 3), QByteArray("\x0F"), QByteArray("\x1BW\x01", 3), QByteArray("\x1B" "M"),
                QByteArray("\x1B" "g")};
        l.off = {QByteArray("\x1B" "F"), QByteArray("\x1B" "5"), QByteArray("\x1B-\x00", 3), QByteArray("\x1B" "T"),
                 QByteArray("\x1B" "T"), QByteArray("\x12"), QByteArray("\x1BW\x00", 3), QByteArray("\x1B" "P"),
                 QByteArray("\x1B" "P")};
        return l;
    }();
    return language;
}

const PrinterLanguage& plainLanguage()
{
    static const PrinterLanguage language = [] {
        PrinterLanguage l;
        // With reset, on and off left empty, change() returns nothing, so only text, line ends and
        // page ends are sent.
        l.lineEnd = QByteArray("\r\n", 2);
        l.pageEnd = QByteArray("\f", 1);
        return l;
    }();
    return language;
}
