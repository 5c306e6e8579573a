#pragma once

// The pages of the export benchmarks: A4 report pages of framed text objects
// on a band, a title and two columns of 40 rows each, Latin and Cyrillic.

#include "reportfile/bands.h"
#include "reportfile/memoview.h"
#include "reportfile/reportpage.h"

#include <QRectF>
#include <QString>

#include <memory>
#include <vector>

namespace salespages {

constexpr int rowsPerPage = 40;
constexpr double margin = 10 * 3.77953;

struct Cell {
    QRectF rect; // from the printable area's corner
    QString text;
    bool bold = false;
};

// The cells of a page: a title and two framed columns per row.
inline std::vector<Cell> pageCells(int number)
{
    std::vector<Cell> cells;
    cells.push_back({QRectF(0, 0, 718, 30), QStringLiteral("Отчёт о продажах, страница %1").arg(number + 1), true});
    for (int row = 0; row < rowsPerPage; ++row) {
        const qreal y = 40 + row * 24;
        cells.push_back({QRectF(0, y, 262, 24), QStringLiteral("Строка %1 товара number %2").arg(row + 1).arg(number * rowsPerPage + row)});
        cells.push_back({QRectF(262, y, 456, 24),
                         QStringLiteral("%1,%2 руб.").arg((row * 7919 + number) % 100000).arg(row % 100, 2, 10, QLatin1Char('0'))});
    }
    return cells;
}

inline std::unique_ptr<TfrxReportPage> preparedPage(int number)
{
    auto page = std::make_unique<TfrxReportPage>();
    page->LeftMargin = page->RightMargin = page->TopMargin = page->BottomMargin = 10;
    auto* band = page->CreateChild<TfrxMasterData>(TfrxNaming::Unnamed);
    band->SetBounds(0, 0, 718, 1020);
    for (const Cell& cell : pageCells(number)) {
        auto* memo = band->CreateChild<TfrxMemoView>(TfrxNaming::Unnamed);
        memo->SetBounds(cell.rect.x(), cell.rect.y(), cell.rect.width(), cell.rect.height());
        memo->SetText(cell.text);
        memo->Font().Name = QStringLiteral("Arial");
        memo->Font().Height = -13;
        memo->Font().Style = cell.bold ? 1 : 0;
        memo->Frame.Typ = TfrxFrame::AllSides;
        memo->VAlign = TfrxCustomMemoView::vaCenter;
    }
    return page;
}

} // namespace salespages
