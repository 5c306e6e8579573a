#pragma once

// A small prepared report for the spreadsheet exports' tests: two pages,
// each a titled table with typed values, a link, a text of several lines
// and objects spanning cells.

#include "reportfile/bands.h"
#include "reportfile/memoview.h"
#include "reportfile/reportpage.h"
#include "reportfile/views.h"

#include <QBuffer>
#include <QImage>

#include <QRectF>

#include <functional>
#include <memory>
#include <vector>

namespace sheetreport {

using PageList = std::vector<std::unique_ptr<TfrxReportPage>>;

inline std::function<const TfrxReportPage&(int)> pageGetter(const PageList& pages)
{
    return [&pages](int index) -> const TfrxReportPage& { return *pages.at(std::size_t(index)); };
}

inline TfrxMemoView* addText(TfrxComponent& parent, const QRectF& rect, const QString& text, bool framed = true)
{
    auto* memo = parent.CreateChild<TfrxMemoView>(TfrxNaming::Unnamed);
    memo->SetBounds(rect.left(), rect.top(), rect.width(), rect.height());
    memo->SetText(text);
    memo->Font().Name = QStringLiteral("Arial");
    memo->Font().Height = -13;
    if (framed) {
        memo->Frame.Typ = TfrxFrame::AllSides;
        memo->Frame.SetWidth(1);
    }
    return memo;
}

inline void setFormat(TfrxMemoView& memo, int kind, const QString& format)
{
    memo.DisplayFormat.edit().Kind = kind;
    memo.DisplayFormat.edit().SetFormatStr(format);
}

// A 40 x 30 blue PNG.
inline QByteArray bluePicture()
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(QColor(40, 60, 200));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// Page n (from 1), A5 with 10 mm margins. Its grid, columns A to D:
//   row 1  title "Продажи, страница n" merged A1:D1, bold 14 pt, centred, filled
//   row 2  "Товар" | "Кол-во" | "Цена" | "Дата"
//   row 3  "Яблоки" | 12 | 1 234,50 (numeric "%2.2n") | 31.12.2024 (date)
//   row 4  "Груши"  | 7  | -5,25 (numeric "%2.2n")   | 01.02.2025 (date)
//   row 5  empty space of the page
//   row 6  "строка 1" CR LF CR LF "строка 3" merged A6:B6 | link "Сайт" merged C6:D6
//   (a text object with a slightly jittered left edge stays in column A)
//   a 40 x 30 picture floats in C6, 10 units right and 5 down of its corner
// Content::ValuesOnly leaves out all but the two rows of values.
enum class Content { Everything, ValuesOnly };

inline std::unique_ptr<TfrxReportPage> tablePage(int number, Content content = Content::Everything)
{
    const bool everything = content == Content::Everything;
    auto page = std::make_unique<TfrxReportPage>();
    page->PaperWidth = 148;
    page->PaperHeight = 210;
    page->LeftMargin = page->RightMargin = page->TopMargin = page->BottomMargin = 10;
    auto* band = page->CreateChild<TfrxMasterData>(TfrxNaming::Unnamed);
    band->SetBounds(0, 0, 400, 200);

    if (everything) {
        TfrxMemoView* title = addText(*band, QRectF(0, 0, 400, 30), QStringLiteral("Продажи, страница %1").arg(number), false);
        title->Font().Height = -19;
        title->Font().Style = 1;
        title->HAlign = TfrxCustomMemoView::haCenter;
        title->Color = 0xCCFFFF; // light yellow: 0xFFFFCC in RGB

        const double columns[] = {0, 160, 240, 320, 400};
        const char* heads[] = {"Товар", "Кол-во", "Цена", "Дата"};
        for (int column = 0; column < 4; ++column)
            addText(*band, QRectF(columns[column], 30, columns[column + 1] - columns[column], 20), QString::fromUtf8(heads[column]))
                ->Font().Style = 1;
    }

    struct Row {
        const char* item;
        const char* quantity;
        const char* price;
        const char* date;
    };
    const Row rows[] = {{"Яблоки", "12", "1\u00A0234,50", "31.12.2024"}, {"Груши", "7", "-5,25", "01.02.2025"}};
    double top = 50;
    for (const Row& row : rows) {
        // Sub-pixel jitter, as objects placed by hand have.
        addText(*band, QRectF(0.4, top, 159.8, 20.3), QString::fromUtf8(row.item));
        addText(*band, QRectF(160, top, 80, 20), QString::fromUtf8(row.quantity))->HAlign = TfrxCustomMemoView::haRight;
        TfrxMemoView* price = addText(*band, QRectF(240, top, 80, 20), QString::fromUtf8(row.price));
        price->HAlign = TfrxCustomMemoView::haRight;
        setFormat(*price, TfrxFormat::fkNumeric, QStringLiteral("%2.2n"));
        TfrxMemoView* date = addText(*band, QRectF(320, top, 80, 20), QString::fromUtf8(row.date));
        setFormat(*date, TfrxFormat::fkDateTime, QStringLiteral("dd.mm.yyyy"));
        top += 20;
    }
    if (everything) {
        addText(*band, QRectF(0, 120, 240, 50), QStringLiteral("строка 1\r\n\r\nстрока 3"));
        TfrxMemoView* link = addText(*band, QRectF(240, 120, 160, 50), QStringLiteral("Сайт & ссылка"));
        link->URL = QStringLiteral("https://example.org/a b?x=1&y=2");
        auto* picture = band->CreateChild<TfrxPictureView>(TfrxNaming::Unnamed);
        picture->SetBounds(250, 125, 40, 30);
        picture->Picture.SetGraphic(QStringLiteral("TPngImage"), bluePicture());
    }
    return page;
}

inline PageList twoPages(Content content = Content::Everything)
{
    PageList pages;
    pages.push_back(tablePage(1, content));
    pages.push_back(tablePage(2, content));
    return pages;
}

} // namespace sheetreport
