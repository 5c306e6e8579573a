#pragma once

#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

class TfrxPreviewPages;

// Where a text was found on the prepared pages: the page (from 0), the
// position of the view among the page's placed views and its bounds in
// report units.
struct PreviewTextHit {
    int page = -1;
    int view = -1;
    QRectF bounds;
};

// Finds text in the texts of the views on the pages, starting after the
// view `after` on page `from` (view -1 searches the whole page) and going to
// the last page; then, when wrap is set, from the first page up to where it
// started. The page callback is asked after each page searched and stops
// the search when it returns false. Pages that cannot be rebuilt are passed
// over.
std::optional<PreviewTextHit> findPreviewText(TfrxPreviewPages& pages, const QString& text, const PreviewTextHit& after,
    Qt::CaseSensitivity caseSensitivity = Qt::CaseInsensitive, bool wrap = true,
    const std::function<bool(int page)>& pageSearched = {});
