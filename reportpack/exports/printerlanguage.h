#pragma once

#include <QByteArray>

#include <array>

// The font styles of dot-matrix pages and texts, bits of their FontStyle.
enum class DotMatrixStyle : unsigned {
    fsxBold = 0x1,
    fsxItalic = 0x2,
    fsxUnderline = 0x4,
    fsxSuperScript = 0x8,
    fsxSubScript = 0x10,
    fsxCondensed = 0x20,
    fsxWide = 0x40,
    fsx12cpi = 0x80,
    fsx15cpi = 0x100,
};
constexpr int dotMatrixStyleCount = 9;

// The commands of a printer language: the bytes that start the printer,
// end a page, and switch each style on and off. A new language is a new
// table; the export knows no codes of its own.
struct PrinterLanguage {
    QByteArray reset;     // sent once before the first page
    QByteArray lineEnd;
    QByteArray pageEnd;
    // By bit of DotMatrixStyle.
    std::array<QByteArray, dotMatrixStyleCount> on;
    std::array<QByteArray, dotMatrixStyleCount> off;

    // The bytes that change the printer from style from to style to: the
    // styles that end are switched off before those that begin are switched
    // on, as switching off a pitch returns to 10 characters per inch.
    QByteArray change(unsigned from, unsigned to) const;
};

// Epson ESC/P, which Russian dot-matrix printers understand.
const PrinterLanguage& escpLanguage();
// No printer codes at all: the text and the page breaks only.
const PrinterLanguage& plainLanguage();
