#include "reportpack/exports/exportoutline.h"

#include "reportfile/custompreviewpages.h"

namespace {

// Deep enough for any report; a deeper tree (only a damaged file has one)
// is cut, as PDF readers would refuse it anyway.
constexpr int maximumDepth = 1000;

std::vector<ExportOutlineItem> readLevel(TfrxCustomOutline& outline, int depth)
{
    std::vector<ExportOutlineItem> items;
    const int count = outline.Count();
    items.reserve(std::size_t(std::max(0, count)));
    for (int index = 0; index < count; ++index) {
        const TfrxCustomOutline::Item item = outline.GetItem(index);
        ExportOutlineItem entry{item.Text, item.Page, qreal(item.Top), {}};
        if (depth < maximumDepth) {
            outline.LevelDown(index);
            entry.children = readLevel(outline, depth + 1);
            outline.LevelUp();
        }
        items.push_back(std::move(entry));
    }
    return items;
}

} // namespace

std::vector<ExportOutlineItem> readOutline(TfrxCustomOutline& outline)
{
    outline.LevelRoot();
    std::vector<ExportOutlineItem> items = readLevel(outline, 1);
    outline.LevelRoot();
    return items;
}
