#pragma once

#include <memory>
#include <vector>

class TfrxBand;
class TfrxDataBand;
class TfrxGroupHeader;
class TfrxReportPage;

// A group of a data band: its header (with the Condition) and its footer.
struct GroupBands
{
    TfrxGroupHeader* header = nullptr;
    TfrxBand* footer = nullptr;
};

// A data band with the bands that belong to it and the data bands of the
// next level under it.
struct DataBandNode
{
    TfrxDataBand* band = nullptr;
    int level = 1; // 1 master, 2 detail, 3 subdetail, 4..6
    TfrxBand* header = nullptr;
    TfrxBand* footer = nullptr;
    std::vector<GroupBands> groups; // outermost first
    std::vector<DataBandNode*> details;
};

// The bands of a report page sorted into their roles, and the objects that
// stand on the page outside every band. Relations follow the
// design layout from top to bottom: a header and the group headers right
// above a data band belong to it; a footer belongs to the nearest data band
// above it that has none yet, a group footer to the innermost open group;
// a data band of level n is a detail of the nearest band of level n - 1
// above it. Bands that are some band's Child, vertical bands and bands that
// fit nowhere are left out.
struct PageBands
{
    TfrxBand* reportTitle = nullptr;
    TfrxBand* reportSummary = nullptr;
    TfrxBand* pageHeader = nullptr;
    TfrxBand* pageFooter = nullptr;
    TfrxBand* columnHeader = nullptr;
    TfrxBand* columnFooter = nullptr;
    TfrxBand* overlay = nullptr;
    std::vector<std::unique_ptr<DataBandNode>> nodes; // all data bands
    std::vector<DataBandNode*> masters;                // level 1, top to bottom
    // Every band of the page (children of bands too), for scans.
    std::vector<TfrxBand*> allBands;
    // The objects placed on the page outside every band, gathered into a
    // band of their own that prints on every page at the page's top left
    // (they stand where they were drawn); none when the page has no such
    // objects. Owned here: its objects are copies.
    std::unique_ptr<TfrxBand> pageObjects;
};

// Sorts the bands of page into their roles.
PageBands analyzePageBands(const TfrxReportPage& page);

// The data band level of a band class (1..6), or 0 for other bands.
int dataBandLevel(const TfrxBand& band);
