#pragma once

#include "reportpack/render/fontspec.h"
#include "reportpack/render/framestyle.h"
#include "reportpack/render/memostyle.h"

class TFont;
class TfrxBand;
class TfrxCustomMemoView;
class TfrxView;
class TfrxFrame;

// The looks of report objects as the drawing routines take them. Enumerated
// values out of range (a damaged file) fall back to the defaults of a new
// object, so that any object can be drawn.

FontSpec fontSpecOf(const TFont& font);
FrameStyle frameStyleOf(const TfrxFrame& frame);
MemoStyle memoStyleOf(const TfrxCustomMemoView& memo);

// BrushStyle of a report object; bsSolid for a value out of range.
BrushStyle brushStyleOf(int brushStyle);
// What a view or a band is filled with: the newer Fill where the object
// has one, else Color and BrushStyle.
FillStyle fillStyleOf(const TfrxView& view);
FillStyle fillStyleOf(const TfrxBand& band);
