#pragma once

#include "reportpack/exports/exportfilter.h"
#include "reportpack/exports/exportoutline.h"

#include <QHash>
#include <QRectF>

#include <memory>
#include <vector>

class PdfDocumentWriter;
class QPainter;

// Export to one PDF file: pages painted by the page renderer through
// PdfDocumentWriter, so text stays selectable in embedded subset fonts; a
// view's URL becomes a link ("@3" leads to page 3 of the report, anything but
// an "#anchor" to a web address); the outline becomes bookmarks. Title and
// Author fall back to those of the report's options.
class TfrxPDFExport final : public TfrxCustomExportFilter, public TfrxOutlineOption
{
public:
    TfrxPDFExport();
    ~TfrxPDFExport() override;

    QString Title;
    QString Author;
    QString Subject;
    QString Keywords;
    bool Outline = true; // write OutlineItems as bookmarks

    QString ClassName() const override { return QStringLiteral("TfrxPDFExport"); }
    QString GetDescription() const override;

    // Throws FileWriteError when the target's folder is missing or not
    // writable; false for an empty FileName.
    bool Start() override;
    void StartPage(const TfrxReportPage& page, int index) override;
    void ExportObject(const PlacedView& view) override;
    void FinishPage(const TfrxReportPage& page, int index) override;
    // Writes the file; with no page exported nothing is written.
    void Finish() override;

private:
    void addLink(const PlacedView& view);

    std::unique_ptr<PdfDocumentWriter> m_writer;
    QPainter* m_painter = nullptr;   // the current page's, owned by m_writer
    QHash<int, int> m_documentPages; // report page index -> page in the file
    struct PendingLink {
        int page = 0;
        QRectF area;
        int reportPage = 0;
    };
    std::vector<PendingLink> m_pageLinks; // to report pages, resolved at the end
};
