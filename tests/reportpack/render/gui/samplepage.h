/*
 * Builds report pages in code for tests of the renderer and the exports. pageGetter hands out
 * pages by index. addView and addMemo create positioned child views of a parent. frameAll sets a
 * frame on every side. samplePicture encodes the PNG that everyViewPage puts into its picture
 * view. everyViewPage builds the whole sample page through these helpers and returns it as the
 * only owner. The function from pageGetter holds a reference to the list, so the list must outlive
 * it.
 */
#pragma once

// A prepared page built in code with one of every kind of view, for the
// renderer's and the exports' tests.

#include "reportfile/bands.h"
#include "reportfile/memoview.h"
#include "reportfile/reportpage.h"
#include "reportfile/views.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <functional>
#include <memory>
#include <vector>

namespace samplepage {

using PageList = std::vector<std::unique_ptr<TfrxReportPage>>;

// Page i of pages, as an export run asks for it.
inline std::function<const TfrxReportPage&(int)> pageGetter(const PageList& pages)
{
    // at() throws std::out_of_range for an index past the end. A negative index becomes a huge
    // size_t and throws as well.
    return [&pages](int index) -> const TfrxReportPage& { return *pages.at(std::size_t(index)); };
}

// View may be any class that CreateChild can create. The raw pointer is returned so that callers
// can set the view's properties straight away.
template <class View>
View* addView(TfrxComponent& parent, double left, double top, double width, double height)
{
    View* view = parent.CreateChild<View>(TfrxNaming::Unnamed);
    view->SetBounds(left, top, width, height);
    return view;
}

inline TfrxMemoView* addMemo(TfrxComponent& parent, const QRectF& rect, const QString& text)
{
    auto* memo = addView<TfrxMemoView>(parent, rect.left(), rect.top(), rect.width(), rect.height());
    memo->SetText(text);
    memo->Font().Name = QStringLiteral("Arial");
    // A negative height asks for an 11-pixel character height. FontSpecTest checks the same rule,
    // where -13 gives 13 pixels.
    memo->Font().Height = -11;
    return memo;
}

// Sets Typ to AllSides outright, so any sides set earlier are replaced, not added to. Width and
// colour apply to all four sides.
inline void frameAll(TfrxFrame& frame, double width = 1, int color = 0)
{
    frame.Typ = TfrxFrame::AllSides;
    frame.SetWidth(width);
    frame.SetColor(color);
}

// A small PNG: a blue square with a red diagonal, on white.
inline QByteArray samplePicture()
{
    QImage image(16, 16, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the white background is filled before anything is
    // painted over it.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(2, 2, 12, 12, QColor(40, 60, 200));
    painter.setPen(QPen(Qt::red, 2));
    painter.drawLine(2, 2, 14, 14);
    // The painter is ended before the image is encoded, so encoding reads the finished pixels.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Paper 100 x 70 mm with 5 mm margins, a tinted page with a frame around the
// printable area; a page header band with a title; a data band with text
// objects of every look, a picture, a bar code, lines, shapes and check
// boxes; a text object on the page itself; one view not printable and one
// invisible (both on the data band).
inline std::unique_ptr<TfrxReportPage> everyViewPage()
{
    auto page = std::make_unique<TfrxReportPage>();
    page->PaperWidth = 100;
    page->PaperHeight = 70;
    page->PaperSize = 256;
    page->LeftMargin = page->RightMargin = page->TopMargin = page->BottomMargin = 5;
    page->Color = 0xF8F0F0;
    frameAll(page->Frame, 1, 0x808080);

    auto* header = page->CreateChild<TfrxPageHeader>(TfrxNaming::Unnamed);
    // The band is 340 units wide. The printable width is 100 - 2*5 = 90 mm, and at 96 units per
    // inch 90 / 25.4 * 96 ≈ 340.2, so the header fills the page between its margins.
    header->SetBounds(0, 0, 340, 26);
    // The title sits 2 units down and is 22 high, so it stays inside the 26-unit header. The
    // Cyrillic text checks that non-Latin glyphs come through.
    TfrxMemoView* title = addMemo(*header, QRectF(0, 2, 340, 22), QStringLiteral("Отчёт · Report"));
    title->Font().Height = -16;
    title->Font().Style = 1;
    title->HAlign = TfrxCustomMemoView::haCenter;
    title->VAlign = TfrxCustomMemoView::vaCenter;
    title->Color = 0xE0D0C0;
    frameAll(title->Frame, 2);
    title->Frame.DropShadow = true;
    title->Frame.ShadowWidth = 3;

    auto* band = page->CreateChild<TfrxMasterData>(TfrxNaming::Unnamed);
    band->SetBounds(0, 30, 340, 190);

    // The text is long enough to wrap in 110 units, so justification has lines to stretch.
    // ParagraphGap indents the paragraph's first line, as TextMeasureTest shows for paragraphGap.
    TfrxMemoView* block = addMemo(*band, QRectF(0, 0, 110, 58),
                                  QStringLiteral("Justified text fills every line but the last of its paragraph."));
    block->HAlign = TfrxCustomMemoView::haBlock;
    block->ParagraphGap = 8;
    frameAll(block->Frame);
    block->Frame.SetStyle(1); // fsDash

    // With AllowHTMLTags the tags are parsed into bold, italic and red spans. Without it they
    // would be printed as text, as the memo text cases show.
    TfrxMemoView* tags = addMemo(*band, QRectF(114, 0, 110, 28), QStringLiteral("<b>bold</b> <i>it</i> <font color=\"red\">red</font>"));
    tags->AllowHTMLTags = true;
    tags->Underlines = true;
    frameAll(tags->Frame);
    tags->Frame.SetStyle(5); // fsDouble

    TfrxMemoView* rotated = addMemo(*band, QRectF(114, 32, 28, 60), QStringLiteral("Up"));
    // The box is 28 wide and 60 high. Turned 90 degrees, the text runs along the tall side.
    rotated->Rotation = 90;
    rotated->HAlign = TfrxCustomMemoView::haCenter;
    rotated->VAlign = TfrxCustomMemoView::vaCenter;
    frameAll(rotated->Frame);

    TfrxMemoView* hatched = addMemo(*band, QRectF(146, 32, 78, 26), QStringLiteral("hatch"));
    hatched->Color = 0x008000;
    hatched->BrushStyle = 7; // bsDiagCross
    hatched->HAlign = TfrxCustomMemoView::haRight;
    hatched->VAlign = TfrxCustomMemoView::vaBottom;
    // Only the bottom and left sides are framed. The bottom line's own colour and width of 3 apply
    // to that side alone.
    hatched->Frame.Typ = TfrxFrame::ftBottom | TfrxFrame::ftLeft;
    hatched->Frame.BottomLine.Color = 0x0000FF;
    hatched->Frame.BottomLine.Width = 3;

    auto* picture = addView<TfrxPictureView>(*band, 228, 0, 60, 40);
    picture->Picture.SetGraphic(QStringLiteral("TPngImage"), samplePicture());
    frameAll(picture->Frame);

    auto* barcode = addView<TfrxBarCodeView>(*band, 0, 64, 110, 50);
    barcode->BarType = 3; // bcCode39
    barcode->Text = QStringLiteral("LARK42");
    barcode->Font().Height = -9;

    // A height of 0 makes a horizontal line. The diagonal one is drawn across a 40 x 40 box.
    auto* horizontal = addView<TfrxLineView>(*band, 146, 64, 80, 0);
    horizontal->Frame.SetWidth(2);
    horizontal->Frame.SetColor(0x0000C0);
    auto* diagonal = addView<TfrxLineView>(*band, 146, 70, 40, 40);
    diagonal->Diagonal = true;
    diagonal->Frame.SetStyle(1);

    const int shapes[] = {1, 2, 3, 4, 5};
    for (int index = 0; index < int(std::size(shapes)); ++index) {
        // Five shapes 40 wide, spaced 46 apart, leave 6-unit gaps. The last runs from 184 to 224.
        auto* shape = addView<TfrxShapeView>(*band, 0 + index * 46, 120, 40, 30);
        shape->Shape = shapes[index];
        shape->Color = 0x40C0F0;
        shape->Frame.SetWidth(2);
    }

    auto* checked = addView<TfrxCheckBoxView>(*band, 230, 120, 24, 24);
    checked->CheckStyle = 1; // csCheck
    checked->CheckColor = 0x008000;
    frameAll(checked->Frame);
    auto* unchecked = addView<TfrxCheckBoxView>(*band, 260, 120, 24, 24);
    // Cleared, this box shows its UncheckStyle cross rather than the check style.
    unchecked->Checked = false;
    unchecked->UncheckStyle = 1; // usCross
    unchecked->CheckColor = 0x0000C0;
    frameAll(unchecked->Frame);

    // Both left-out views get bright, distinct fills, so an image shows at once whether either one
    // was drawn.
    TfrxMemoView* screenOnly = addMemo(*band, QRectF(190, 70, 40, 20), QStringLiteral("screen"));
    screenOnly->Printable = false;
    screenOnly->Color = 0x00FFFF;
    TfrxMemoView* hidden = addMemo(*band, QRectF(290, 120, 40, 20), QStringLiteral("hidden"));
    hidden->Visible = false;
    hidden->Color = 0x0000FF;

    // Placed on the page, not on a band, at y 200, still inside the printable height of 60 mm ≈
    // 226.8 units.
    TfrxMemoView* onPage = addMemo(*page, QRectF(0, 200, 340, 16), QStringLiteral("Итого: 42 · on the page"));
    onPage->HAlign = TfrxCustomMemoView::haRight;
    onPage->Font().Color = 0x800000;
    return page;
}

} // namespace samplepage
