// The preview half of the report session: the window over the prepared
// pages, with the session's Open and Save, keys, exports and mail.

#include "app/frdatamodule.h"

#include "app/guisupport.h"
#include "app/infodatamodule.h"
#include "diagnostics/smartlog.h"
#include "output/previewcommands.h"
#include "platform/regularfile.h"
#include "reportfile/previewpages.h"
#include "reportfile/report.h"
#include "reportpack/exports/exportfilter.h"
#include "reportpack/exports/unavailableexport.h"
#include "reportpack/preview/exportprogress.h"
#include "reportpack/preview/exporttargetdialog.h"
#include "reportpack/preview/formposition.h"
#include "reportpack/preview/messageboxreporter.h"
#include "reportpack/preview/previewform.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>
#include <QToolButton>

namespace {

// The name filter shown by both the Open and the Save dialog.
const QString kPreparedReportFilter = QStringLiteral("Готовый отчет (*.fp3)");

// The settings store of the report's IniFile "\Software\Larkspur".
QSettings sessionSettings()
{
    // Shared by OpenPreview, which restores the window's place, and fReportClosePreview, which
    // stores it, so the place carries over between runs.
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Larkspur"));
}

// Loads a prepared report into pages, keeping the pages in the file until
// they are shown, so that a report of any length opens at once. Returns the
// reason of a failure, or an empty string.
QString loadPreparedReport(TfrxPreviewPages& pages, const QString& fileName)
{
    // The file is handed to the pages along with its ownership, so it stays open after this
    // returns and closes when those pages are cleared or destroyed.
    auto file = std::make_unique<QFile>(fileName);
    // An empty reason means the file opened; any other reason returns before the pages are
    // touched.
    if (const QString reason = openRegularFileForReading(*file); !reason.isEmpty())
        return QStringLiteral("Не удалось открыть «%1»: %2").arg(fileName, reason);
    try {
        // An exception thrown during the load is turned into a returned reason, so callers only
        // check for an empty string.
        pages.LoadFromStream(std::move(file), true);
    } catch (const std::exception& error) {
        return QStringLiteral("Не удалось загрузить отчёт «%1»: %2").arg(fileName, QString::fromUtf8(error.what()));
    }
    return QString();
}

// The Open and Save dialogs of prepared reports, in the folder of the
// report's file.
void setUpPreparedReportDialog(QFileDialog& dialog, const char* objectName, QFileDialog::AcceptMode mode,
    const QString& reportFileName)
{
    dialog.setObjectName(QLatin1String(objectName));
    dialog.setAcceptMode(mode);
    // Open accepts only an existing file; Save accepts any name.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilter(kPreparedReportFilter);
    // A name typed without an extension gets ".fp3" added.
    dialog.setDefaultSuffix(QStringLiteral("fp3"));
    // With no report file yet, the dialog keeps its own starting folder.
    if (!reportFileName.isEmpty())
        dialog.setDirectory(QFileInfo(reportFileName).absolutePath());
}

// An export from the window: the page shown, progress with a cancel button.
PreviewExportContext exportContext(TfrxPreviewForm* form, RunProgress& progress)
{
    PreviewExportContext context;
    // PageNo counts from one and the context counts from zero, so page 3 on screen becomes index
    // 2.
    context.shownPage = form->Preview()->PageNo() - 1;
    context.control = progress.exportControl();
    return context;
}

} // namespace

bool TFRDataModule::AppHelp(quint16, qintptr, bool& CallHelp)
{
    // The event counts as handled and no help is called.
    CallHelp = false;
    return true;
}

TfrxPreviewPages& TFRDataModule::shownPages()
{
    // Once a file has been opened through the Open button, its pages replace the report's own for
    // saving, exporting and mail.
    return m_openedPages ? *m_openedPages : report().PreviewPages();
}

