#pragma once

#include "reportpack/render/fill.h"
#include "reportpack/render/fontspec.h"

#include <QtGlobal>

// A text object's HAlign.
enum class HAlign {
    haLeft,
    haRight,
    haCenter,
    haBlock, // justified: every line of a paragraph but its last reaches both edges
};

// A text object's VAlign, in the order of report files.
enum class VAlign {
    vaTop,
    vaBottom,
    vaCenter,
};

// How a text object lays out and paints its text, named after its
// properties; the defaults are those of a new text object. Lengths are in
// units at 96 per inch.
struct MemoStyle {
    FontSpec font;
    HAlign hAlign = HAlign::haLeft;
    VAlign vAlign = VAlign::vaTop;
    bool wordWrap = true;        // wrap at the inner width, else only at line breaks
    bool wordBreak = false;      // break words wider than the inner width between characters
    qreal gapX = 2;              // left and right, between the edge and the text
    qreal gapY = 1;              // top and bottom
    qreal lineSpacing = 2;       // added below every line
    qreal paragraphGap = 0;      // indent of the first line of every paragraph
    qreal charSpacing = 0;       // added after every character
    int rotation = 0;            // degrees counter-clockwise around the centre
    bool clipped = true;         // text cut at the rectangle
    bool allowHTMLTags = false;  // <b> <i> <u> <s> <sub> <sup> <font color> <br>
    bool underlines = false;     // a ruled line under every text line
    bool rtlReading = false;     // right-to-left paragraphs; haLeft and haRight swap
    bool firstParaBreak = false; // the first line continues a paragraph: no indent
    bool lastParaBreak = false;  // the last line's paragraph goes on: justified too
    ReportColor color = reportColorNone;
    BrushStyle brushStyle = BrushStyle::bsSolid;
    // The newer fills that color and brushStyle cannot say (gradients, glass,
    // a hatch over a background); color holds their main colour.
    FillStyle fill;
};
