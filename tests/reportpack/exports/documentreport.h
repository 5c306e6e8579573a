#pragma once

// Small prepared reports for the document and text exports' tests: an
// invoice-like page of framed cells with a title, a text spaced by an empty
// line, links, a picture and a ruled line; a second page of one text; and a
// dot-matrix page on the printer's grid.

#include "sheetreport.h"

namespace documentreport {

using sheetreport::addText;
using sheetreport::PageList;
using sheetreport::pageGetter;

// An A4 page with 10 mm margins and one data band of height.
inline std::unique_ptr<TfrxReportPage> a4Page(TfrxBand*& band, double height)
{
    auto page = std::make_unique<TfrxReportPage>();
    page->PaperWidth = 210;
    page->PaperHeight = 297;
    page->LeftMargin = page->RightMargin = page->TopMargin = page->BottomMargin = 10;
    band = page->CreateChild<TfrxMasterData>(TfrxNaming::Unnamed);
    band->SetBounds(0, 0, 718, height);
    return page;
}

// A4 with 10 mm margins:
//   "Счёт № 42" bold 16 px, centred, light yellow, across the table's width
//   a table of three rows: "Товар" | "Кол-во" | "Сумма" (bold), then
//   "Яблоки" | 12 | 1 234,50 and "Груши" | 7 | 99,00 (numbers right aligned)
//   "Первая строка" CR LF CR LF "Третья строка" below the table
//   "На вторую страницу" linked to page 2, "Сайт" linked to an address
//   a 40 x 30 blue picture right of the title, a line under everything
inline std::unique_ptr<TfrxReportPage> invoicePage()
{
    TfrxBand* band = nullptr;
    auto page = a4Page(band, 300);
    TfrxMemoView* title = addText(*band, QRectF(0, 0, 480, 30), QStringLiteral("Счёт № 42"), false);
    title->Font().Height = -21;
    title->Font().Style = 1;
    title->HAlign = TfrxCustomMemoView::haCenter;
    title->VAlign = TfrxCustomMemoView::vaCenter;
    title->Color = 0xCCFFFF;
    auto* picture = band->CreateChild<TfrxPictureView>(TfrxNaming::Unnamed);
    picture->SetBounds(520, 0, 40, 30);
    picture->Picture.SetGraphic(QStringLiteral("TPngImage"), sheetreport::bluePicture());

    const double columns[] = {0, 240, 340, 480};
    const char* rows[3][3] = {{"Товар", "Кол-во", "Сумма"}, {"Яблоки", "12", "1 234,50"}, {"Груши", "7", "99,00"}};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            TfrxMemoView* cell = addText(*band, QRectF(columns[column], 40 + row * 20, columns[column + 1] - columns[column], 20),
                                         QString::fromUtf8(rows[row][column]));
            cell->VAlign = TfrxCustomMemoView::vaCenter;
            if (row == 0)
                cell->Font().Style = 1;
            else if (column > 0)
                cell->HAlign = TfrxCustomMemoView::haRight;
        }
    }
    addText(*band, QRectF(0, 110, 240, 50), QStringLiteral("Первая строка\r\n\r\nТретья строка"), false);
    addText(*band, QRectF(0, 170, 240, 20), QStringLiteral("На вторую страницу"), false)->URL = QStringLiteral("@2");
    TfrxMemoView* site = addText(*band, QRectF(240, 170, 240, 20), QStringLiteral("Сайт & <ссылка>"), false);
    site->URL = QStringLiteral("https://example.org/a b?x=1&y=2");
    site->Font().Color = 0xFF0000; // blue
    auto* line = band->CreateChild<TfrxLineView>(TfrxNaming::Unnamed);
    line->SetBounds(0, 200, 480, 0);
    line->Frame.SetWidth(2);
    return page;
}

inline std::unique_ptr<TfrxReportPage> secondPage()
{
    TfrxBand* band = nullptr;
    auto page = a4Page(band, 40);
    addText(*band, QRectF(0, 0, 400, 20), QStringLiteral("Вторая страница"), false);
    return page;
}

inline PageList invoice()
{
    PageList pages;
    pages.push_back(invoicePage());
    pages.push_back(secondPage());
    return pages;
}

inline TfrxDMPMemoView* addDotMatrixText(TfrxComponent& parent, int column, int row, int width, int height,
                                         const QString& text, qint64 fontStyle = 0)
{
    auto* memo = parent.CreateChild<TfrxDMPMemoView>(TfrxNaming::Unnamed);
    memo->SetBounds(column * 9.6, row * 17, width * 9.6, height * 17);
    memo->SetText(text);
    memo->FontStyle = fontStyle;
    return memo;
}

// A dot-matrix page in condensed print (its FontStyle) holding, on the
// 9.6 by 17 grid: a bold heading at column 2; a framed box of 3 rows and 12
// columns at row 2 with a text inside; a right-aligned underlined number; a
// line across under them; a printer command (a line feed of 1/6 inch) at
// row 7; and a text truncated to its box.
inline std::unique_ptr<TfrxReportPage> dotMatrixPage()
{
    auto page = std::make_unique<TfrxDMPPage>();
    page->PaperWidth = 210;
    page->PaperHeight = 297;
    page->FontStyle = 0x20; // fsxCondensed
    auto* band = page->CreateChild<TfrxMasterData>(TfrxNaming::Unnamed);
    band->SetBounds(0, 0, 768, 170);
    addDotMatrixText(*band, 2, 0, 20, 1, QStringLiteral("Накладная №7"), 0x1); // fsxBold
    TfrxDMPMemoView* box = addDotMatrixText(*band, 0, 2, 12, 3, QStringLiteral("Итого"));
    box->Frame.Typ = TfrxFrame::AllSides;
    TfrxDMPMemoView* sum = addDotMatrixText(*band, 14, 3, 8, 1, QStringLiteral("150,00"), 0x4); // fsxUnderline
    sum->HAlign = TfrxCustomMemoView::haRight;
    auto* line = band->CreateChild<TfrxDMPLineView>(TfrxNaming::Unnamed);
    line->SetBounds(0, 6 * 17, 22 * 9.6, 0);
    auto* command = band->CreateChild<TfrxDMPCommand>(TfrxNaming::Unnamed);
    command->SetBounds(0, 7 * 17, 9.6, 17);
    command->Command = QStringLiteral("#27#51#36");
    addDotMatrixText(*band, 0, 8, 5, 1, QStringLiteral("Обрезанный текст"));
    return page;
}

} // namespace documentreport
