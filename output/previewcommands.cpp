/*
 * Runs the preview's export and mail commands through RunPreviewExport. Each command changes a few
 * filter settings for one call, and a FilterSettingsGuard made first puts ShowDialog,
 * OpenAfterExport, SlaveExport and ExistingTarget back when the command returns or throws. The
 * export button and the mail command both name their file with temporaryExportFileName in a given
 * folder and set ExistingTarget to KeepAndNumber. The mail command then reads the recipient,
 * subject and body from report variables and passes the first written file to SendMail.
 */
#include "output/previewcommands.h"

#include "diagnostics/smartlog.h"
#include "output/filenames.h"
#include "output/reportvariables.h"
#include "output/sendmail.h"
#include "reportfile/report.h"
#include "reportpack/exports/exportfilter.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// Filter settings a command changes for one call, put back on every path.
class FilterSettingsGuard
{
public:
    // The four settings are copied here, so the guard must be made before the command changes any
    // of them.
    explicit FilterSettingsGuard(TfrxCustomExportFilter& filter)
        : m_filter(filter), m_showDialog(filter.ShowDialog), m_openAfterExport(filter.OpenAfterExport),
          m_slaveExport(filter.SlaveExport), m_existingTarget(filter.ExistingTarget)
    {
    }
    ~FilterSettingsGuard()
    {
        m_filter.ShowDialog = m_showDialog;
        m_filter.OpenAfterExport = m_openAfterExport;
        m_filter.SlaveExport = m_slaveExport;
        m_filter.ExistingTarget = m_existingTarget;
    }
    FilterSettingsGuard(const FilterSettingsGuard&) = delete;
    FilterSettingsGuard& operator=(const FilterSettingsGuard&) = delete;

private:
    TfrxCustomExportFilter& m_filter;
    bool m_showDialog;
    bool m_openAfterExport;
    bool m_slaveExport;
    ExistingFile m_existingTarget;
};

} // namespace

QString temporaryExportFileName(const QString& folder, const QString& reportFileName, const QString& defaultExt)
{
    // completeBaseName drops only the last extension, so "sales.q1.fr3" gives "sales.q1"; an empty
    // base falls back to the name GetReportName gives an empty name.
    QString base = QFileInfo(reportFileName).completeBaseName();
    if (base.isEmpty())
        base = GetReportName(QString());
    QString directory = folder;
    // Folder "/tmp" and "/tmp/" both become "/tmp/", so base "sales" gives "/tmp/sales" followed
    // by the extension.
    if (!directory.endsWith(QLatin1Char('/')) && !directory.endsWith(QDir::separator()))
        directory += QLatin1Char('/');
    // GetUniqueCopyFileName numbers the name while a file of that name exists, or falls back to
    // the temporary folder for a name that is too long.
    return GetUniqueCopyFileName(directory + base + defaultExt);
}

PreviewExportResult ExportFromMenu(TfrxReport& report, TfrxPreviewPages& pages, TfrxCustomExportFilter& filter,
    const PreviewExportContext& context)
{
    const FilterSettingsGuard guard(filter);
    // The filter's dialogs are forced on for this call only; the guard restores the filter's own
    // ShowDialog.
    filter.ShowDialog = true;
    return RunPreviewExport(report, pages, filter, context);
}

PreviewExportResult QuickExport(TfrxReport& report, TfrxPreviewPages& pages, TfrxCustomExportFilter& filter,
    const PreviewExportContext& context, const QString& temporaryFolder)
{
    const FilterSettingsGuard guard(filter);
    filter.ShowDialog = false;
    // The filter's dialog is off, so nobody is asked about replacing a file; KeepAndNumber keeps
    // an existing file at the proposed name.
    filter.ExistingTarget = ExistingFile::KeepAndNumber;
    filter.FileName = temporaryExportFileName(temporaryFolder, report.FileName(), filter.DefaultExt);
    return RunPreviewExport(report, pages, filter, context);
}

QString mailAttachmentFolder()
{
    // Private (mode 0700) and of an unpredictable name, so nobody else can
    // read or swap an attachment before the mail program does.
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/larkspur-mail-XXXXXX"));
    // The static folder is made on the first call only. An empty string means it could not be
    // made, and MailReport treats that as a failure.
    return folder.isValid() ? folder.path() + QLatin1Char('/') : QString();
}

PreviewExportResult MailReport(TfrxReport& report, TfrxPreviewPages& pages, TfrxCustomExportFilter& filter,
    const PreviewExportContext& context, const QString& attachmentFolder)
{
    auto tracker = siSession().DebugTrackMethod();
    // Without a folder no name can be proposed, so the command reports the error before it changes
    // any filter setting.
    if (attachmentFolder.isEmpty()) {
        report.ClearErrors();
        report.AddError(QStringLiteral("Не удалось создать временную папку для вложения"));
        report.ShowErrors();
        return PreviewExportResult::Failed;
    }
    const FilterSettingsGuard guard(filter);
    filter.SlaveExport = true;
    // The file goes to the mail program rather than to the desktop.
    filter.OpenAfterExport = false;
    filter.ExistingTarget = ExistingFile::KeepAndNumber;
    filter.FileName = temporaryExportFileName(attachmentFolder, report.FileName(), filter.DefaultExt);
    // The name is fixed: only the filter's own options are asked.
    PreviewExportContext mailContext = context;
    mailContext.askTarget = nullptr;
    const PreviewExportResult result = RunPreviewExport(report, pages, filter, mailContext);
    // Cancelled, Stopped and Failed runs return here, and no mail is sent.
    if (result != PreviewExportResult::Exported)
        return result;
    const QStringList written = filter.WrittenFiles();
    // With no written file, SendMail gets an empty attachment name.
    const QString attachment = written.isEmpty() ? QString() : written.first();
    const QString body = GetVariableValue(report.Variables, QStringLiteral("VeltraMailBody"));
    const QString subject = GetVariableValue(report.Variables, QStringLiteral("VeltraMailSubject"));
    const QString recipient = GetVariableValue(report.Variables, QStringLiteral("VeltraMailTo"));
    // The attachment stays in its private folder until the program ends:
    // the mail program may read it long after the hand-off has returned.
    SendMail(QLatin1Char(' ') + recipient, subject, body, true, attachment);
    return result;
}