bool TFRDataModule::OpenPreview(const QString& aFileFP3)
{
    auto tracker = siSession().DebugTrackMethod(this);
    siSession().LogString(QStringLiteral("FileName"), aFileFP3);
    // Cleared so that a reason left from an earlier call is not reported for this one.
    m_failureReason.clear();
    TfrxReport& aReport = report();
    QString fileName = aFileFP3;
    if (!fileName.isEmpty()) {
        // Loads straight into the report's own pages: nothing is shown yet, so there is no earlier
        // report to protect.
        if (const QString reason = loadPreparedReport(aReport.PreviewPages(), fileName); !reason.isEmpty()) {
            // The user started us on this file: say why nothing opens.
            if (hasVisibleScreen())
                QMessageBox::critical(nullptr, QStringLiteral("Ошибка"), reason);
            return fail(reason);
        }
    } else {
        // Its result is not checked.
        CreateInfoReport(aReport);
        const QFileInfo program(QCoreApplication::applicationFilePath());
        // For a program at /opt/app/larkspur, the name becomes /opt/app/larkspur.fp3, so Save
        // proposes that folder and name.
        fileName = program.absolutePath() + QLatin1Char('/') + program.completeBaseName() + QStringLiteral(".fp3");
    }
    // Done before the window and its dialogs are built.
    installRussianTranslations();

    HookedPreviewForm = std::make_unique<TfrxPreviewForm>();
    TfrxPreviewForm* form = HookedPreviewForm.get();
    // Errors of the report appear as message boxes over the form; the session owns the reporter,
    // which lives as long as the report refers to it.
    m_errorReporter = std::make_unique<MessageBoxErrorReporter>(form);
    aReport.SetErrorReporter(m_errorReporter.get());
    aReport.Preview = nullptr;
    form->setReport(&aReport);
    // The form receives plain pointers, while frxExports keeps ownership; the list is empty when
    // the session has no export filters.
    std::vector<TfrxCustomExportFilter*> filters;
    for (const auto& filter : frxExports)
        filters.push_back(filter.get());
    form->setExportFilters(filters);
    form->OnExport = [this](TfrxCustomExportFilter& filter, PreviewExportKind kind) { return previewExport(filter, kind); };
    form->OnMail = [this](TfrxCustomExportFilter& filter) { return previewMail(filter); };
    form->OnClosePreview = [this](QWidget* sender) { fReportClosePreview(sender); };
    if (QToolButton* open = GetToolPreviewButton(form, QStringLiteral("OpenB"))) {
        // The button's stock click handlers are removed and the session's dialog is connected
        // instead; with the form as context, Qt drops the lambda when the form is destroyed.
        open->disconnect(SIGNAL(clicked(bool)));
        QObject::connect(open, &QToolButton::clicked, form, [this] { fReportPreviewFormOnOpenB(); });
    }
    if (QToolButton* save = GetToolPreviewButton(form, QStringLiteral("SaveB"))) {
        save->disconnect(SIGNAL(clicked(bool)));
        QObject::connect(save, &QToolButton::clicked, form, [this] { fReportPreviewFormOnSaveB(); });
    }
    form->OnKeyDown = [this](int& key, Qt::KeyboardModifiers shift) { fReportFormKeyDown(key, shift); };
    // Done before Init and show, so the caption and the filters' default folder are set before the
    // window first appears.
    SetReportFileNameAndExportDefaulPath(fileName);
    form->Init();
    const QSettings settings = sessionSettings();
    // A maximized state is applied only when a stored place was restored; otherwise the window
    // opens at its default size.
    const bool placed = restoreFormPosition(settings, *form);
    if (placed && form->isMaximized())
        form->showMaximized();
    else
        form->show();
    siSession().LogResult(true);
    return true;
}

bool TFRDataModule::StartPreview(const QString& fileName)
{
    if (!OpenPreview(fileName))
        return false;
    // Blocks until the application's event loop quits; its exit code is discarded and true is
    // returned.
    QApplication::exec();
    return true;
}

void TFRDataModule::fReportPreviewFormOnOpenB()
{
    auto tracker = siSession().DebugTrackMethod(this);
    TfrxPreviewForm* form = HookedPreviewForm.get();
    QFileDialog dialog(form, QStringLiteral("Открыть"));
    setUpPreparedReportDialog(dialog, "OpenDialog", QFileDialog::AcceptOpen, report().FileName());
    // Cancelling, or accepting with no file selected, leaves the shown report unchanged.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString fileName = dialog.selectedFiles().first();
    siSession().LogString(QStringLiteral("FileName"), fileName);
    // A damaged file must not take the shown report with it: it loads into
    // pages of its own, which replace the shown ones only once they loaded.
    auto pages = std::make_unique<TfrxPreviewPages>(&report());
    if (const QString reason = loadPreparedReport(*pages, fileName); !reason.isEmpty()) {
        siSession().LogString(QStringLiteral("Failure"), reason);
        // The message reports the failure, and the earlier pages stay on screen.
        QMessageBox::critical(form, QStringLiteral("Ошибка"), reason);
        return;
    }
    // The form switches to the new pages before the old ones are freed, so it never points at
    // freed pages.
    form->setPreviewPages(pages.get());
    // The pages shown before go, with the file they kept open.
    if (!m_openedPages)
        report().PreviewPages().Clear();
    m_openedPages = std::move(pages);
    // Later Open and Save dialogs then start in this file's folder.
    SetReportFileNameAndExportDefaulPath(fileName);
}

