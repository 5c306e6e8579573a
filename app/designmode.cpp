// The design half of the report session: the designer window over the
// template with its fake data sets, its wizards and its preview.

#include "app/frdatamodule.h"

#include "app/guisupport.h"
#include "diagnostics/smartlog.h"
#include "reportfile/previewpages.h"
#include "reportfile/report.h"
#include "reportfile/reporthost.h"
#include "reportfile/reportpage.h"
#include "reportpack/designer/designerform.h"
#include "reportpack/engine/reportengine.h"
#include "reportpack/preview/aboutbox.h"
#include "reportpack/preview/messageboxreporter.h"
#include "reportpack/preview/previewform.h"
#include "reportpack/render/qttextmeasurer.h"
#include "wizards/wizardregistration.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace {

// The password of a protected template, asked in a dialog.
class PasswordDialogPrompt : public TfrxPasswordPrompt
{
public:
    // Returns no value when the dialog is cancelled or closed, and otherwise the text typed, which
    // may be empty. The dialog is modal over whichever window is active, or has no parent when
    // none is.
    std::optional<QString> AskPassword() override
    {
        QInputDialog dialog(QApplication::activeWindow());
        dialog.setObjectName(QStringLiteral("PasswordDialog"));
        dialog.setWindowTitle(QStringLiteral("Пароль"));
        dialog.setLabelText(QStringLiteral("Введите пароль:"));
        dialog.setTextEchoMode(QLineEdit::Password);
        dialog.setOkButtonText(QStringLiteral("ОК"));
        dialog.setCancelButtonText(QStringLiteral("Отмена"));
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.textValue();
    }
};

} // namespace

// Opens the template in the designer window and leaves the window shown; running the event loop is
// up to the caller. The password prompt and an error reporter are set on the report before the
// template loads, because loading may need both. When the load fails, no form is made, the reason
// stays in m_failureReason and the method returns false.
bool TFRDataModule::OpenDesigner(const QString& aFileFR3)
{
    auto tracker = siSession().DebugTrackMethod(this);
    siSession().LogString(QStringLiteral("FileName"), aFileFR3);
    m_failureReason.clear();
    RegisterLarkspurWizards();
    installRussianTranslations();
    TfrxReport& aReport = report();
    m_passwordPrompt = std::make_unique<PasswordDialogPrompt>();
    aReport.SetPasswordPrompt(m_passwordPrompt.get());
    // Load messages show once, in a message box, where someone sees it.
    m_errorReporter = hasVisibleScreen() ? std::make_unique<MessageBoxErrorReporter>() : nullptr;
    aReport.SetErrorReporter(m_errorReporter.get());
    if (!LoadFakeDS(aFileFR3))
        return fail(QStringLiteral("Не удалось загрузить шаблон «%1»").arg(aFileFR3));
    aReport.SetFileName(aFileFR3);

    m_designerForm = std::make_unique<TfrxDesignerForm>(&aReport);
    TfrxDesignerForm* form = m_designerForm.get();
    // Once the form exists, the reporter is made again with the form as its parent, so later
    // message boxes show over the designer.
    m_errorReporter = hasVisibleScreen() ? std::make_unique<MessageBoxErrorReporter>(form) : nullptr;
    aReport.SetErrorReporter(m_errorReporter.get());
    form->OnPreview = [this] { PreviewFromDesigner(); };
    form->OnAbout = [form] { createAboutBox(form)->exec(); };
    // A template opened from inside the designer also goes through LoadFakeDS, so it gets its fake
    // data sets just as the first one did.
    form->OnLoadReport = [this](const QString& fileName) { return LoadFakeDS(fileName); };
    // The first report page shows; the script and data tabs are a click away.
    const std::vector<TfrxPage*> pages = aReport.Pages();
    // This stays 0 when no page is a report page; with pages [dialog, report, report] it becomes
    // 1.
    int first = 0;
    for (size_t i = 0; i < pages.size(); ++i) {
        if (dynamic_cast<TfrxReportPage*>(pages[i])) {
            first = static_cast<int>(i);
            break;
        }
    }
    form->ReloadPages(first);
    form->SetModified(false);
    form->show();
    siSession().LogResult(true);
    return true;
}

// Runs the application's event loop until the application quits. When the designer could not open,
// it returns at once and the reason stays in m_failureReason.
void TFRDataModule::StartDesign(const QString& fileName)
{
    if (!OpenDesigner(fileName))
        return;
    QApplication::exec();
}

// Prepares the template into new pages and shows them in a preview window of its own. When
// preparing fails, any earlier preview stays as it was, and the reason goes to the log and, when
// there is a visible screen, to a message box.
void TFRDataModule::PreviewFromDesigner()
{
    auto tracker = siSession().DebugTrackMethod(this);
    TfrxReport& aReport = report();
    auto pages = std::make_unique<TfrxPreviewPages>(&aReport);
    const QtTextMeasurer measurer;
    EngineServices services;
    services.measurer = &measurer;
    // The error list must hold only this run's messages, because those messages become the reason
    // when preparing fails.
    aReport.ClearErrors();
    bool prepared = false;
    QString reason;
    try {
        prepared = PrepareReport(aReport, *pages, services);
    } catch (const std::exception& error) {
        reason = QString::fromUtf8(error.what());
    }
    if (!prepared) {
        // The exception text comes first; failing that, the report's messages joined by line
        // breaks; failing that, a message that no page came out.
        if (reason.isEmpty())
            reason = aReport.Errors().isEmpty() ? QStringLiteral("отчёт не содержит ни одной страницы")
                                                : aReport.Errors().join(QLatin1Char('\n'));
        siSession().LogString(QStringLiteral("Failure"), reason);
        if (hasVisibleScreen())
            QMessageBox::critical(m_designerForm.get(), QStringLiteral("Ошибка"),
                QStringLiteral("Не удалось построить отчёт: %1").arg(reason));
        return;
    }
    // The window goes before the pages it shows.
    m_designPreview.reset();
    // Moving the new pages in destroys the previous ones, which the previous window, reset just
    // above, still showed.
    m_designPreviewPages = std::move(pages);
    m_designPreview = std::make_unique<TfrxPreviewForm>();
    m_designPreview->setReport(&aReport);
    m_designPreview->setPreviewPages(m_designPreviewPages.get());
    m_designPreview->setWindowTitle(QStringLiteral("Предварительный просмотр - %1").arg(aReport.FileName()));
    m_designPreview->Init();
    m_designPreview->show();
}
