/*
 * Cuts a printed band that is taller than the room left on the page, and returns a new rest band
 * holding what goes on. The rest starts as a copy of the band with every view removed. Each view
 * of the band that ends below the cut is then handled in one of two ways. A text that starts above
 * the cut is divided through the measurer. Any other view is moved whole into the rest and shifted
 * up by room.
 */
#include "reportpack/engine/bandsplitter.h"

#include "reportpack/engine/objectcopy.h"
#include "reportpack/engine/textmeasurer.h"

#include "reportfile/bands.h"
#include "reportfile/memoview.h"

#include <algorithm>
#include <vector>

namespace {

// Slack for height comparisons, so a view that ends at most a hundredth past room still counts as
// fitting.
constexpr double tolerance = 0.01;

} // namespace

std::unique_ptr<TfrxBand> splitBand(TfrxBand& band, double room, const TextMeasurer* measurer)
{
    if (band.Height <= room + tolerance)
        return nullptr;
    std::unique_ptr<TfrxComponent> copied = copyReportObject(band);
    // The copy keeps the band's own properties, and its views are removed. The rest then gets only
    // the views moved or split into it below.
    std::unique_ptr<TfrxBand> rest(static_cast<TfrxBand*>(copied.release()));
    while (rest->ObjectCount() > 0)
        rest->RemoveObject(rest->Object(0));

    // The pointers are gathered first because RemoveObject below changes the band's list while it
    // is walked.
    std::vector<TfrxComponent*> objects;
    for (const auto& object : band.Objects())
        objects.push_back(object.get());
    double restBottom = 0;
    for (TfrxComponent* object : objects) {
        auto* view = dynamic_cast<TfrxView*>(object);
        if (!view)
            continue;
        const double bottom = view->Top + view->Height;
        if (bottom <= room + tolerance)
            continue;
        auto* memo = dynamic_cast<TfrxCustomMemoView*>(view);
        // Only a text that starts above the cut can keep lines. Example: with room 100, a text at
        // Top 80 with Height 60 gets fittedHeight 20 for its kept lines.
        if (view->Top < room - tolerance && memo && measurer) {
            const double fittedHeight = room - view->Top;
            const TextSplit split = measurer->splitText(memo->Text(), *memo, QSizeF(memo->Width, fittedHeight));
            // When no line fits, the text falls through and moves whole.
            if (!split.fitted.isEmpty()) {
                std::unique_ptr<TfrxComponent> next = copyReportObject(*memo);
                auto* continued = static_cast<TfrxCustomMemoView*>(next.get());
                memo->SetText(split.fitted);
                memo->Height = fittedHeight;
                memo->LastParaBreak = split.breaksParagraph;
                continued->SetText(split.rest);
                continued->FirstParaBreak = split.breaksParagraph;
                continued->Top = 0;
                // The continuation is at least as tall as the part that lay below the cut (bottom
                // - room, 40 in the example), or as tall as its measured text if that is taller.
                continued->Height = std::max(bottom - room, measurer->textHeight(split.rest, *continued, continued->Width));
                restBottom = std::max(restBottom, continued->Height);
                rest->AddObject(std::move(next));
                continue;
            }
        }
        // The whole view goes on.
        std::unique_ptr<TfrxComponent> moved = band.RemoveObject(view);
        // A view that crosses the cut gets Top 0 in the rest.
        view->Top = std::max(0.0, view->Top - room);
        restBottom = std::max(restBottom, view->Top + view->Height);
        rest->AddObject(std::move(moved));
    }
    // The rest covers everything that was below the cut, and grows further if a moved view reaches
    // lower.
    rest->Height = std::max(band.Height - room, restBottom);
    band.Height = room;
    return rest;
}
