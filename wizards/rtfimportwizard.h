#pragma once

#include "reportpack/designer/wizardcollection.h"

#include <QPixmap>

// Imports a report form from a word-processor document: the designer lets
// go of its pages, the import dialog adds pages to the report, and the
// designer shows the last one afterwards.
class TfrxRTFImportWizard : public TfrxCustomWizard
{
public:
    using TfrxCustomWizard::TfrxCustomWizard;
    static QString GetDescription();
    // True in every case, also when the user cancelled: the designer then
    // marks the report as changed.
    bool Execute() override;
};

// FR_WORD_BMP: a page of text with a blue "W" band, 16 x 16.
QPixmap wordDocumentIcon();
