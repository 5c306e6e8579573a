#pragma once

#include "app/reportsession.h"

#include <QStringList>
#include <Qt>

#include <memory>
#include <vector>

class QWidget;
class TfrxCustomExportFilter;
class TfrxDesignerForm;
class TfrxPasswordPrompt;
class TfrxErrorReporter;
class TfrxPreviewForm;
class TfrxPreviewPages;
class TfrxReport;
enum class PreviewExportKind;

// The report session of the program: owns the report, its export filters and
// the designer or preview window for the whole run.
class TFRDataModule : public ReportSession
{
public:
    explicit TFRDataModule(bool aNeedCreateExports);
    ~TFRDataModule() override;

    bool needCreateExports() const { return m_needCreateExports; }

    void StartDesign(const QString& fileName) override;
    // Opens the preview (OpenPreview) and runs the event loop until it closes.
    bool StartPreview(const QString& fileName) override;
    bool ExportReport(const QString& fileName, const QString& folder, const QString& exportType) override;
    bool UpdateOldReport(const QString& fileName, const QString& folder) override;
    QString FailureReason() const override { return m_failureReason; }
    QStringList WrittenFiles() const override { return m_writtenFiles; }

    // The report's prepared pages from a file: a template is prepared over
    // its fake data sets, a prepared report is loaded, silently either way.
    // False, with the reason in FailureReason, for any other file or a
    // failed load or preparation.
    bool LoadPreparedPages(const QString& fileName);
    // The engine options of the windowless runs: errors collected, not
    // shown; pages beyond the report's MaxMemSize kept in the file cache.
    static void SetBatchEngineOptions(TfrxReport& aReport);

    // Builds fake data sets for the template aFileName into the report's
    // enabled data sets, loads the template and makes every fake field read
    // twenty zeros. False when the file is missing or no template.
    bool LoadFakeDS(const QString& aFileName);
    // Names the session after a file: the preview's caption, the report's
    // file name, and every filter proposes the file's folder. Nothing for an
    // empty name.
    void SetReportFileNameAndExportDefaulPath(const QString& aFileName);

    // The preview without its event loop: loads the prepared report (the
    // information report for an empty name), makes the window with the
    // session's hooks, restores its place and shows it. False, with the
    // reason in FailureReason and no window, when the report does not load.
    bool OpenPreview(const QString& aFileFP3);
    // The preview window once OpenPreview made it; none before.
    TfrxPreviewForm* previewForm() const { return HookedPreviewForm.get(); }

    // The designer without its event loop: builds fake data sets for the
    // template, loads it (asking for its password in a dialog) and shows
    // the designer window on it. False, with the reason in FailureReason
    // and no window, when the template does not load.
    bool OpenDesigner(const QString& aFileFR3);
    // The designer window once OpenDesigner made it; none before.
    TfrxDesignerForm* designerForm() const { return m_designerForm.get(); }
    // The designer's Preview: prepares the report on its fake data sets and
    // shows the prepared pages in a preview window of their own.
    void PreviewFromDesigner();

    // The preview's hooks: the Open and Save buttons, the key preview and
    // the close of the window.
    void fReportPreviewFormOnOpenB();
    void fReportPreviewFormOnSaveB();
    void fReportFormKeyDown(int& Key, Qt::KeyboardModifiers Shift);
    void fReportClosePreview(QWidget* Sender);
    // The application's help event: no help file is ever opened.
    static bool AppHelp(quint16 Command, qintptr Data, bool& CallHelp);

    // The report of the session.
    TfrxReport& report() { return *m_report; }
    // The sixteen export filters in the order of the session's table (the
    // positions are the batch export's types); empty when the session was
    // made without them.
    const std::vector<std::unique_ptr<TfrxCustomExportFilter>>& exportFilters() const { return frxExports; }

private:
    // Logs the failure and keeps its reason; returns false for the mode.
    bool fail(const QString& reason);

    bool previewExport(TfrxCustomExportFilter& filter, PreviewExportKind kind);
    bool previewMail(TfrxCustomExportFilter& filter);
    // The prepared pages the preview shows: the report's, or those of a file
    // opened in the window.
    TfrxPreviewPages& shownPages();

    bool m_needCreateExports;
    QString m_failureReason;
    QStringList m_writtenFiles;
    std::vector<std::unique_ptr<TfrxCustomExportFilter>> frxExports;
    std::unique_ptr<TfrxReport> m_report;
    // Pages of a file opened in the preview, loaded apart and swapped in
    // only once the load succeeded.
    std::unique_ptr<TfrxPreviewPages> m_openedPages;
    std::unique_ptr<TfrxErrorReporter> m_errorReporter;
    std::unique_ptr<TfrxPreviewForm> HookedPreviewForm;
    std::unique_ptr<TfrxPasswordPrompt> m_passwordPrompt;
    std::unique_ptr<TfrxDesignerForm> m_designerForm;
    // The preview opened from the designer, over pages of its own.
    std::unique_ptr<TfrxPreviewPages> m_designPreviewPages;
    std::unique_ptr<TfrxPreviewForm> m_designPreview;
};
