#pragma once

#include "reportfile/persistent.h"

#include <QtGlobal>

#include <array>

class TfrxEnumInfo;
class TfrxFrame;

// Frame line styles: fsSolid .. fsSquare.
const TfrxEnumInfo& frxFrameStyleEnum();
// Frame sides: ftLeft, ftRight, ftTop, ftBottom (bits 1, 2, 4, 8).
const TfrxEnumInfo& frxFrameTypesEnum();

// One side of a frame. Each property is written only where it differs from the
// same property of its frame, so a line that follows its frame writes nothing.
class TfrxFrameLine : public TPersistent
{
    LARKSPUR_PERSISTENT(TfrxFrameLine)
public:
    int Color = 0;
    int Style = 0;
    double Width = 1;

    // The frame the line is a side of; none for a line of its own.
    virtual const TfrxFrame* Frame() const { return nullptr; }
};

// A side of a frame. It finds its frame by its place in it rather than by a
// pointer of its own: every view has a frame, and four pointers were a tenth
// of a text object.
template <int Side>
class TfrxFrameSide final : public TfrxFrameLine
{
public:
    using TfrxFrameLine::operator=;
    const TfrxFrame* Frame() const override;
};

extern template class TfrxFrameSide<0>;
extern template class TfrxFrameSide<1>;
extern template class TfrxFrameSide<2>;
extern template class TfrxFrameSide<3>;

// Frame of a view, page or style: no lines, solid, black, width 1, shadow 4.
class TfrxFrame : public TPersistent
{
    LARKSPUR_PERSISTENT(TfrxFrame)
public:
    enum Side { ftLeft = 1, ftRight = 2, ftTop = 4, ftBottom = 8, AllSides = 15 };

    TfrxFrame() = default;
    TfrxFrame(const TfrxFrame& other);
    TfrxFrame& operator=(const TfrxFrame& other);

    int Color = 0;
    int ShadowColor = 0;
    int Style = 0;
    bool DropShadow = false;
    double ShadowWidth = 4;
    qint64 Typ = 0;
    double Width = 1;
    TfrxFrameSide<0> LeftLine;
    TfrxFrameSide<1> TopLine;
    TfrxFrameSide<2> RightLine;
    TfrxFrameSide<3> BottomLine;

    // Sets colour, style or width of the frame and of every line.
    // The sides, left, top, right and bottom.
    std::array<TfrxFrameLine*, 4> Sides() { return {&LeftLine, &TopLine, &RightLine, &BottomLine}; }
    std::array<const TfrxFrameLine*, 4> Sides() const { return {&LeftLine, &TopLine, &RightLine, &BottomLine}; }

    void SetColor(int color);
    void SetStyle(int style);
    void SetWidth(double width);
};
