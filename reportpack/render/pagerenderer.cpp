/*
 * Paints a prepared report page. drawPage runs the background, each placed view and the frame in
 * that order, on a painter in units at 96 per inch. renderPageImage does the same on a white image
 * from blankPageImage, after scaling the painter by dpi / 96.
 */
#include "reportpack/render/pagerenderer.h"

#include "reportfile/bands.h"
#include "reportfile/reportpage.h"
#include "reportpack/render/fill.h"
#include "reportpack/render/framestyle.h"
#include "reportpack/render/picture.h"
#include "reportpack/render/reportstyles.h"

#include <QPainter>

#include <cmath>
#include <stdexcept>

void drawPageBackground(QPainter& painter, const TfrxReportPage& page, const PageRendering& rendering)
{
    const QRectF paper(QPointF(0, 0), paperSize(page));
    painter.save();
    // The page colour covers the whole paper, margins included. Band fills go over it at each
    // band's place inside the printable area.
    drawFill(painter, paper, page.Color, BrushStyle::bsSolid);
    // Bands of newer versions may have a background of their own.
    const QPointF area = printableArea(page).topLeft();
    for (const auto& object : page.Objects()) {
        const auto* band = dynamic_cast<const TfrxBand*>(object.get());
        if (band && band->Visible && band->Fill.isSet())
            drawFill(painter, QRectF(area + QPointF(band->Left, band->Top), QSizeF(band->Width, band->Height)),
                fillStyleOf(*band));
    }
    // With PrintableOnly, a background picture is painted only when BackPicturePrintable is set.
    const bool printing = rendering.views.testFlag(PageViewOption::PrintableOnly);
    if (page.BackPictureVisible && (page.BackPicturePrintable || !printing) && !page.BackPicture.IsEmpty()) {
        PictureDrawing drawing;
        drawing.options = PictureOption::Stretched | PictureOption::HighQuality;
        drawPicture(painter, paper, page.BackPicture.Image(), drawing);
    }
    painter.restore();
}

void drawPageFrame(QPainter& painter, const TfrxReportPage& page)
{
    // A frame with a Typ of 0 and no shadow paints nothing and leaves the painter untouched.
    if (page.Frame.Typ == 0 && !page.Frame.DropShadow)
        return;
    painter.save();
    drawFrame(painter, printableArea(page), frameStyleOf(page.Frame));
    painter.restore();
}

void drawPage(QPainter& painter, const TfrxReportPage& page, const PageRendering& rendering)
{
    drawPageBackground(painter, page, rendering);
    for (const PlacedView& placed : placedViews(page, rendering.views))
        drawView(painter, *placed.view, placed.bounds, rendering.pictures);
    drawPageFrame(painter, page);
}

QImage blankPageImage(const TfrxReportPage& page, qreal dotsPerInch)
{
    // A resolution that is not finite or is below 1 becomes 1, the same rule renderPageImage
    // applies to its scale.
    if (!std::isfinite(dotsPerInch) || dotsPerInch < 1)
        dotsPerInch = 1;
    const QSizeF size = paperSize(page) * (dotsPerInch / 96);
    // The test is negated so that a NaN size is refused too; a side under half a pixel would round
    // to 0.
    if (!(size.width() >= 0.5 && size.height() >= 0.5) || size.width() > 32767 || size.height() > 32767)
        throw std::invalid_argument(QStringLiteral("Page size %1 x %2 mm cannot be painted at %3 dpi")
                                        .arg(page.PaperWidth).arg(page.PaperHeight).arg(dotsPerInch).toStdString());
    QImage image(qRound(size.width()), qRound(size.height()), QImage::Format_RGB32);
    // Example: 300 dpi gives 300 / 0.0254 ≈ 11811 dots per metre.
    const int dotsPerMetre = qRound(dotsPerInch / 0.0254);
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    image.fill(Qt::white);
    return image;
}

QImage renderPageImage(const TfrxReportPage& page, qreal dotsPerInch, const PageRendering& rendering)
{
    QImage image = blankPageImage(page, dotsPerInch);
    // Repeats blankPageImage's clamp so that the scale matches the image's size.
    const qreal scale = (std::isfinite(dotsPerInch) && dotsPerInch >= 1 ? dotsPerInch : 1) / 96;
    QPainter painter(&image);
    painter.scale(scale, scale);
    drawPage(painter, page, rendering);
    // The painter is ended before the image is returned.
    painter.end();
    return image;
}
