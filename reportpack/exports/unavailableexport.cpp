/*
 * Stands in for a format that is not written yet, and fails every export run at its start.
 */
#include "reportpack/exports/unavailableexport.h"

ExportNotAvailableError::ExportNotAvailableError(const QString& description)
    : LarkspurError(QStringLiteral("Экспорт в формат «%1» в этой сборке пока недоступен").arg(description).toStdString())
{
}

TfrxUnavailableExport::TfrxUnavailableExport(const QString& className, const QString& description,
                                             const QString& defaultExt)
    : TfrxCustomExportFilter(defaultExt), m_className(className), m_description(description)
{
}

bool TfrxUnavailableExport::Start()
{
    // Throwing here ends the run before any page reaches the filter.
    throw ExportNotAvailableError(m_description);
}
