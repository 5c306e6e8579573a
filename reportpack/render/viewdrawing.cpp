/*
 * Paints any report view by picking, with dynamic_cast, the drawer for its concrete type. Text
 * goes to the memo drawer, rich text to the rich view drawer, and lines, shapes and check boxes to
 * their own drawers. Pictures and one- and two-dimensional bar codes are drawn here, first copying
 * the view's properties into the option structs of the picture and bar code code. Each drawer here
 * fills saneRect of the rect, draws its content, then its frame, all inside one save and restore.
 */
#include "reportpack/render/viewdrawing.h"

#include "reportfile/memoview.h"
#include "reportfile/views.h"
#include "reportpack/render/barcode.h"
#include "reportpack/render/checkboxdrawing.h"
#include "reportpack/render/fill.h"
#include "reportpack/render/framestyle.h"
#include "reportpack/render/memodrawing.h"
#include "reportpack/render/paintarea.h"
#include "reportpack/render/picture.h"
#include "reportpack/render/reportstyles.h"
#include "reportpack/render/shapedrawing.h"

#include "reportfile/barcode2dview.h"
#include "reportpack/render/barcode2d.h"

#include "reportfile/richview.h"
#include "reportpack/render/richviewdrawing.h"

#include <QPainter>

#include <cmath>

namespace {

// The fill goes first and the frame last, so the picture lies between them.
void drawPictureView(QPainter& painter, const TfrxPictureView& view, const QRectF& rect, const PictureSource& pictures)
{
    const QRectF area = saneRect(rect);
    painter.save();
    drawFill(painter, area, fillStyleOf(view));
    QByteArray bytes = view.Picture.Image();
    // The view's own image takes precedence; the cache is asked only when the view holds none, the
    // index is not negative, and a source function was given.
    if (bytes.isEmpty() && view.ImageIndex >= 0 && pictures)
        bytes = pictures(view.ImageIndex);
    PictureDrawing drawing;
    drawing.options = {};
    drawing.options.setFlag(PictureOption::Stretched, view.Stretched);
    drawing.options.setFlag(PictureOption::KeepAspectRatio, view.KeepAspectRatio);
    drawing.options.setFlag(PictureOption::Center, view.Center);
    drawing.options.setFlag(PictureOption::Transparent, view.Transparent);
    drawing.options.setFlag(PictureOption::HighQuality, view.HightQuality);
    drawing.transparentColor = reportColorToQColor(view.TransparentColor);
    // An empty image still draws its fill and frame.
    if (!bytes.isEmpty())
        drawPicture(painter, area, bytes, drawing);
    drawFrame(painter, area, frameStyleOf(view.Frame));
    painter.restore();
}

// haLeft, haBlock and any unknown value map to left alignment.
Qt::Alignment barcodeAlignment(int hAlign)
{
    switch (hAlign) {
    case TfrxCustomMemoView::haRight: return Qt::AlignRight;
    case TfrxCustomMemoView::haCenter: return Qt::AlignHCenter;
    default: return Qt::AlignLeft;
    }
}

void drawBarCodeView(QPainter& painter, const TfrxBarCodeView& view, const QRectF& rect)
{
    const QRectF area = saneRect(rect);
    Barcode barcode;
    // A BarType outside the known range falls back to Code39, so a bad value still draws a symbol.
    barcode.type = view.BarType >= 0 && view.BarType < barcodeTypeCount ? BarcodeType(view.BarType) : BarcodeType::bcCode39;
    barcode.data = view.Text;
    barcode.options.setFlag(BarcodeOption::ShowText, view.ShowText);
    barcode.options.setFlag(BarcodeOption::CalcCheckSum, view.CalcCheckSum);
    barcode.rotation = view.Rotation;
    // A Zoom that is not finite or not above 0 is taken as 1.
    barcode.moduleWidth = std::isfinite(view.Zoom) && view.Zoom > 0 ? view.Zoom : 1;
    barcode.alignment = barcodeAlignment(view.HAlign);
    const FontSpec font = fontSpecOf(view.Font());
    barcode.textColor = reportColorToQColor(font.color);
    barcode.font = font.toQFont();
    painter.save();
    drawFill(painter, area, fillStyleOf(view));
    // With no data, only the fill and frame are drawn.
    if (!barcode.data.isEmpty())
        drawBarcode(painter, area, barcode);
    drawFrame(painter, area, frameStyleOf(view.Frame));
    painter.restore();
}

void drawBarcode2DView(QPainter& painter, const TfrxBarcode2DView& view, const QRectF& rect)
{
    const QRectF area = saneRect(rect);
    Barcode2D barcode;
    barcode.type = view.BarType;
    barcode.data = view.Text;
    barcode.errorLevel = view.BarProperties.ErrorLevels;
    const qreal zoom = std::isfinite(view.Zoom) && view.Zoom > 0 ? view.Zoom : 1;
    // A PixelSize below 1 counts as 1, so PixelSize 0 at Zoom 2 gives modules of size 2.
    barcode.moduleSize = std::max(1, view.BarProperties.PixelSize) * zoom;
    // Of the two quiet-zone settings, the larger is used.
    barcode.quietZone = std::max(view.QuietZone, view.BarProperties.QuietZone);
    barcode.rotation = view.Rotation;
    barcode.alignment = barcodeAlignment(view.HAlign);
    barcode.color = reportColorToQColor(fontSpecOf(view.Font()).color);
    painter.save();
    drawFill(painter, area, fillStyleOf(view));
    // Encoding runs even for empty text, and what it yields for that case is left to the
    // two-dimensional symbol code.
    Barcode2DSymbol::encode(barcode).draw(painter, area, barcode);
    drawFrame(painter, area, frameStyleOf(view.Frame));
    painter.restore();
}

} // namespace

void drawView(QPainter& painter, const TfrxView& view, const QRectF& rect, const PictureSource& pictures)
{
    // The first cast that matches wins, so where one view type derives from another, the order of
    // these tests picks the drawer. A view matching none draws nothing.
    if (const auto* memo = dynamic_cast<const TfrxCustomMemoView*>(&view))
        drawMemo(painter, rect, memo->Text(), memoStyleOf(*memo), frameStyleOf(memo->Frame));
    else if (const auto* rich = dynamic_cast<const TfrxRichView*>(&view))
        drawRichView(painter, *rich, rect);
    else if (const auto* picture = dynamic_cast<const TfrxPictureView*>(&view))
        drawPictureView(painter, *picture, rect, pictures);
    else if (const auto* barcode2D = dynamic_cast<const TfrxBarcode2DView*>(&view))
        drawBarcode2DView(painter, *barcode2D, rect);
    else if (const auto* barcode = dynamic_cast<const TfrxBarCodeView*>(&view))
        drawBarCodeView(painter, *barcode, rect);
    else if (const auto* checkBox = dynamic_cast<const TfrxCheckBoxView*>(&view))
        drawCheckBoxView(painter, *checkBox, rect);
    else if (const auto* line = dynamic_cast<const TfrxLineView*>(&view))
        drawLineView(painter, *line, rect);
    else if (const auto* shape = dynamic_cast<const TfrxShapeView*>(&view))
        drawShapeView(painter, *shape, rect);
}
