/*
 * Drives PdfDocumentWriter from the export filter's callbacks. Start() creates the writer with
 * metadata, and each StartPage() opens a file page and records which file page the report page
 * became. ExportObject() paints views and collects links. Finish() uses that record to resolve
 * links to report pages and to map the outline before writing the file. Links to report pages wait
 * for Finish() because their target may be exported later or not at all.
 */
#include "reportpack/exports/pdfexport.h"

#include "reportfile/report.h"
#include "reportfile/views.h"
#include "reportpack/exports/pdfdocumentwriter.h"
#include "reportpack/exports/viewlink.h"
#include "reportpack/render/pagerenderer.h"

namespace {

// The outline with report pages turned into pages of the file.
void mapOutline(const std::vector<ExportOutlineItem>& items, const QHash<int, int>& pages,
                std::vector<PdfOutlineItem>& out)
{
    // An item on a report page that was not exported is dropped, but its children move up to its
    // level, so their bookmarks survive.
    for (const ExportOutlineItem& item : items) {
        const auto page = pages.constFind(item.page);
        if (page == pages.constEnd()) {
            mapOutline(item.children, pages, out);
            continue;
        }
        PdfOutlineItem entry{item.text, {*page, item.top}, {}};
        mapOutline(item.children, pages, entry.children);
        out.push_back(std::move(entry));
    }
}

} // namespace

TfrxPDFExport::TfrxPDFExport() : TfrxCustomExportFilter(QStringLiteral(".pdf")) {}

TfrxPDFExport::~TfrxPDFExport() = default;

QString TfrxPDFExport::GetDescription() const
{
    return QStringLiteral("Файл PDF");
}

bool TfrxPDFExport::Start()
{
    // Clears what an earlier run left behind, so the filter can be started again.
    m_writer.reset();
    m_painter = nullptr;
    m_documentPages.clear();
    m_pageLinks.clear();
    const QString target = TargetFileName();
    if (target.isEmpty())
        return false;
    PdfMetadata metadata;
    metadata.title = Title;
    metadata.author = Author;
    if (Report) {
        if (metadata.title.isEmpty())
            metadata.title = Report->ReportOptions.Name;
        if (metadata.author.isEmpty())
            metadata.author = Report->ReportOptions.Author;
    }
    metadata.subject = Subject;
    metadata.keywords = Keywords;
    // An invalid creation time is replaced by the current time in PdfDocumentWriter.
    metadata.creationTime = CreationTime;
    m_writer = std::make_unique<PdfDocumentWriter>(CreateTargetFile(target), metadata);
    return true;
}

void TfrxPDFExport::StartPage(const TfrxReportPage& page, int index)
{
    // Read before newPage(), pageCount is the zero-based index the new page gets.
    m_documentPages.insert(index, m_writer->pageCount());
    m_painter = &m_writer->newPage(paperSizeMillimetres(page));
    drawPageBackground(*m_painter, page, {PageViewOption::PrintableOnly, Pictures});
}

void TfrxPDFExport::ExportObject(const PlacedView& view)
{
    drawView(*m_painter, *view.view, view.bounds, Pictures);
    if (!view.view->URL.isEmpty())
        addLink(view);
}

void TfrxPDFExport::addLink(const PlacedView& view)
{
    const ViewLink link = viewLinkOf(view.view->URL);
    const int page = m_writer->pageCount() - 1;
    const QRectF area = view.bounds.normalized();
    // Links to report pages are queued, while web addresses go to the writer at once; other link
    // kinds add nothing.
    if (link.kind == ViewLink::Kind::Page)
        m_pageLinks.push_back({page, area, link.page});
    else if (link.kind == ViewLink::Kind::Address)
        m_writer->addLink({page, area, link.address, {}});
}

void TfrxPDFExport::FinishPage(const TfrxReportPage& page, int)
{
    drawPageFrame(*m_painter, page);
    // The painter is only valid until the next newPage() or finish(), so it is cleared here.
    m_painter = nullptr;
}

void TfrxPDFExport::Finish()
{
    // Moving the writer out makes a second Finish() do nothing, and it destroys the writer when
    // this returns, even on a throw.
    std::unique_ptr<PdfDocumentWriter> writer = std::move(m_writer);
    m_painter = nullptr;
    if (!writer || writer->pageCount() == 0)
        return;
    for (const PendingLink& link : m_pageLinks) {
        const auto target = m_documentPages.constFind(link.reportPage);
        // Links to report pages that were not exported are dropped; the rest point to the top of
        // their target page.
        if (target != m_documentPages.constEnd())
            writer->addLink({link.page, link.area, QString(), {*target, 0}});
    }
    if (Outline) {
        std::vector<PdfOutlineItem> outline;
        mapOutline(OutlineItems, m_documentPages, outline);
        writer->setOutline(std::move(outline));
    }
    // finish() returns the name the file got, which is recorded as a written file.
    AddWrittenFile(writer->finish());
}
