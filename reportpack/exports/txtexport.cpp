/*
 * Turns each report page into bytes for a dot-matrix printer. Start() opens the target and may
 * send the language's reset. StartPage() clears the grid and notes the page's origin and style,
 * ExportObject() only collects views, and FinishPage() places them on a CharacterGrid and writes
 * its rows with style commands between them. Finish() returns the printer to style 0 and commits
 * the file. m_printerStyle carries what the printer is set to across pages, so a style change is
 * sent only when the style differs.
 */
#include "reportpack/exports/txtexport.h"

#include "reportpack/exports/pagecharacters.h"
#include "reportpack/exports/printercodepage.h"
#include "reportpack/exports/printerlanguage.h"

#include "reportfile/reportpage.h"
#include "reportpack/render/pageviews.h"

#include <QIODevice>

TfrxTXTExport::TfrxTXTExport() : TfrxCustomExportFilter(QStringLiteral(".prn")), Language(&escpLanguage()) {}

TfrxTXTExport::~TfrxTXTExport() = default;

QString TfrxTXTExport::GetDescription() const
{
    return QStringLiteral("Текст для матричного принтера");
}

bool TfrxTXTExport::Start()
{
    // Every run starts from nothing, so a reused filter keeps no file, grid, page count or printer
    // style from an earlier run.
    m_file.reset();
    m_grid.clear();
    m_pagesWritten = 0;
    m_printerStyle = 0;
    const QString target = TargetFileName();
    if (target.isEmpty())
        return false;
    m_codePage = std::make_unique<PrinterCodePage>(CodePage);
    if (!Language)
        Language = &escpLanguage();
    m_file = CreateTargetFile(target);
    if (InitPrinter)
        m_file->device().write(Language->reset);
    return true;
}

void TfrxTXTExport::StartPage(const TfrxReportPage& page, int)
{
    m_grid.clear();
    m_views.clear();
    m_origin = printableArea(page).topLeft();
    const auto* dotMatrixPage = dynamic_cast<const TfrxDMPPage*>(&page);
    m_dotMatrixPage = dotMatrixPage != nullptr;
    m_pageStyle = dotMatrixPage ? unsigned(dotMatrixPage->FontStyle) : 0;
}

void TfrxTXTExport::ExportObject(const PlacedView& view)
{
    m_views.append(view);
}

void TfrxTXTExport::FinishPage(const TfrxReportPage&, int)
{
    PageCharacterOptions options;
    options.printerMarks = true;
    // A dot-matrix page is laid out on the grid already; an ordinary one is
    // not, and its texts must not hide each other.
    const TextRows rows(m_views, m_origin);
    if (!m_dotMatrixPage) {
        options.collision = CharacterGrid::Collision::ShiftRight;
        options.rows = &rows;
    } else {
        options.collision = CharacterGrid::Collision::Overwrite;
    }
    for (const PlacedView& view : std::as_const(m_views))
        placeViewOnGrid(m_grid, view, m_origin, options);
    m_views.clear();
    const PrinterLanguage& language = *Language;
    // The printer first moves from the last page's style to this page's. Each cell's style bits
    // are ORed onto the page style, and a command goes out only where that combined style changes,
    // with the text before it encoded as one run. On a bold page with one italic cell, the change
    // to bold and italic goes out before that cell and the change back to bold after it.
    QByteArray bytes = language.change(m_printerStyle, m_pageStyle);
    m_printerStyle = m_pageStyle;
    QString run;
    for (int row = 0; row < m_grid.rowCount(); ++row) {
        bytes += m_grid.rowPrefix(row);
        for (const CharacterGrid::Cell& cell : m_grid.rowCells(row)) {
            const unsigned style = m_pageStyle | cell.style;
            if (style != m_printerStyle) {
                bytes += m_codePage->encode(run);
                run.clear();
                bytes += language.change(m_printerStyle, style);
                m_printerStyle = style;
            }
            run.append(CharacterGrid::shown(cell));
        }
        bytes += m_codePage->encode(run);
        run.clear();
        // Each row ends in the page style, so the next row's prefix and text start from a known
        // printer state.
        bytes += language.change(m_printerStyle, m_pageStyle);
        m_printerStyle = m_pageStyle;
        bytes += language.lineEnd;
    }
    bytes += language.pageEnd;
    // The device checks its writes when the file is committed.
    m_file->device().write(bytes);
    m_grid.clear();
    ++m_pagesWritten;
}

void TfrxTXTExport::Finish()
{
    std::unique_ptr<AtomicFile> file = std::move(m_file);
    // With no page written, the file is dropped uncommitted and no file is reported as written.
    if (!file || m_pagesWritten == 0)
        return;
    file->device().write(Language->change(m_printerStyle, 0));
    m_printerStyle = 0;
    AddWrittenFile(file->commit());
}
