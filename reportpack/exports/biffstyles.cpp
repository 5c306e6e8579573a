/*
 * Turns the book's SheetStyles into BIFF8 PALETTE, FONT, FORMAT, XF and STYLE records. The
 * constructor walks each style once, sharing identical font bodies and number format codes,
 * filling a 56-colour palette as colours are met, and building one XF body per style. write() then
 * emits them with default fonts and XFs in front, and the font, format and colour numbers inside
 * the XFs rely on that order.
 */
#include "reportpack/exports/biffstyles.h"

#include "reportpack/exports/biffrecords.h"
#include "reportpack/exports/sheetstyle.h"

#include <algorithm>
#include <limits>

namespace {

constexpr int paletteSize = 56;
constexpr int automaticColor = 0x7FFF;

// Maps a border style to its BIFF line code; any value outside the switch gives 0, no line.
int borderLine(SheetBorderStyle style)
{
    switch (style) {
    case SheetBorderStyle::None:
        return 0;
    case SheetBorderStyle::Thin:
        return 1;
    case SheetBorderStyle::Medium:
        return 2;
    case SheetBorderStyle::Dashed:
        return 3;
    case SheetBorderStyle::Dotted:
        return 4;
    case SheetBorderStyle::Thick:
        return 5;
    case SheetBorderStyle::Double:
        return 6;
    case SheetBorderStyle::DashDot:
        return 9;
    case SheetBorderStyle::DashDotDot:
        return 11;
    }
    return 0;
}

QByteArray fontBody(int size, bool bold, bool italic, bool underline, bool strikeOut, int color, const QString& name)
{
    BiffPayload font;
    // Height in twentieths of a point: size 10 gives 200.
    font.add16(size * 20)
        // Bit 0 repeats the weight for readers that look only there.
        .add16((bold ? 0x01 : 0) | (italic ? 0x02 : 0) | (strikeOut ? 0x08 : 0))
        .add16(color)
        .add16(bold ? 700 : 400)
        .add16(0)
        .add8(underline ? 1 : 0)
        .add8(0)
        .add8(1) // DEFAULT_CHARSET: the texts are Unicode
        .add8(0)
        .addShortString(name);
    return font.bytes();
}

// A style XF (the first 15) or the default cell XF.
QByteArray plainXf(bool style)
{
    BiffPayload xf;
    xf.add16(0).add16(0).add16(style ? 0xFFF5 : 0x0001).add8(0x20).add8(0).add8(0).add8(style ? 0 : 0xF8);
    xf.add32(0).add32(0).add16(0x20C0);
    return xf.bytes();
}

} // namespace

BiffStyles::BiffStyles(const SheetStyles& styles) : m_styles(styles)
{
    // Black and white first, so that the plain looks take no guess.
    m_palette = {0x000000, 0xFFFFFF};
    QHash<QByteArray, int> fonts;
    for (int index = 0; index < styles.count(); ++index) {
        const SheetStyle& style = styles.at(index);
        const QByteArray font = fontBody(style.fontSize, style.bold, style.italic, style.underline, style.strikeOut,
                                         colorIndex(style.fontColor), style.fontName);
        // Styles whose font bodies are byte-identical share one FONT record.
        int fontIndex = fonts.value(font, -1);
        if (fontIndex < 0) {
            fontIndex = int(m_fonts.size());
            fonts.insert(font, fontIndex);
            m_fonts.push_back(font);
        }
        // Font records 0 to 3 are the defaults, and index 4 does not exist.
        m_fontOfStyle.push_back(5 + fontIndex);

        int format = 0;
        if (!style.numberFormat.isEmpty()) {
            // A code met before keeps its number; a new one gets the number of the end position
            // before it is appended, so the first code is 164, the second 165.
            const auto known = std::find(m_formatCodes.begin(), m_formatCodes.end(), style.numberFormat);
            format = 164 + int(known - m_formatCodes.begin());
            if (known == m_formatCodes.end())
                m_formatCodes.push_back(style.numberFormat);
        }
        m_formatOfStyle.push_back(format);

        const auto& borders = style.borders;
        // Horizontal alignment in the low three bits, wrap in bit 3, vertical alignment from bit
        // 4: Top 0, Center 1, anything else 2.
        const int alignment = (style.hAlign == SheetHAlign::Left      ? 1
                               : style.hAlign == SheetHAlign::Center  ? 2
                               : style.hAlign == SheetHAlign::Right   ? 3
                               : style.hAlign == SheetHAlign::Justify ? 5
                                                                      : 0)
                            | (style.wrap ? 0x08 : 0)
                            | ((style.vAlign == SheetVAlign::Top ? 0 : style.vAlign == SheetVAlign::Center ? 1 : 2) << 4);
        const int rotation = style.rotation == 90 ? 90 : style.rotation == 270 ? 180 : 0;
        // Four 4-bit line styles, then the left and right colour indices in 7-bit fields from bits
        // 16 and 23.
        const quint32 lines = quint32(borderLine(borders[SheetStyle::Left].style))
                            | quint32(borderLine(borders[SheetStyle::Right].style)) << 4
                            | quint32(borderLine(borders[SheetStyle::Top].style)) << 8
                            | quint32(borderLine(borders[SheetStyle::Bottom].style)) << 12
                            | quint32(colorIndex(borders[SheetStyle::Left].color)) << 16
                            | quint32(colorIndex(borders[SheetStyle::Right].color)) << 23;
        // Top and bottom colour indices in 7-bit fields, and bit 26 set only for a filled style.
        const quint32 more = quint32(colorIndex(borders[SheetStyle::Top].color))
                           | quint32(colorIndex(borders[SheetStyle::Bottom].color)) << 7
                           | quint32(style.filled ? 1 : 0) << 26;
        const int fill = style.filled ? (colorIndex(style.fillColor) | (65 << 7)) : (64 | (65 << 7));
        BiffPayload xf;
        xf.add16(m_fontOfStyle.back()).add16(format).add16(0x0001).add8(alignment).add8(rotation).add8(0).add8(0xFC);
        xf.add32(lines).add32(more).add16(fill);
        m_xfs.push_back(xf.bytes());
    }
}

