#pragma once

// Small prepared reports built through the engine's building interface, the
// way a report engine fills the container: shared by the tests, the example
// files, the benchmark and the fuzz target's seed.

#include "reportfile/bands.h"
#include "reportfile/memoview.h"
#include "reportfile/previewpages.h"
#include "reportfile/report.h"
#include "reportfile/reportpage.h"
#include "reportfile/views.h"

#include "reporthelpers.h"

#include <QBuffer>
#include <QByteArray>
#include <QtEndian>

// A 1x1 24-bit bitmap file of one colour.
inline QByteArray sampleBitmap(quint8 red, quint8 green, quint8 blue)
{
    QByteArray bytes(58, '\0');
    char* b = bytes.data();
    b[0] = 'B';
    b[1] = 'M';
    qToLittleEndian<quint32>(58, b + 2);  // file size
    qToLittleEndian<quint32>(54, b + 10); // pixel offset
    qToLittleEndian<quint32>(40, b + 14); // information header size
    qToLittleEndian<qint32>(1, b + 18);   // width
    qToLittleEndian<qint32>(1, b + 22);   // height
    qToLittleEndian<quint16>(1, b + 26);  // planes
    qToLittleEndian<quint16>(24, b + 28); // bits per pixel
    qToLittleEndian<quint32>(4, b + 34);  // image size (one padded row)
    b[54] = static_cast<char>(blue);
    b[55] = static_cast<char>(green);
    b[56] = static_cast<char>(red);
    return bytes;
}

// A report page "Page1" (A4, margins 10 mm) with one master data band
// "MasterData1" holding a text "Memo1" and, on request, a picture "Picture1".
struct SampleReport
{
    TfrxReport report;
    TfrxReportPage* page = nullptr;
    TfrxMasterData* band = nullptr;
    TfrxMemoView* memo = nullptr;
    TfrxPictureView* picture = nullptr;

    enum Content { TextOnly, TextAndPicture };
    explicit SampleReport(Content content = TextOnly)
    {
        report.ReportOptions.Name = QStringLiteral("Sample");
        page = report.CreateChild<TfrxReportPage>();
        page->LeftMargin = page->RightMargin = page->TopMargin = page->BottomMargin = 10;
        band = page->CreateChild<TfrxMasterData>();
        band->SetBounds(0, 20, 718, 40);
        memo = band->CreateChild<TfrxMemoView>();
        memo->SetBounds(8, 4, 300, 20);
        memo->SetText(QStringLiteral("Hello"));
        if (content == TextAndPicture) {
            picture = band->CreateChild<TfrxPictureView>();
            picture->SetBounds(400, 2, 36, 36);
            picture->Picture.SetGraphic(QStringLiteral("TBitmap"), sampleBitmap(200, 40, 40));
        }
    }

    TfrxPreviewPages& pages() { return report.PreviewPages(); }

    // Starts a prepared page printed from the sample page.
    void startPage()
    {
        pages().AddPage(page);
        pages().IncLogicalPageNumber();
    }
    // Places the band at Top (from the printable area's top) with Text in the memo.
    void printBand(double top, const QString& text)
    {
        band->Top = top;
        memo->SetText(text);
        pages().AddObject(band);
    }
};

inline QByteArray savedBytes(TfrxPreviewPages& pages)
{
    return saveBytes(pages);
}

inline void loadBytes(TfrxPreviewPages& pages, const QByteArray& bytes, bool partial = false)
{
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    pages.LoadFromStream(std::move(buffer), partial);
}

// hello.fp3: one page with one text object.
inline QByteArray helloExample()
{
    SampleReport sample;
    TfrxPreviewPages& pages = sample.pages();
    pages.Clear();
    pages.BeginPass();
    sample.startPage();
    sample.printBand(0, QStringLiteral("Hello, world"));
    pages.ResetLogicalPageNumber();
    pages.Finish();
    return savedBytes(pages);
}

// pictures-outline.fp3: three pages; one picture printed on the first two,
// another on the third; an outline with a sub-entry; an anchor per page.
inline QByteArray picturesOutlineExample()
{
    SampleReport sample(SampleReport::TextAndPicture);
    TfrxPreviewPages& pages = sample.pages();
    pages.Clear();
    pages.BeginPass();
    for (int i = 0; i < 3; ++i) {
        sample.startPage();
        if (i == 2)
            sample.picture->Picture.SetGraphic(QStringLiteral("TBitmap"), sampleBitmap(40, 40, 200));
        pages.AddAnchor(QStringLiteral("page-%1").arg(i + 1), 0);
        if (i != 1) {
            pages.Outline().LevelRoot();
            pages.Outline().AddItem(QStringLiteral("Chapter %1").arg(i == 0 ? 1 : 2), 0);
        }
        sample.printBand(0, QStringLiteral("Page %1, first row").arg(i + 1));
        if (i == 0) {
            pages.Outline().LevelDown(0);
            pages.Outline().AddItem(QStringLiteral("Section 1.1 \"quoted\""), 60);
        }
        sample.printBand(60, QStringLiteral("Page %1, second row\r\nwith two lines").arg(i + 1));
    }
    pages.ResetLogicalPageNumber();
    pages.Finish();
    return savedBytes(pages);
}

// edited-page.fp3: two pages; the first edited in the preview and stored in full.
inline QByteArray editedPageExample()
{
    SampleReport sample;
    TfrxPreviewPages& pages = sample.pages();
    pages.Clear();
    pages.BeginPass();
    for (int i = 0; i < 2; ++i) {
        sample.startPage();
        sample.printBand(0, QStringLiteral("Page %1").arg(i + 1));
    }
    pages.ResetLogicalPageNumber();
    pages.Finish();
    TfrxReportPage* edited = pages.Page(0);
    auto* memo = static_cast<TfrxMemoView*>(edited->FindObject(QStringLiteral("Memo1")));
    memo->SetText(QStringLiteral("Edited in the preview"));
    memo->Left = 20;
    pages.ModifyPage(0, edited);
    return savedBytes(pages);
}
