#pragma once

#include "reportpack/designer/wizardcollection.h"

// Records in the report for which countries it is meant (the report
// variable VeltraCountry in the category " Veltra").
class TlrkReportCountryWizard : public TfrxCustomWizard
{
public:
    using TfrxCustomWizard::TfrxCustomWizard;
    static QString GetDescription();
    // True exactly when the dialog closed with OK.
    bool Execute() override;
};
