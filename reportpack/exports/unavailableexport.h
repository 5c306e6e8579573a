#pragma once

#include "platform/larkspurerror.h"
#include "reportpack/exports/exportfilter.h"
#include "reportpack/exports/pagebreaksoption.h"

#include <stdexcept>

// An export format that this build cannot write yet. The message names the
// format: "Экспорт в формат «Файл RTF» в этой сборке пока недоступен".
class ExportNotAvailableError : public LarkspurError
{
public:
    explicit ExportNotAvailableError(const QString& description);
};

// A filter of the session's table whose format is not written yet. It has
// the class name, description and default extension of the real filter, so
// menus and file names come out right, and its Start() throws
// ExportNotAvailableError before anything is written. It keeps the options
// that the export run sets on the real filter.
class TfrxUnavailableExport final : public TfrxCustomExportFilter, public TfrxPageBreaksOption
{
public:
    TfrxUnavailableExport(const QString& className, const QString& description, const QString& defaultExt);

    QString ClassName() const override { return m_className; }
    QString GetDescription() const override { return m_description; }

    bool Start() override;
    void StartPage(const TfrxReportPage&, int) override {}
    void ExportObject(const PlacedView&) override {}
    void FinishPage(const TfrxReportPage&, int) override {}
    void Finish() override {}

private:
    QString m_className;
    QString m_description;
};
