/*
 * Maps a frame line onto a border style and width. A width of zero or less becomes 1, and a double
 * line's width is tripled, so a width of 2 gives 6.
 */
#include "reportpack/exports/borderlook.h"

BorderLook borderLookOf(const FrameLine& line)
{
    BorderLook look;
    look.width = line.width > 0 ? line.width : 1;
    switch (line.style) {
    case FrameLineStyle::fsDash:
    case FrameLineStyle::fsDashDot:
    case FrameLineStyle::fsDashDotDot: look.style = "dashed"; break;
    case FrameLineStyle::fsDot:
    case FrameLineStyle::fsAltDot:
    case FrameLineStyle::fsSquare: look.style = "dotted"; break;
    case FrameLineStyle::fsDouble:
        look.style = "double";
        look.width *= 3;
        break;
    case FrameLineStyle::fsSolid: break;
    }
    return look;
}
