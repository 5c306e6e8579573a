#pragma once

#include "reportfile/persistent.h"

class TfrxEnumInfo;

// What a newer fill draws: FillType of views and bands (ftBrush, ftGradient,
// ftGlass).
const TfrxEnumInfo& frxFillTypeEnum();

// The fill of views and bands that newer versions write as Fill.* next to
// FillType; older files carry Color and BrushStyle instead, which stay as
// they are. One object holds the properties of the three kinds (only those
// of the kind in use are ever set), so that a fill keeps its settings when
// its kind is switched back and forth.
class TfrxFill : public TPersistent
{
    LARKSPUR_PERSISTENT(TfrxFill)
public:
    enum Kind { ftBrush, ftGradient, ftGlass };
    // Brush
    int BackColor = 536870911; // clNone
    int ForeColor = 0;
    int Style = 0; // TBrushStyle
    // Gradient
    int StartColor = 16777215;
    int EndColor = 0;
    int GradientStyle = 0; // gsHorizontal .. gsHorizCenter
    // Glass
    int Color = 536870911;
    double Blend = 0.3;
    bool Hatch = false;
    int Orientation = 0; // foVertical .. foHorizontalMirror

    bool operator==(const TfrxFill&) const = default;
};
