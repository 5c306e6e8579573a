/*
 * Reads the text layout properties of a text object into a MemoStyle value.
 */
#include "reportpack/engine/memostyleofview.h"

#include "reportfile/memoview.h"

MemoStyle memoStyleOfView(const TfrxCustomMemoView& memo)
{
    MemoStyle style;
    const TFont& font = memo.Font();
    style.font.name = font.Name;
    style.font.height = font.Height;
    // Only the low four bits of Style are kept, and higher flags are dropped.
    style.font.style = FontStyles::fromInt(static_cast<int>(font.Style & 15));
    style.font.charset = font.Charset;
    style.font.color = font.Color;
    // Out-of-range alignment numbers are clamped into the enum's range. Example: an HAlign of 5
    // becomes 3, and a negative one becomes 0.
    style.hAlign = static_cast<HAlign>(qBound(0, memo.HAlign, 3));
    style.vAlign = static_cast<VAlign>(qBound(0, memo.VAlign, 2));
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
    // BrushStyle is clamped to 0..7 in the same way.
    style.brushStyle = static_cast<BrushStyle>(qBound(0, memo.BrushStyle, 7));
    return style;
}
