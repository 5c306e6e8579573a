#pragma once

#include "reportpack/exports/documentexport.h"

#include <QHash>
#include <QList>

class DocumentTable;
struct DocumentTableItem;

// Export to RTF: each page a section of its paper size and margins, holding
// the page as one table (see DocumentTable) with exact row heights, so that
// word processors keep every object where it was and the texts stay
// editable paragraphs. Tables rather than positioned frames: Word and
// LibreOffice Writer both keep table cells in place, while frames hang on
// paragraphs that each program moves in its own way. Texts carry their
// fonts, colours, alignment, frames (as cell borders) and fills; pictures,
// bar codes and shapes go in as PNG images (\pngblip); a URL becomes a
// hyperlink ("@3" to a bookmark at page 3). Text is written with
// \ansicpg1251 and \uN escapes, so every script opens right whatever the
// reader's code page.
class TfrxRTFExport final : public TfrxDocumentExport
{
public:
    TfrxRTFExport();
    ~TfrxRTFExport() override;

    QString ClassName() const override { return QStringLiteral("TfrxRTFExport"); }
    QString GetDescription() const override;

    void StartPage(const TfrxReportPage& page, int index) override;
    void FinishPage(const TfrxReportPage& page, int index) override;
    // Writes the file; with no page exported nothing is written.
    void Finish() override;

private:
    void ResetDocument() override;
    int fontIndex(const QString& name);
    int colorIndex(int reportColor);
    QByteArray tableRows(const DocumentTable& table);
    QByteArray cellContent(const DocumentTableItem& item);
    QByteArray borderWords(const DocumentTable& table, int row, int column, int rowSpan, int columnSpan);

    QHash<QString, int> m_fonts;
    QStringList m_fontNames;
    QHash<int, int> m_colors; // report colour -> index in the colour table (from 1)
    QList<int> m_colorOrder;
};
