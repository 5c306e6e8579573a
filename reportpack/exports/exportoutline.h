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

// The filters that write the prepared report's outline (as bookmarks, as a
// list of links): the run fills OutlineItems from readOutline().
class TfrxOutlineOption
{
public:
    virtual ~TfrxOutlineOption() = default;
    // Entries of pages that are not exported are left out, their children
    // moving up in their place.
    std::vector<ExportOutlineItem> OutlineItems;
};

// The whole outline tree of a prepared report, read level by level through
// its outline interface, which is left at its root level.
std::vector<ExportOutlineItem> readOutline(TfrxCustomOutline& outline);
