/*
 * Wizard entry that opens the country dialog over the designer, gives it the current report and
 * returns whether the dialog closed with OK.
 */
#include "wizards/reportcountrywizard.h"

#include "reportpack/designer/designerform.h"
#include "wizards/reportcountrydialog.h"

QString TlrkReportCountryWizard::GetDescription()
{
    return QStringLiteral("Принадлежность отчета к странам");
}

bool TlrkReportCountryWizard::Execute()
{
    TReportCountryWizard dialog(Designer());
    dialog.FReport = Report();
    return dialog.exec() == QDialog::Accepted;
}
