#include "reportpack/exports/exportfilter.h"

#include <QDir>
#include <QFileInfo>

TfrxCustomExportFilter::TfrxCustomExportFilter(const QString& defaultExt) : DefaultExt(defaultExt) {}

TfrxCustomExportFilter::~TfrxCustomExportFilter() = default;

QString TfrxCustomExportFilter::TargetFileName() const
{
    if (FileName.isEmpty() || DefaultPath.isEmpty() || QFileInfo(FileName).fileName() != FileName)
        return FileName;
    return QDir(DefaultPath).filePath(FileName);
}
