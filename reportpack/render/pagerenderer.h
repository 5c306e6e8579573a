#pragma once

#include "reportpack/render/pageviews.h"
#include "reportpack/render/viewdrawing.h"

#include <QImage>

class QPainter;
class TfrxReportPage;

// How a prepared page is painted: for the screen every visible view, for
// printing and exports only the printable ones (PrintableOnly), which also
// leaves out a background picture that is not BackPicturePrintable.
struct PageRendering {
    PageViewOptions views;
    PictureSource pictures; // pictures of the prepared report's cache; none: only those the views hold
};

// The parts of a prepared page in painting order; drawPage() runs all three,
// exports that take the views one at a time run the first and last around them.
// The painter works in report units (pixels at 96 per inch) with the origin
// at the paper's top left corner; scale it by dpi / 96 to paint at dpi.

// The page's Color over the whole paper and its background picture
// (BackPicture, when BackPictureVisible) stretched over the paper.
void drawPageBackground(QPainter& painter, const TfrxReportPage& page, const PageRendering& rendering = {});
// The page's Frame around the printable area.
void drawPageFrame(QPainter& painter, const TfrxReportPage& page);
// Background, every placed view, frame. The painter's state is kept.
void drawPage(QPainter& painter, const TfrxReportPage& page, const PageRendering& rendering = {});

// White paper of the page at dotsPerInch (at least 1): an RGB32 image of the
// paper's size at that resolution, with its resolution set. Throws
// std::invalid_argument for a paper larger than 32767 pixels a side at that
// resolution, or not a positive size.
QImage blankPageImage(const TfrxReportPage& page, qreal dotsPerInch);
// The page painted on blankPageImage().
QImage renderPageImage(const TfrxReportPage& page, qreal dotsPerInch = 96, const PageRendering& rendering = {});
