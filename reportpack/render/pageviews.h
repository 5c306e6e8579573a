#pragma once

#include <QFlags>
#include <QList>
#include <QRectF>
#include <QSizeF>

class TfrxBand;
class TfrxReportPage;
class TfrxView;

// Which views of a prepared page are drawn or exported.
enum class PageViewOption {
    PrintableOnly = 0x1,             // leave out views whose Printable is off (printing, exports)
    SkipPageHeadersFooters = 0x2,    // leave out page header and page footer bands
};
Q_DECLARE_FLAGS(PageViewOptions, PageViewOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(PageViewOptions)

// A view of a prepared page where it lies on the paper.
struct PlacedView {
    const TfrxView* view = nullptr;
    const TfrxBand* band = nullptr; // the band it sits on; none for a view on the page
    QRectF bounds;                  // in report units from the paper's top left corner
};

// Millimetres to report units (pixels at 96 per inch).
constexpr double reportUnitsPerMillimetre = 3.77953;

// The paper of a page in millimetres (PaperWidth by PaperHeight, as stored:
// a landscape page already has the longer width).
QSizeF paperSizeMillimetres(const TfrxReportPage& page);
// The same in report units.
QSizeF paperSize(const TfrxReportPage& page);
// The printable area inside the margins, in report units from the paper's
// corner; bands and views on the page are placed from its top left corner.
QRectF printableArea(const TfrxReportPage& page);

// The visible views of a prepared page in painting order: the bands in
// order, each band's views in order, and views lying directly on the page
// where they stand among the bands. Invisible bands and views are left out,
// and so is what options leave out.
QList<PlacedView> placedViews(const TfrxReportPage& page, PageViewOptions options = {});
