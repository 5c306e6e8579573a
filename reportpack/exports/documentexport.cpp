/*
 * Holds the per-run state of a document export. Start() clears it and opens both the target and a
 * scratch file for page bodies. StartPage and ExportObject collect a page's views, while WriteBody
 * and PageWritten append pages and count them. The format then uses CopyBody and TakeTarget to
 * build the final file.
 */
#include "reportpack/exports/documentexport.h"

#include "reportpack/exports/temporarytarget.h"

#include <QTemporaryFile>

TfrxDocumentExport::TfrxDocumentExport(const QString& defaultExt) : TfrxCustomExportFilter(defaultExt) {}

TfrxDocumentExport::~TfrxDocumentExport() = default;

bool TfrxDocumentExport::Start()
{
    m_file.reset();
    m_body.reset();
    m_views.clear();
    m_pagesWritten = 0;
    ResetDocument();
    const QString target = TargetFileName();
    if (target.isEmpty())
        return false;
    m_file = CreateTargetFile(target);
    m_body = createScratchFile(target);
    return true;
}

void TfrxDocumentExport::StartPage(const TfrxReportPage& page, int)
{
    m_views.clear();
    m_origin = printableArea(page).topLeft();
}

void TfrxDocumentExport::ExportObject(const PlacedView& view)
{
    m_views.append(view);
}

void TfrxDocumentExport::WriteBody(const QByteArray& bytes)
{
    if (m_body->write(bytes) != bytes.size())
        throw FileWriteError(TargetFileName(), m_body->errorString());
}

void TfrxDocumentExport::PageWritten()
{
    m_views.clear();
    ++m_pagesWritten;
}

void TfrxDocumentExport::CopyBody(QIODevice& out)
{
    // The body is flushed before rewinding so the reads see every page; it is then copied in 1 MiB
    // chunks.
    if (!m_body->flush() || !m_body->seek(0))
        throw FileWriteError(TargetFileName(), m_body->errorString());
    QByteArray chunk;
    while (!(chunk = m_body->read(1 << 20)).isEmpty()) {
        if (out.write(chunk) != chunk.size())
            throw FileWriteError(TargetFileName(), out.errorString());
    }
    // An empty read ends the loop both at the end and on a failure, so the error is checked
    // afterwards.
    if (m_body->error() != QFileDevice::NoError)
        throw FileWriteError(TargetFileName(), m_body->errorString());
}

std::unique_ptr<AtomicFile> TfrxDocumentExport::TakeTarget()
{
    std::unique_ptr<AtomicFile> file = std::move(m_file);
    // With no page written the target is dropped and none is returned.
    if (m_pagesWritten == 0)
        file.reset();
    return file;
}
