#pragma once

#include "reportpack/script/formatsettings.h"

#include <QDateTime>

#include <atomic>
#include <functional>

class TextMeasurer;

// What the report engine is given by its caller.
struct EngineServices
{
    // Measures texts for stretching and AutoWidth; none leaves every text at
    // its design size. Not owned.
    const TextMeasurer* measurer = nullptr;
    // Called after each finished page with the number of pages so far, when
    // the report's ShowProgress is on.
    std::function<void(int pages)> progress;
    // Set (by the progress callback or another thread) to stop preparing;
    // the pages made so far stay. Not owned; none: never stopped.
    const std::atomic_bool* terminated = nullptr;
    // Shows the text of a script's ShowMessage in a window run; none (the
    // windowless runs) leaves such texts unshown.
    std::function<void(const QString& text)> showMessage;
    // Conventions of the formatting functions and display formats.
    FormatSettings formatSettings;
    // The moment Now, Date and Time give; invalid: the current time.
    QDateTime now;
    // A report that would make more pages than this runs away (a RowCount
    // of a billion, a band that never fits): preparing stops there with a
    // message, and the pages made so far stay. Real reports stay far below.
    int pageLimit = kDefaultPageLimit;

    static constexpr int kDefaultPageLimit = 200000;
};
