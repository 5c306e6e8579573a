/*
 * Adds four wizard classes, each under its class name and with a picture, to the designer's wizard
 * collection, and removes them again. Each Unregister call names the same class and string as its
 * Register call, so a renamed string must change in both places.
 */
#include "wizards/wizardregistration.h"

#include "reportpack/designer/wizardcollection.h"
#include "wizards/createtablewizard.h"
#include "wizards/excelimportwizard.h"
#include "wizards/reportcountrywizard.h"
#include "wizards/rtfimportwizard.h"
#include "wizards/wizardicons.h"

void RegisterLarkspurWizards()
{
    // Each call passes true as the third argument; the calls run in the order written.
    frxWizards().Register(frxWizardClass<TfrxExcelImportWizard>("TfrxExcelImportWizard"), excelImportIcon(), true);
    frxWizards().Register(frxWizardClass<TfrxRTFImportWizard>("TfrxRTFImportWizard"), wordDocumentIcon(), true);
    frxWizards().Register(frxWizardClass<TfrxCreateTableWizard>("TfrxCreateTableWizard"), createTableIcon(), true);
    frxWizards().Register(frxWizardClass<TlrkReportCountryWizard>("TlrkReportCountryWizard"), countryWizardIcon(), true);
}

void UnregisterLarkspurWizards()
{
    // Removal follows the same order as registration.
    frxWizards().Unregister(frxWizardClass<TfrxExcelImportWizard>("TfrxExcelImportWizard"));
    frxWizards().Unregister(frxWizardClass<TfrxRTFImportWizard>("TfrxRTFImportWizard"));
    frxWizards().Unregister(frxWizardClass<TfrxCreateTableWizard>("TfrxCreateTableWizard"));
    frxWizards().Unregister(frxWizardClass<TlrkReportCountryWizard>("TlrkReportCountryWizard"));
}
