#include "reportpack/render/reportstyles.h"

#include "reportfile/font.h"
#include "reportfile/frame.h"
#include "reportfile/memoview.h"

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
    style.color = memo.Color;
    style.brushStyle = brushStyleOf(memo.BrushStyle);
    return style;
}
