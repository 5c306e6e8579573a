/*
 * Searches a preview's prepared pages for a text, starting after a previous hit, and returns the
 * page, view index and bounds of the first memo or barcode view whose text contains it.
 */
#include "reportpack/preview/textsearch.h"

#include "reportfile/memoview.h"
#include "reportfile/previewpages.h"
#include "reportfile/reportpage.h"
#include "reportfile/views.h"
#include "reportpack/render/pageviews.h"

namespace {

QString viewText(const TfrxView* view)
{
    if (const auto* memo = dynamic_cast<const TfrxCustomMemoView*>(view))
        return memo->Text();
    if (const auto* barcode = dynamic_cast<const TfrxBarCodeView*>(view))
        return barcode->Text;
    return QString();
}

} // namespace

std::optional<PreviewTextHit> findPreviewText(TfrxPreviewPages& pages, const QString& text, const PreviewTextHit& after,
    Qt::CaseSensitivity caseSensitivity, bool wrap, const std::function<bool(int page)>& pageSearched)
{
    const int count = pages.Count();
    if (text.isEmpty() || count == 0)
        return std::nullopt;
    // An after of page -1 and view -1 starts on page 0 at its first view.
    const int start = std::clamp(after.page, 0, count - 1);
    // With 5 pages and start 3, wrapping visits 3, 4, 0, 1, 2, 3; without wrapping, only 3 and 4.
    for (int step = 0; step <= (wrap ? count : count - start - 1); ++step) {
        const int page = (start + step) % count;
        if (!wrap && page < start)
            break;
        // The start page is searched twice when wrapping: after the hit
        // first, and up to it at the end.
        const int firstView = step == 0 ? after.view + 1 : 0;
        // A page whose reading throws is passed over as if it held no match.
        try {
            const TfrxReportPage* prepared = pages.Page(page);
            if (prepared) {
                const QList<PlacedView> views = placedViews(*prepared);
                for (int view = firstView; view < views.size(); ++view) {
                    if (viewText(views[view].view).contains(text, caseSensitivity))
                        return PreviewTextHit{page, view, views[view].bounds};
                }
            }
        } catch (const std::exception&) {
        }
        // Returning false from the callback after a page ends the search with no result.
        if (pageSearched && !pageSearched(page))
            return std::nullopt;
    }
    return std::nullopt;
}