// Returns a palette number counting from 8. An exact match is reused; a new colour is added while
// fewer than 56 are held; after that the nearest entry by squared RGB distance wins, e.g. 0x101010
// against black gives 3 × 16² = 768, and ties keep the earlier entry.
int BiffStyles::colorIndex(quint32 rgb)
{
    for (std::size_t i = 0; i < m_palette.size(); ++i) {
        if (m_palette[i] == rgb)
            return 8 + int(i);
    }
    if (int(m_palette.size()) < paletteSize) {
        m_palette.push_back(rgb);
        return 8 + int(m_palette.size()) - 1;
    }
    int nearest = 0;
    int distance = std::numeric_limits<int>::max();
    for (std::size_t i = 0; i < m_palette.size(); ++i) {
        const int red = int((m_palette[i] >> 16) & 0xFF) - int((rgb >> 16) & 0xFF);
        const int green = int((m_palette[i] >> 8) & 0xFF) - int((rgb >> 8) & 0xFF);
        const int blue = int(m_palette[i] & 0xFF) - int(rgb & 0xFF);
        const int d = red * red + green * green + blue * blue;
        if (d < distance) {
            distance = d;
            nearest = int(i);
        }
    }
    return 8 + nearest;
}

void BiffStyles::write(BiffStream& stream) const
{
    BiffPayload palette;
    palette.add16(paletteSize);
    for (int i = 0; i < paletteSize; ++i) {
        // Unused slots are filled with white, so the record always holds 56 colours.
        const quint32 rgb = i < int(m_palette.size()) ? m_palette[std::size_t(i)] : 0xFFFFFF;
        palette.add8(int(rgb >> 16)).add8(int(rgb >> 8)).add8(int(rgb)).add8(0);
    }
    stream.record(biff::PALETTE, palette);

    const QByteArray defaultFont = fontBody(10, false, false, false, false, automaticColor, QStringLiteral("Arial"));
    // Four copies of a 10-point Arial font in automatic colour take font numbers 0 to 3, ahead of
    // the style fonts.
    for (int i = 0; i < 4; ++i)
        stream.record(biff::FONT, defaultFont);
    for (const QByteArray& font : m_fonts)
        stream.record(biff::FONT, font);

    for (std::size_t i = 0; i < m_formatCodes.size(); ++i)
        stream.record(biff::FORMAT, BiffPayload().add16(164 + int(i)).addString(m_formatCodes[i]));

    // defaultXf style XFs, then the default cell XF at number defaultXf, then one XF per style in
    // style order.
    for (int i = 0; i < defaultXf; ++i)
        stream.record(biff::XF, plainXf(true));
    stream.record(biff::XF, plainXf(false));
    for (const QByteArray& xf : m_xfs)
        stream.record(biff::XF, xf);

    // The Normal style, built in.
    stream.record(biff::STYLE, BiffPayload().add16(0x8000).add8(0).add8(0xFF));
}
