#pragma once

#include "reportpack/exports/documentexport.h"
#include "reportpack/exports/exportoutline.h"

#include <QHash>
#include <QRectF>

class TfrxCustomMemoView;

// Export to one self-contained HTML file that a browser shows as the pages
// look: each page a box of the paper's size, each text object an absolutely
// placed box with its font, colours, frame, fill and alignment (looks shared
// through CSS classes), every other object (pictures, bar codes, lines,
// shapes, check boxes) a PNG image drawn by the page renderer and embedded as
// a data: URI, each distinct image once. A view's URL becomes a link ("@3"
// to page 3), the outline a list of links to the pages before them. When
// printed from the browser each page is a sheet of paper; the outline is
// not printed. All text is escaped.
class TfrxHTMLExport final : public TfrxDocumentExport, public TfrxOutlineOption
{
public:
    TfrxHTMLExport();
    ~TfrxHTMLExport() override;

    bool Outline = true; // the outline as a list of links before the pages

    QString ClassName() const override { return QStringLiteral("TfrxHTMLExport"); }
    QString GetDescription() const override;

    void StartPage(const TfrxReportPage& page, int index) override;
    void ExportObject(const PlacedView& view) override;
    void FinishPage(const TfrxReportPage& page, int index) override;
    // Writes the file; with no page exported nothing is written.
    void Finish() override;

private:
    void ResetDocument() override;
    QString textClass(const TfrxCustomMemoView& memo);
    QString textBox(const TfrxCustomMemoView& memo, QRectF box);
    QString pictureClass(const QByteArray& png);
    QString title() const;
    QString outlineList(const std::vector<ExportOutlineItem>& items) const;

    QString m_pageHtml;
    QHash<QString, int> m_textClasses;     // CSS rules by number
    QHash<QByteArray, int> m_pictureClasses; // PNG bytes by number
    QString m_css;
    QHash<int, int> m_exportedPages; // report page index -> order in the file
};
