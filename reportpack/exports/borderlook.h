#pragma once

#include "reportpack/render/framestyle.h"

// A frame line as the borders of CSS and OpenDocument take it: "solid",
// "dashed", "dotted" or "double", and the whole width in report units (a
// double line is two lines and their gap, three widths in all; a hairline
// is one unit).
struct BorderLook {
    const char* style = "solid";
    qreal width = 1;
};

BorderLook borderLookOf(const FrameLine& line);
