#pragma once

#include <memory>

class TextMeasurer;
class TfrxBand;

// Cuts a printed band (AllowSplit) at room, its height on the current page:
// band keeps the views that end above the cut and becomes room high; the
// views below the cut go to the returned rest, moved up by room. A text that
// crosses the cut keeps the lines that fit and its copy in the rest gets the
// other lines (through the measurer; without one, or for other views, the
// whole view goes on to the rest). The rest is none when everything fits.
std::unique_ptr<TfrxBand> splitBand(TfrxBand& band, double room, const TextMeasurer* measurer);
