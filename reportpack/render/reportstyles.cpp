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
    return value >= 0 && value <= int(last) ? Enum(value) : fallback;
}

FrameLine frameLineOf(const TfrxFrameLine& line)
{
    return {line.Color, enumOf(line.Style, FrameLineStyle::fsSquare, FrameLineStyle::fsSolid), line.Width};
}

} // namespace

FontSpec fontSpecOf(const TFont& font)
{
    FontSpec fontSpec;
    fontSpec.name = font.Name;
    fontSpec.height = font.Height;
    fontSpec.style = FontStyles::fromInt(int(font.Style & 0xF));
    fontSpec.charset = font.Charset;
    fontSpec.color = font.Color;
    return fontSpec;
}

FrameStyle frameStyleOf(const TfrxFrame& frame)
{
    FrameStyle style;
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
    style.font.style = {};
    if (memo.FontStyle & 1)
        style.font.style |= FontStyle::fsBold;
    if (memo.FontStyle & 2)
        style.font.style |= FontStyle::fsItalic;
    if (memo.FontStyle & 4)
        style.font.style |= FontStyle::fsUnderline;
    const QFontMetricsF metrics(style.font.toQFont(96));
    style.lineSpacing = cellHeight - (metrics.ascent() + metrics.descent());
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
    if (const auto* dotMatrix = dynamic_cast<const TfrxDMPMemoView*>(&memo))
        applyDotMatrixStyle(style, *dotMatrix);
    style.fill = fillSpecOf(memo);
    style.color = style.fill.color;
    style.brushStyle = style.fill.style;
    return style;
}

namespace {

FillSpec fillSpecOf(int color, int brushStyle, int fillType, const LazyPart<TfrxFill>& newer)
{
    FillSpec spec;
    if (!newer.isSet()) {
        spec.color = color;
        spec.style = brushStyleOf(brushStyle);
        return spec;
    }
    const TfrxFill& fill = newer.get();
    switch (fillType) {
    case TfrxFill::ftGradient:
        spec.kind = FillSpec::Kind::Gradient;
        spec.color = fill.StartColor;
        spec.endColor = fill.EndColor;
        spec.gradientStyle = fill.GradientStyle;
        break;
    case TfrxFill::ftGlass:
        spec.kind = FillSpec::Kind::Glass;
        spec.color = fill.Color;
        spec.blend = fill.Blend;
        spec.hatch = fill.Hatch;
        spec.orientation = fill.Orientation;
        break;
    default:
        spec.color = fill.BackColor;
        spec.style = brushStyleOf(fill.Style);
        spec.hatchColor = fill.ForeColor;
        break;
    }
    return spec;
}

} // namespace

FillSpec fillSpecOf(const TfrxView& view)
{
    return fillSpecOf(view.Color, view.BrushStyle, view.FillType, view.Fill);
}

FillSpec fillSpecOf(const TfrxBand& band)
{
    return fillSpecOf(reportColorNone, 1 /* bsClear */, band.FillType, band.Fill);
}
