/*
 * Turns a report view's font, fill, frame and memo layout into a SheetStyle, and keeps a
 * workbook's styles so that each distinct look gets one index. sheetStyleOf reads the view through
 * fontSpecOf, fillStyleOf, frameStyleOf and, for memo views, memoStyleOf, and maps each onto
 * spreadsheet terms with the local helpers. SheetStyles::add finds a style it already holds
 * through qHash and the defaulted equality of SheetStyle. qHash mixes in every field that equality
 * compares, so a field added to SheetStyle has to be added to both.
 */
#include "reportpack/exports/sheetstyle.h"

#include "reportfile/memoview.h"
#include "reportpack/render/memostyle.h"
#include "reportpack/render/reportcolor.h"
#include "reportpack/render/reportstyles.h"

#include <QColor>

#include <cmath>

// Six flags are packed into bits 0 to 5 of one int, and each border into one 64-bit value with its
// style above bit 32 and its colour below it. Alignments share one int: vAlign (0 to 2) takes bits
// 4 and 5, and hAlign (0 to 4) takes bits 8 to 10, so the two never overlap.
size_t qHash(const SheetStyle& style, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, style.fontName);
    seed = combine(seed, style.fontSize);
    seed = combine(seed, (int(style.bold) << 0) | (int(style.italic) << 1) | (int(style.underline) << 2)
                             | (int(style.strikeOut) << 3) | (int(style.filled) << 4) | (int(style.wrap) << 5));
    seed = combine(seed, style.fontColor);
    seed = combine(seed, style.fillColor);
    for (const SheetBorder& border : style.borders)
        seed = combine(seed, (quint64(border.style) << 32) | border.color);
    seed = combine(seed, (int(style.hAlign) << 8) | (int(style.vAlign) << 4));
    seed = combine(seed, style.rotation);
    return combine(seed, style.numberFormat);
}

// A new style's index is count() taken before the push, so indices run 0, 1, 2 in order of first
// use. m_styles and m_indices have to change together.
int SheetStyles::add(const SheetStyle& style)
{
    const auto found = m_indices.constFind(style);
    if (found != m_indices.constEnd())
        return *found;
    const int index = count();
    m_styles.push_back(style);
    m_indices.insert(style, index);
    return index;
}

// Both containers are emptied together so that no index outlives its style.
void SheetStyles::clear()
{
    m_styles.clear();
    m_indices.clear();
}

// rgb() is 0xAARRGGBB, and the mask drops the alpha: 0xFFFF0000 becomes 0xFF0000.
quint32 sheetRgb(int reportColor)
{
    return reportColorToQColor(reportColor).rgb() & 0xFFFFFF;
}

namespace {

SheetBorder borderOf(const FrameLine& line)
{
    SheetBorder border;
    border.color = sheetRgb(line.color);
    switch (line.style) {
    case FrameLineStyle::fsDash:
        border.style = SheetBorderStyle::Dashed;
        break;
    case FrameLineStyle::fsDot:
    case FrameLineStyle::fsAltDot:
    case FrameLineStyle::fsSquare:
        border.style = SheetBorderStyle::Dotted;
        break;
    case FrameLineStyle::fsDashDot:
        border.style = SheetBorderStyle::DashDot;
        break;
    case FrameLineStyle::fsDashDotDot:
        border.style = SheetBorderStyle::DashDotDot;
        break;
    case FrameLineStyle::fsDouble:
        border.style = SheetBorderStyle::Double;
        break;
    case FrameLineStyle::fsSolid:
        // Spreadsheets have three widths; report lines of up to 1.5 pixels
        // are the thin ones users draw by default.
        border.style = line.width <= 1.5 ? SheetBorderStyle::Thin
                     : line.width <= 2.5 ? SheetBorderStyle::Medium
                                         : SheetBorderStyle::Thick;
        break;
    }
    return border;
}

// The return after the switch covers values outside the enum. haBlock becomes Justify, and General
// is never produced here.
SheetHAlign hAlignOf(HAlign align)
{
    switch (align) {
    case HAlign::haLeft:
        return SheetHAlign::Left;
    case HAlign::haRight:
        return SheetHAlign::Right;
    case HAlign::haCenter:
        return SheetHAlign::Center;
    case HAlign::haBlock:
        return SheetHAlign::Justify;
    }
    return SheetHAlign::Left;
}

// As with hAlignOf, the return after the switch covers values outside the enum.
SheetVAlign vAlignOf(VAlign align)
{
    switch (align) {
    case VAlign::vaTop:
        return SheetVAlign::Top;
    case VAlign::vaBottom:
        return SheetVAlign::Bottom;
    case VAlign::vaCenter:
        return SheetVAlign::Center;
    }
    return SheetVAlign::Top;
}

} // namespace

SheetStyle sheetStyleOf(const TfrxView& view, const QString& numberFormat)
{
    SheetStyle style;
    style.numberFormat = numberFormat;
    const FontSpec font = fontSpecOf(view.Font());
    style.fontName = font.name;
    // A positive height is the cell height, a tenth of which is leading.
    const double pixels = font.height < 0 ? -font.height : font.height > 0 ? font.height * 0.9 : 13;
    // Pixels are turned into points at 96 dpi. Height -16 gives 16 px and 12 pt. Height 20 gives
    // 18 px, which is 13.5 and rounds to 14 pt. Height 0 gives 13 px, which is 9.75 and rounds to
    // 10 pt. The max keeps at least 1 pt.
    style.fontSize = std::max(1, int(std::lround(pixels * 72.0 / 96.0)));
    style.bold = font.style.testFlag(FontStyle::fsBold);
    style.italic = font.style.testFlag(FontStyle::fsItalic);
    style.underline = font.style.testFlag(FontStyle::fsUnderline);
    style.strikeOut = font.style.testFlag(FontStyle::fsStrikeOut);
    style.fontColor = sheetRgb(font.color);
    // The newer Fill where the view has one; a gradient or glass gives its main colour.
    const FillStyle fill = fillStyleOf(view);
    // A cell is filled only when a colour is set and the fill is either a solid brush or not a
    // brush at all. Other brush styles leave the cell unfilled.
    if (fill.color != reportColorNone && (fill.style == BrushStyle::bsSolid || fill.kind != FillStyle::Kind::Brush)) {
        style.filled = true;
        style.fillColor = sheetRgb(fill.color);
    }
    const FrameStyle frame = frameStyleOf(view.Frame);
    // The array follows the order of SheetStyle::Side, so borders[side] matches sides[side]. Sides
    // absent from frame.typ keep None.
    const FrameSide sides[] = {FrameSide::ftLeft, FrameSide::ftTop, FrameSide::ftRight, FrameSide::ftBottom};
    for (int side = 0; side < 4; ++side) {
        if (frame.typ.testFlag(sides[side]))
            style.borders[std::size_t(side)] = borderOf(frame.line(sides[side]));
    }
    // Only memo views carry alignment, wrapping and rotation; other views keep the defaults.
    if (const auto* memo = dynamic_cast<const TfrxCustomMemoView*>(&view)) {
        const MemoStyle memoStyle = memoStyleOf(*memo);
        style.hAlign = hAlignOf(memoStyle.hAlign);
        style.vAlign = vAlignOf(memoStyle.vAlign);
        style.wrap = memoStyle.wordWrap;
        // The angle is normalised into 0 to 359: -90 becomes 270 and 450 becomes 90. Any angle
        // other than a quarter turn, such as 45, becomes 0.
        const int rotation = ((memoStyle.rotation % 360) + 360) % 360;
        style.rotation = rotation == 90 || rotation == 270 ? rotation : 0;
    }
    return style;
}
