#pragma once

#include "reportpack/designer/wizardcollection.h"

// Inserts a grid of framed, empty text objects on the designer's current
// report page and hands it to the designer's paste, so that the user places
// it like any pasted group.
class TfrxCreateTableWizard : public TfrxCustomWizard
{
public:
    using TfrxCustomWizard::TfrxCustomWizard;
    static QString GetDescription();
    // True in every case: the designer then marks the report as changed.
    bool Execute() override;
};
