#pragma once

#include <QStringList>

class TfrxCustomMemoView;

// The lines of a text object's text as the text exports write them: one per
// paragraph, tags removed where the object allows them. Empty lines inside
// the text stay lines, so that a text spaced out by blank lines keeps its
// spacing; one line break at the very end ends the last line.
QStringList memoLines(const TfrxCustomMemoView& memo);

// Whether a text object leaves a mark on the paper: a text, a frame or a fill.
// Empty ones only hold space and are left out of documents.
bool memoDrawsSomething(const TfrxCustomMemoView& memo);
