#pragma once

#include "reportpack/designer/wizardcollection.h"

#include <QPixmap>

// Imports the layout of workbook sheets as new report pages: every cell
// that shows text, is framed or filled becomes a text view where the cell
// is. The pages appear after the report's others; the designer shows the
// last one.
class TfrxExcelImportWizard : public TfrxCustomWizard
{
public:
    using TfrxCustomWizard::TfrxCustomWizard;
    static QString GetDescription();
    // True in every case, also when the user cancelled: the designer then
    // marks the report as changed.
    bool Execute() override;
};

// FR_EXCEL_BMP: a green sheet with a grid and a white X, 16 x 16.
QPixmap excelImportIcon();
