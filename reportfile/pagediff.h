#pragma once

#include <QString>
#include <QStringView>

class TPersistent;
class TfrxComponent;

// The attribute texts of objects on prepared pages. Every value is read through
// the property registry by a dotted path ("Frame.LeftLine.Color"); a path the
// object's class does not publish is skipped, since it could not be read back.
// Ordinals (Booleans, enumerations, sets) are written as numbers, floats in the
// general format of the locale, strings escaped.

// The value at Path as diff text, or a null text when Obj does not publish it.
QString frxPropertyDiffText(const TPersistent& Obj, QStringView Path);

// Attributes of Obj that differ from Source, its object on the source page,
// each with a leading blank, in the order of the object's class. A text object
// hands its LastParaBreak over to FirstParaBreak afterwards (a split text goes
// on in the next part); that is the only change to Obj. Picture views must have
// their ImageIndex set already.
QString frxObjectDiff(TfrxComponent& Obj, const TfrxComponent& Source);

// Whether a view of this object's class is described in full on prepared pages
// (every view except text objects and picture views), so that its base text is
// only its class name.
bool frxUsesFullDescription(const TfrxComponent& Obj);
