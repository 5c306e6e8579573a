#pragma once

#include "reportfile/bands.h"
#include "reportfile/memoview.h"
#include "reportfile/report.h"
#include "reportfile/reportpage.h"

#include <QBuffer>
#include <QByteArray>

// A generated template of 10,000 text objects on one report page: 100 data
// bands of 100 memos each, bands bandPitch apart and bandHeight high (the
// memos as high), with frames, alignments and a bold font on every fifth.
inline QByteArray memoTemplateBytes(double bandPitch, double bandHeight)
{
    TfrxReport report;
    report.CreateChild<TfrxDataPage>();
    auto* page = report.CreateChild<TfrxReportPage>();
    page->SetDefaults();
    for (int b = 0; b < 100; ++b) {
        auto* band = page->CreateChild<TfrxMasterData>();
        band->SetBounds(0, b * bandPitch, 718.1107, bandHeight);
        band->SetDataSetName(QStringLiteral("Data%1").arg(b));
        for (int m = 0; m < 100; ++m) {
            auto* memo = band->CreateChild<TfrxMemoView>();
            memo->SetBounds(m * 7.1, 0, 7, bandHeight);
            memo->Frame.Typ = m % 16;
            memo->HAlign = m % 3;
            memo->SetText(QStringLiteral("[Data%1.\"Field%2\"] текст").arg(b).arg(m));
            if (m % 5 == 0) {
                memo->SetParentFont(false);
                memo->Font().Style = 1;
            }
        }
    }
    QByteArray saved;
    QBuffer buffer(&saved);
    buffer.open(QIODevice::WriteOnly);
    report.SaveToStream(&buffer);
    return saved;
}
