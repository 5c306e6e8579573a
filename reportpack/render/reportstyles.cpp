/*
 * Translates the properties of report objects into the style values the drawing code takes: fonts,
 * frames, fills and whole text styles. Enumerated properties pass through enumOf, which keeps a
 * value only when it lies between 0 and the given last enumerator and otherwise substitutes a
 * default. memoStyleOf copies a text object's settings and overrides some of them for dot-matrix
 * texts. It finishes with the fill, whose colour and brush it also mirrors into the older style
 * fields.
 */
#include "reportpack/render/reportstyles.h"

#include "reportfile/bands.h"

#include "reportfile/font.h"
#include "reportfile/frame.h"
#include "reportfile/memoview.h"

#include <QFontMetricsF>

namespace {

template <class Enum>
Enum enumOf(int value, Enum last, Enum fallback)
{
    // Both -1 and any value past last give the fallback, so a damaged file still yields a drawable
    // style.
    return value >= 0 && value <= int(last) ? Enum(value) : fallback;
}

FrameLine frameLineOf(const TfrxFrameLine& line)
{
    // A line style out of range is drawn solid.
    return {line.Color, enumOf(line.Style, FrameLineStyle::fsSquare, FrameLineStyle::fsSolid), line.Width};
}

} // namespace

FontSpec fontSpecOf(const TFont& font)
{
    FontSpec fontSpec;
    fontSpec.name = font.Name;
    fontSpec.height = font.Height;
    // Only the low four bits of the font style are kept, and other bits are dropped.
    fontSpec.style = FontStyles::fromInt(int(font.Style & 0xF));
    fontSpec.charset = font.Charset;
    fontSpec.color = font.Color;
    return fontSpec;
}

FrameStyle frameStyleOf(const TfrxFrame& frame)
{
    FrameStyle style;
    // Likewise, only the low four bits of the frame sides are kept.
    style.typ = FrameSides::fromInt(int(frame.Typ & 0xF));
    style.leftLine = frameLineOf(frame.LeftLine);
    style.topLine = frameLineOf(frame.TopLine);
    style.rightLine = frameLineOf(frame.RightLine);
    style.bottomLine = frameLineOf(frame.BottomLine);
    style.dropShadow = frame.DropShadow;
    style.shadowColor = frame.ShadowColor;
    style.shadowWidth = frame.ShadowWidth;
    return style;
}

namespace {

// A dot-matrix text sits on the page's grid of 9.6 by 17 unit cells: its
// fixed-pitch font fills a cell's width, and its lines step one cell down.
void applyDotMatrixStyle(MemoStyle& style, const TfrxDMPMemoView& memo)
{
    constexpr qreal cellHeight = 17;
    // The font style comes only from the dot-matrix FontStyle bits: 1 bold, 2 italic, 4 underline.
    style.font.style = {};
    if (memo.FontStyle & 1)
        style.font.style |= FontStyle::fsBold;
    if (memo.FontStyle & 2)
        style.font.style |= FontStyle::fsItalic;
    if (memo.FontStyle & 4)
        style.font.style |= FontStyle::fsUnderline;
    const QFontMetricsF metrics(style.font.toQFont(96));
    // The spacing makes each line exactly one cell tall: ascent 12 plus descent 3 leaves a spacing
    // of 2. A font taller than 17 gives a negative spacing.
    style.lineSpacing = cellHeight - (metrics.ascent() + metrics.descent());
    // Zero gaps start the text at the cell corner.
    style.gapX = 0;
    style.gapY = 0;
}

} // namespace

BrushStyle brushStyleOf(int brushStyle)
{
    return enumOf(brushStyle, BrushStyle::bsDiagCross, BrushStyle::bsSolid);
}

MemoStyle memoStyleOf(const TfrxCustomMemoView& memo)
{
    MemoStyle style;
    style.font = fontSpecOf(memo.Font());
    style.hAlign = enumOf(memo.HAlign, HAlign::haBlock, HAlign::haLeft);
    style.vAlign = enumOf(memo.VAlign, VAlign::vaCenter, VAlign::vaTop);
    style.wordWrap = memo.WordWrap;
    style.wordBreak = memo.WordBreak;
    style.gapX = memo.GapX;
    style.gapY = memo.GapY;
    style.lineSpacing = memo.LineSpacing;
    style.paragraphGap = memo.ParagraphGap;
    style.charSpacing = memo.CharSpacing;
    style.rotation = memo.Rotation;
    style.clipped = memo.Clipped;
    style.allowHTMLTags = memo.AllowHTMLTags;
    style.underlines = memo.Underlines;
    style.rtlReading = memo.RTLReading;
    style.firstParaBreak = memo.FirstParaBreak;
    style.lastParaBreak = memo.LastParaBreak;
    // This runs after the generic settings, so its font style, line spacing and gaps replace the
    // object's own.
    if (const auto* dotMatrix = dynamic_cast<const TfrxDMPMemoView*>(&memo))
        applyDotMatrixStyle(style, *dotMatrix);
    // The fill is worked out last; color and brushStyle repeat its colour and brush for code that
    // reads the older fields.
    style.fill = fillStyleOf(memo);
    style.color = style.fill.color;
    style.brushStyle = style.fill.style;
    return style;
}

namespace {

FillStyle fillStyleOf(int color, int brushStyle, int fillType, const LazyPart<TfrxFill>& newer)
{
    FillStyle result;
    // An object without the newer Fill part keeps the plain colour and brush, and fillType is
    // ignored.
    if (!newer.isSet()) {
        result.color = color;
        result.style = brushStyleOf(brushStyle);
        return result;
    }
    const TfrxFill& fill = newer.get();
    switch (fillType) {
    case TfrxFill::ftGradient:
        result.kind = FillStyle::Kind::Gradient;
        result.color = fill.StartColor;
        result.endColor = fill.EndColor;
        result.gradientStyle = fill.GradientStyle;
        break;
    case TfrxFill::ftGlass:
        result.kind = FillStyle::Kind::Glass;
        result.color = fill.Color;
        result.blend = fill.Blend;
        result.hatch = fill.Hatch;
        result.orientation = fill.Orientation;
        break;
    // Any other fill type, including an unknown one, uses the brush fill's back colour, style and
    // fore colour.
    default:
        result.color = fill.BackColor;
        result.style = brushStyleOf(fill.Style);
        result.hatchColor = fill.ForeColor;
        break;
    }
    return result;
}

} // namespace

FillStyle fillStyleOf(const TfrxView& view)
{
    return fillStyleOf(view.Color, view.BrushStyle, view.FillType, view.Fill);
}

FillStyle fillStyleOf(const TfrxBand& band)
{
    // A band has no colour or brush of its own, so without a Fill it is clear and has no colour.
    return fillStyleOf(reportColorNone, 1 /* bsClear */, band.FillType, band.Fill);
}
