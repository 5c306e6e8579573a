#pragma once

// The reference of the PDF benchmarks: a bare QPdfWriter program, as a
// developer would write one, without links, outline or the incremental
// update.

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <functional>

// Writes pageCount A4 pages at 1200 dpi; paintPage paints page number in
// report units (pixels at 96 per inch) from the paper's corner.
inline void writeBarePdf(const QString& fileName, int pageCount, const std::function<void(QPainter&, int)>& paintPage)
{
    QPdfWriter writer(fileName);
    writer.setResolution(1200);
    writer.setTitle(QStringLiteral("Отчёт о продажах"));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    QPainter painter(&writer);
    painter.scale(1200.0 / 96, 1200.0 / 96);
    for (int number = 0; number < pageCount; ++number) {
        if (number > 0)
            writer.newPage();
        painter.save();
        paintPage(painter, number);
        painter.restore();
    }
    painter.end();
}
