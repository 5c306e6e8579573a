#pragma once

#include "reportfile/persistent.h"

#include <QtGlobal>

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
    explicit TfrxFrameLine(const TfrxFrame* frame = nullptr) : m_frame(frame) {}
    int Color = 0;
    int Style = 0;
    double Width = 1;

    const TfrxFrame* Frame() const { return m_frame; }

private:
    const TfrxFrame* m_frame;
};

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
    TfrxFrameLine LeftLine{this};
    TfrxFrameLine TopLine{this};
    TfrxFrameLine RightLine{this};
    TfrxFrameLine BottomLine{this};

    // Sets colour, style or width of the frame and of every line.
    void SetColor(int color);
    void SetStyle(int style);
    void SetWidth(double width);
};
