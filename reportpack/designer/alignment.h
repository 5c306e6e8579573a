#pragma once

#include "reportpack/designer/designcommands.h"

#include <QList>

class TfrxReportComponent;

// The align and size tools for several selected objects. The first object
// selected is the one the others follow, as in the pack's designer; bands
// keep their places.
enum class AlignOperation {
    Left,               // left edges on the first object's
    Right,
    Top,
    Bottom,
    HorizontalCentres,  // centres on the first object's vertical centre line
    VerticalCentres,
    SameWidth,          // the first object's width
    SameHeight,
    SpaceHorizontally,  // equal gaps between the outermost objects, left to right
    SpaceVertically,
};

// The changes the operation makes to objects, in units relative to each
// parent; empty when nothing moves (fewer than two views, or three for
// spacing).
QList<SetBoundsCommand::Change> alignChanges(AlignOperation operation, const QList<TfrxReportComponent*>& objects);
