/*
 * Collects each page's placed views, lays them onto a character grid at FinishPage, and appends
 * that page's text to one target file, which Finish commits. Start must run first because it opens
 * m_file. Each page then takes StartPage, ExportObject for each view, and FinishPage.
 */
#include "reportpack/exports/simpletextexport.h"

#include "reportpack/exports/pagecharacters.h"
#include "reportpack/render/pageviews.h"

#include <QIODevice>

TfrxSimpleTextExport::TfrxSimpleTextExport() : TfrxCustomExportFilter(QStringLiteral(".txt")) {}

TfrxSimpleTextExport::~TfrxSimpleTextExport() = default;

QString TfrxSimpleTextExport::GetDescription() const
{
    return QStringLiteral("Простой текст");
}

bool TfrxSimpleTextExport::Start()
{
    // The state is reset so that the same filter can run again.
    m_file.reset();
    m_grid.clear();
    m_pagesWritten = 0;
    const QString target = TargetFileName();
    if (target.isEmpty())
        return false;
    m_file = CreateTargetFile(target);
    return true;
}

void TfrxSimpleTextExport::StartPage(const TfrxReportPage& page, int)
{
    m_grid.clear();
    m_views.clear();
    // Grid positions are measured from the top left of the printable area.
    m_origin = printableArea(page).topLeft();
}

void TfrxSimpleTextExport::ExportObject(const PlacedView& view)
{
    m_views.append(view);
}

void TfrxSimpleTextExport::FinishPage(const TfrxReportPage&, int)
{
    // TextRows is built from all the views of the page, so every view has to be collected before
    // any is placed.
    const TextRows rows(m_views, m_origin);
    PageCharacterOptions options;
    options.rows = &rows;
    for (const PlacedView& view : std::as_const(m_views))
        placeViewOnGrid(m_grid, view, m_origin, options);
    m_views.clear();
    QString text;
    // The separator goes only between pages, never before the first.
    if (m_pagesWritten > 0)
        text += PageBreaks ? QStringLiteral("\f") : QStringLiteral("\r\n");
    for (int row = 0; row < m_grid.rowCount(); ++row) {
        text += m_grid.rowText(row);
        text += QStringLiteral("\r\n");
    }
    // The device checks its writes when the file is committed.
    m_file->device().write(text.toUtf8());
    m_grid.clear();
    ++m_pagesWritten;
}

void TfrxSimpleTextExport::Finish()
{
    // Moving the file out leaves m_file empty after Finish. A run without pages commits nothing.
    std::unique_ptr<AtomicFile> file = std::move(m_file);
    if (!file || m_pagesWritten == 0)
        return;
    AddWrittenFile(file->commit());
}
