#pragma once

#include "reportpack/exports/charactergrid.h"
#include "reportpack/exports/exportfilter.h"
#include "reportpack/render/pageviews.h"

#include <QList>
#include <QPointF>

#include <memory>

// Export to plain text: the texts of each page laid out by rows and columns
// of a character grid (see CharacterGrid; rows as TextRows gives them), in
// UTF-8 with CR LF line ends;
// a form feed separates pages. Texts that would fall on each other move
// right, so that nothing is lost. Frames, lines and pictures leave no mark.
class TfrxSimpleTextExport final : public TfrxCustomExportFilter
{
public:
    TfrxSimpleTextExport();
    ~TfrxSimpleTextExport() override;

    bool PageBreaks = true; // a form feed between pages; else an empty line

    QString ClassName() const override { return QStringLiteral("TfrxSimpleTextExport"); }
    QString GetDescription() const override;

    // False for an empty FileName; throws FileWriteError when the target's
    // folder cannot take the file.
    bool Start() override;
    void StartPage(const TfrxReportPage& page, int index) override;
    void ExportObject(const PlacedView& view) override;
    void FinishPage(const TfrxReportPage& page, int index) override;
    void Finish() override;

private:
    std::unique_ptr<AtomicFile> m_file;
    CharacterGrid m_grid;
    QList<PlacedView> m_views; // of the current page
    QPointF m_origin;
    int m_pagesWritten = 0;
};
