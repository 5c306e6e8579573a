/*
 * Runs a save dialog for an export filter and writes the answer back into it. The proposal is
 * FileName with DefaultExt appended, put in DefaultPath or the home folder when relative. On
 * acceptance FileName is the chosen path, and ExistingTarget depends on whether that path exists.
 */
#include "reportpack/preview/exporttargetdialog.h"

#include "reportpack/exports/exportfilter.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

bool askExportTarget(QWidget* parent, TfrxCustomExportFilter& filter)
{
    QString proposal = filter.FileName;
    // Example: "report" with DefaultExt ".pdf" becomes "report.pdf", while "Report.PDF" stays as
    // is because the check ignores case.
    if (!filter.DefaultExt.isEmpty() && !proposal.endsWith(filter.DefaultExt, Qt::CaseInsensitive))
        proposal += filter.DefaultExt;
    if (QFileInfo(proposal).isRelative()) {
        const QString folder = filter.DefaultPath.isEmpty() ? QDir::homePath() : filter.DefaultPath;
        proposal = QDir(folder).filePath(proposal);
    }
    QFileDialog dialog(parent, QStringLiteral("Сохранить как"));
    dialog.setObjectName(QStringLiteral("ExportSaveDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    const QString pattern = filter.DefaultExt.isEmpty() ? QStringLiteral("*") : QLatin1Char('*') + filter.DefaultExt;
    dialog.setNameFilters({QStringLiteral("%1 (%2)").arg(filter.GetDescription(), pattern),
        QStringLiteral("Все файлы (*)")});
    // mid(1) drops the leading dot that setDefaultSuffix does not want; with no DefaultExt no
    // suffix is added.
    dialog.setDefaultSuffix(filter.DefaultExt.mid(1));
    dialog.setDirectory(QFileInfo(proposal).absolutePath());
    dialog.selectFile(QFileInfo(proposal).fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    const QString chosen = dialog.selectedFiles().first();
    filter.FileName = chosen;
    // The dialog asked before replacing: an existing file is the user's
    // choice to overwrite.
    filter.ExistingTarget = QFileInfo::exists(chosen) ? ExistingFile::Replace : ExistingFile::KeepAndNumber;
    return true;
}
