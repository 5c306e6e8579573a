#pragma once

#include "app/reportsession.h"

#include <memory>
#include <vector>

class TfrxCustomExportFilter;
class TfrxReport;

// The report session of the program: owns the report, its export filters and
// the designer or preview window for the whole run.
class TFRDataModule : public ReportSession
{
public:
    explicit TFRDataModule(bool aNeedCreateExports);
    ~TFRDataModule() override;

    bool needCreateExports() const { return m_needCreateExports; }

    void StartDesign(const QString& fileName) override;
    void StartPreview(const QString& fileName) override;
    bool ExportReport(const QString& fileName, const QString& folder, const QString& exportType) override;
    bool UpdateOldReport(const QString& fileName, const QString& folder) override;
    QString FailureReason() const override { return m_failureReason; }

    // Builds fake data sets for the template aFileName into the report's
    // enabled data sets, loads the template and makes every fake field read
    // twenty zeros. False when the file is missing or no template.
    bool LoadFakeDS(const QString& aFileName);
    // Names the session after a file: the report's file name, and every
    // filter proposes the file's folder. Nothing for an empty name.
    void SetReportFileNameAndExportDefaulPath(const QString& aFileName);

    // The report of the session.
    TfrxReport& report() { return *m_report; }
    // The sixteen export filters in the order of the session's table (the
    // positions are the batch export's types); empty when the session was
    // made without them.
    const std::vector<std::unique_ptr<TfrxCustomExportFilter>>& exportFilters() const { return frxExports; }

private:
    // Logs the failure and keeps its reason; returns false for the mode.
    bool fail(const QString& reason);

    bool m_needCreateExports;
    QString m_failureReason;
    std::vector<std::unique_ptr<TfrxCustomExportFilter>> frxExports;
    std::unique_ptr<TfrxReport> m_report;
};
