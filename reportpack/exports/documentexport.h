#pragma once

#include "reportpack/exports/exportfilter.h"
#include "reportpack/render/pageviews.h"

#include <QList>

#include <memory>

class QTemporaryFile;

// Base of the document exports whose head is known only at the end (the
// font and colour tables of RTF, the styles of HTML and ODT): pages go into
// a private scratch file as they are written, and the format puts head,
// pages and tail together when the run finishes. The views of the current
// page are gathered for FinishPage().
class TfrxDocumentExport : public TfrxCustomExportFilter
{
public:
    ~TfrxDocumentExport() override;

    qreal PictureScale = 1; // image pixels per report unit; 2 for sharp pictures on dense screens

    // False for an empty FileName; throws FileWriteError when the target's
    // folder or the temporary folder cannot take the files.
    bool Start() override;
    void StartPage(const TfrxReportPage& page, int index) override;
    void ExportObject(const PlacedView& view) override;

protected:
    explicit TfrxDocumentExport(const QString& defaultExt);

    // Forgets what the last run collected; called by Start().
    virtual void ResetDocument() = 0;
    // The page's views so far, where they lie on the paper.
    const QList<PlacedView>& PageViews() const { return m_views; }
    // The printable area's corner of the current page.
    QPointF PageOrigin() const { return m_origin; }

    // Appends to the pages; throws FileWriteError.
    void WriteBody(const QByteArray& bytes);
    // Counts a page as written and forgets its views.
    void PageWritten();
    int PagesWritten() const { return m_pagesWritten; }
    // Copies the pages written so far into out; throws FileWriteError.
    void CopyBody(QIODevice& out);
    // The target of the run, for the format to fill and commit; none when
    // the run wrote no page (or has none).
    std::unique_ptr<AtomicFile> TakeTarget();

private:
    std::unique_ptr<AtomicFile> m_file;
    std::unique_ptr<QTemporaryFile> m_body;
    QList<PlacedView> m_views;
    QPointF m_origin;
    int m_pagesWritten = 0;
};
