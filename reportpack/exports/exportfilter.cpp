/*
 * Implements the file side of the filter base: resolving the target name against the default
 * folder, keeping the page list and written-file list of a run, and creating the atomic files
 * filters write.
 */
#include "reportpack/exports/exportfilter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TfrxCustomExportFilter::TfrxCustomExportFilter(const QString& defaultExt) : DefaultExt(defaultExt) {}

TfrxCustomExportFilter::~TfrxCustomExportFilter() = default;

QString TfrxCustomExportFilter::TargetFileName() const
{
    // A name with a folder of its own, "out/a.pdf", differs from its fileName() and stays as
    // given; "a.pdf" with DefaultPath "C:/r/" becomes "C:/r/a.pdf".
    if (FileName.isEmpty() || DefaultPath.isEmpty() || QFileInfo(FileName).fileName() != FileName)
        return FileName;
    return QDir(DefaultPath).filePath(FileName);
}

void TfrxCustomExportFilter::SetExportedPages(const QList<int>& pages)
{
    m_exportedPages = pages;
    m_writtenFiles.clear();
}

std::unique_ptr<AtomicFile> TfrxCustomExportFilter::CreateTargetFile(const QString& fileName) const
{
    return std::make_unique<AtomicFile>(fileName, ExistingTarget);
}

void TfrxCustomExportFilter::DiscardWrittenFiles()
{
    // Under Replace each written file took an older one's place, so removing it would only lose
    // data.
    if (ExistingTarget == ExistingFile::KeepAndNumber) {
        for (const QString& file : std::as_const(m_writtenFiles))
            QFile::remove(file);
    }
    m_writtenFiles.clear();
}