void TFRDataModule::fReportPreviewFormOnSaveB()
{
    auto tracker = siSession().DebugTrackMethod(this);
    TfrxPreviewForm* form = HookedPreviewForm.get();
    QFileDialog dialog(form, QStringLiteral("Сохранить как"));
    setUpPreparedReportDialog(dialog, "SaveDialog", QFileDialog::AcceptSave, report().FileName());
    if (!report().FileName().isEmpty())
        dialog.selectFile(QFileInfo(report().FileName()).fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString fileName = dialog.selectedFiles().first();
    siSession().LogString(QStringLiteral("FileName"), fileName);
    try {
        // Saves whichever pages are on screen, including those of a file opened in the window.
        shownPages().SaveToFile(fileName);
    } catch (const std::exception& error) {
        // The error is logged and shown; the report on screen stays as it was.
        siSession().LogException(error);
        QMessageBox::critical(form, QStringLiteral("Ошибка"), QString::fromUtf8(error.what()));
    }
}

void TFRDataModule::fReportFormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    TfrxPreviewForm* form = HookedPreviewForm.get();
    if (!form)
        return;
    // Clicking the toolbar button by its object name makes a shortcut follow the same path as a
    // mouse click, including the session's hooks; a missing button is ignored.
    const auto clickButton = [form](const char* name) {
        if (QToolButton* button = GetToolPreviewButton(form, QLatin1String(name)))
            button->click();
    };
    // Every Ctrl combination returns from this branch, so Ctrl+Escape does not cancel; Ctrl+O and
    // Ctrl+S call the session's dialogs directly.
    if (Shift & Qt::ControlModifier) {
        switch (Key) {
        case Qt::Key_E:
            clickButton("ExportB");
            break;
        case Qt::Key_M:
            clickButton("EmailB");
            break;
        case Qt::Key_O:
            fReportPreviewFormOnOpenB();
            break;
        case Qt::Key_S:
            fReportPreviewFormOnSaveB();
            break;
        default:
            break;
        }
        return;
    }
    // Key is taken by reference but is never changed here.
    switch (Key) {
    case Qt::Key_Escape:
        form->CancelBClick();
        break;
    case Qt::Key_F1:
        form->ShowHelp();
        break;
    case Qt::Key_F11:
        form->SwitchToFullScreen();
        break;
    default:
        break;
    }
}

void TFRDataModule::fReportClosePreview(QWidget* Sender)
{
    // Only a top-level window stores its place; a null sender or a child widget is ignored.
    if (!Sender || !Sender->isWindow())
        return;
    QSettings settings = sessionSettings();
    saveFormPosition(settings, *Sender);
}

bool TFRDataModule::previewExport(TfrxCustomExportFilter& filter, PreviewExportKind kind)
{
    auto tracker = siSession().DebugTrackMethod(this);
    TfrxPreviewForm* form = HookedPreviewForm.get();
    // The progress window is titled after the filter's description, and exportContext adds the
    // shown page and the cancel control.
    RunProgress progress(form, QStringLiteral("Экспорт: %1").arg(filter.GetDescription()));
    PreviewExportContext context = exportContext(form, progress);
    // A format this build cannot write says so at once, before any dialog.
    context.askTarget = [form](TfrxCustomExportFilter& target) {
        // An unavailable filter skips the target dialog and the run continues; for any other
        // filter, askExportTarget's answer decides.
        return dynamic_cast<TfrxUnavailableExport*>(&target) || askExportTarget(form, target);
    };
    // Stays Failed if kind matches none of the cases.
    PreviewExportResult result = PreviewExportResult::Failed;
    switch (kind) {
    case PreviewExportKind::Menu:
        result = ExportFromMenu(report(), shownPages(), filter, context);
        break;
    case PreviewExportKind::Quick:
        // The quick export also receives the engine's temporary folder.
        result = QuickExport(report(), shownPages(), filter, context, report().EngineOptions.TempDir);
        break;
    case PreviewExportKind::Pdf:
        result = RunPreviewExport(report(), shownPages(), filter, context);
        break;
    }
    // Only a stopped export gets a message here; a failure returns false without one.
    if (result == PreviewExportResult::Stopped)
        QMessageBox::information(form, QStringLiteral("Экспорт"),
            QStringLiteral("Экспорт остановлен, файл не сохранён."));
    return result == PreviewExportResult::Exported;
}

bool TFRDataModule::previewMail(TfrxCustomExportFilter& filter)
{
    auto tracker = siSession().DebugTrackMethod(this);
    TfrxPreviewForm* form = HookedPreviewForm.get();
    RunProgress progress(form, QStringLiteral("Экспорт: %1").arg(filter.GetDescription()));
    // No askTarget is set here, unlike in previewExport.
    const PreviewExportResult result = MailReport(report(), shownPages(), filter, exportContext(form, progress));
    if (result == PreviewExportResult::Stopped)
        QMessageBox::information(form, QStringLiteral("Экспорт"),
            QStringLiteral("Экспорт остановлен, письмо не отправлено."));
    return result == PreviewExportResult::Exported;
}
