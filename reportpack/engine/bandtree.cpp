/*
 * Sorts the bands of a report page into a tree by their design layout. All bands are collected
 * first; bands that are some band's Child and vertical bands are then dropped, and the rest are
 * sorted by Top. One pass from top to bottom then gives each single-role band its slot. The same
 * pass links data bands through a stack of open levels: pending headers and group headers go to
 * the next data band, and footers go to the open ones. Views standing directly on the page are
 * copied into a separate band.
 */
#include "reportpack/engine/bandtree.h"

#include "reportpack/engine/objectcopy.h"

#include "reportfile/bands.h"
#include "reportfile/reportpage.h"
#include "reportfile/views.h"

#include <algorithm>
#include <set>

// The specific classes are tested before the plain data band, and a band of none of these classes
// gives 0.
int dataBandLevel(const TfrxBand& band)
{
    if (band.InheritsFrom<TfrxMasterData>())
        return 1;
    if (band.InheritsFrom<TfrxDetailData>())
        return 2;
    if (band.InheritsFrom<TfrxSubdetailData>())
        return 3;
    if (band.InheritsFrom<TfrxDataBand4>())
        return 4;
    if (band.InheritsFrom<TfrxDataBand5>())
        return 5;
    if (band.InheritsFrom<TfrxDataBand6>())
        return 6;
    // A plain data band acts as a master.
    if (band.InheritsFrom<TfrxDataBand>())
        return 1;
    return 0;
}

namespace {

// object must be a view, which the caller checks. The band is made on the first page object only,
// and grows to the far edges of each view. Example: a view at Left 10 with Width 50 makes the band
// at least 60 wide.
void addPageObject(PageBands& bands, const TfrxComponent& object)
{
    if (!bands.pageObjects) {
        bands.pageObjects = std::make_unique<TfrxOverlay>();
        bands.pageObjects->SetName(QStringLiteral("PageObjects"));
    }
    TfrxBand& band = *bands.pageObjects;
    const auto* view = static_cast<const TfrxView*>(&object);
    band.Height = std::max(band.Height, view->Top + view->Height);
    band.Width = std::max(band.Width, view->Left + view->Width);
    band.AddObject(copyReportObject(object));
}

} // namespace

PageBands analyzePageBands(const TfrxReportPage& page)
{
    PageBands result;
    std::vector<TfrxBand*> bands;
    std::set<const TfrxBand*> children;
    for (const auto& object : page.Objects()) {
        auto* band = dynamic_cast<TfrxBand*>(object.get());
        if (!band) {
            if (dynamic_cast<const TfrxView*>(object.get()))
                addPageObject(result, *object);
            continue;
        }
        result.allBands.push_back(band);
        // Children are gathered over all bands before filtering, so a Child listed before its
        // parent is still left out.
        if (band->Child)
            children.insert(band->Child);
    }
    for (TfrxBand* band : result.allBands) {
        if (!band->Vertical && !children.count(band))
            bands.push_back(band);
    }
    // stable_sort keeps the page order for bands with equal Top.
    std::stable_sort(bands.begin(), bands.end(), [](const TfrxBand* a, const TfrxBand* b) { return a->Top < b->Top; });

    TfrxBand* pendingHeader = nullptr;
    std::vector<TfrxGroupHeader*> pendingGroups;
    // Open data bands by level (index level - 1).
    std::vector<DataBandNode*> open;
    // Only the first band of each single role is kept, and later bands of that role are left out.
    auto setOnce = [](TfrxBand*& slot, TfrxBand* band) {
        if (!slot)
            slot = band;
    };
    for (TfrxBand* band : bands) {
        if (band->InheritsFrom<TfrxReportTitle>()) {
            setOnce(result.reportTitle, band);
        } else if (band->InheritsFrom<TfrxReportSummary>()) {
            setOnce(result.reportSummary, band);
        } else if (band->InheritsFrom<TfrxPageHeader>()) {
            setOnce(result.pageHeader, band);
        } else if (band->InheritsFrom<TfrxPageFooter>()) {
            setOnce(result.pageFooter, band);
        } else if (band->InheritsFrom<TfrxColumnHeader>()) {
            setOnce(result.columnHeader, band);
        } else if (band->InheritsFrom<TfrxColumnFooter>()) {
            setOnce(result.columnFooter, band);
        } else if (band->InheritsFrom<TfrxOverlay>()) {
            setOnce(result.overlay, band);
        } else if (band->InheritsFrom<TfrxHeader>()) {
            // A second header before the same data band replaces the first, which then belongs to
            // no band.
            pendingHeader = band;
        } else if (auto* group = dynamic_cast<TfrxGroupHeader*>(band)) {
            pendingGroups.push_back(group);
        } else if (auto* data = dynamic_cast<TfrxDataBand*>(band)) {
            auto node = std::make_unique<DataBandNode>();
            node->band = data;
            node->level = dataBandLevel(*data);
            // A detail without a band of the level above acts on the nearest
            // open level.
            while (node->level > 1 && static_cast<int>(open.size()) < node->level - 1)
                --node->level;
            node->header = pendingHeader;
            for (TfrxGroupHeader* pending : pendingGroups)
                node->groups.push_back({pending, nullptr});
            pendingHeader = nullptr;
            pendingGroups.clear();
            // Closes the open levels at and below this band's own level, so open.back() is now its
            // parent at level - 1. For a master, open becomes empty.
            open.resize(static_cast<size_t>(node->level - 1));
            if (node->level == 1)
                result.masters.push_back(node.get());
            else
                open.back()->details.push_back(node.get());
            open.push_back(node.get());
            result.nodes.push_back(std::move(node));
        } else if (band->InheritsFrom<TfrxFooter>()) {
            // The search runs from the innermost level outward, and the first open band without a
            // footer takes this one. A footer that finds no such band is left out.
            for (auto it = open.rbegin(); it != open.rend(); ++it) {
                if (!(*it)->footer) {
                    (*it)->footer = band;
                    // Deeper levels are finished once a footer of this one came.
                    open.resize(static_cast<size_t>(std::distance(it, open.rend())));
                    break;
                }
            }
        } else if (band->InheritsFrom<TfrxGroupFooter>()) {
            // Groups are stored outermost first, so the reverse walks find the innermost group
            // still without a footer, starting at the innermost data band. placed stops the outer
            // walk once a group has taken the footer.
            bool placed = false;
            for (auto it = open.rbegin(); it != open.rend() && !placed; ++it) {
                for (auto slot = (*it)->groups.rbegin(); slot != (*it)->groups.rend(); ++slot) {
                    if (!slot->footer) {
                        slot->footer = band;
                        placed = true;
                        break;
                    }
                }
            }
        }
    }
    return result;
}
