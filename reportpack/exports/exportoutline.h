#pragma once

#include <QString>

#include <vector>

class TfrxCustomOutline;

// An entry of a prepared report's outline: a text shown in the outline tree
// that leads to a place on a page.
struct ExportOutlineItem {
    QString text;
    int page = 0;  // in the prepared report, from 0
    qreal top = 0; // report units from the top of the paper
    std::vector<ExportOutlineItem> children;
};

// The whole outline tree of a prepared report, read level by level through
// its outline interface, which is left at its root level.
std::vector<ExportOutlineItem> readOutline(TfrxCustomOutline& outline);
