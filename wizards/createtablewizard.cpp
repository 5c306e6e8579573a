/*
 * Builds the table wizard's grid. Once the dialog is accepted, it reads the counts and the
 * centimetre sizes, converts them to report units and makes one framed memo per cell, starting at
 * the page origin. Insert, cut and paste then run inside one undo macro.
 */
#include "wizards/createtablewizard.h"

#include "reportfile/memoview.h"
#include "reportfile/report.h"
#include "reportfile/reportpage.h"
#include "reportpack/designer/designerform.h"
#include "reportpack/designer/objectclipboard.h"
#include "wizards/createtabledialog.h"

#include <QApplication>
#include <QLineEdit>
#include <QSpinBox>
#include <QUndoStack>

namespace {

// One centimetre in report units.
constexpr double kReportUnitsPerCentimetre = 37.7953;

} // namespace

QString TfrxCreateTableWizard::GetDescription()
{
    return QStringLiteral("Вставка таблицы");
}

bool TfrxCreateTableWizard::Execute()
{
    TlrkCreateTableDialog dialog;
    dialog.setWindowTitle(GetDescription());
    if (dialog.exec() != QDialog::Accepted)
        return true;
    TfrxDesignerForm* designer = Designer();
    TfrxReportPage* page = nullptr;
    for (TfrxComponent* object : designer->Objects()) {
        if ((page = dynamic_cast<TfrxReportPage*>(object)))
            break;
    }
    // On a dialog page there is no report page to take the table.
    if (!page || designer->Page() != page)
        return true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int rows = dialog.sedRows->value();
    const int columns = dialog.sedColumns->value();
    // When an edit's text is no number, its own default is used. For example, a width of 2.5 cm
    // becomes 2.5 × 37.7953 ≈ 94.49 units.
    const double height = TlrkCreateTableDialog::editValue(dialog.edHeight, 0.5) * kReportUnitsPerCentimetre;
    const double width = TlrkCreateTableDialog::editValue(dialog.edWidth, 2.5) * kReportUnitsPerCentimetre;
    const double horizontalGap = TlrkCreateTableDialog::editValue(dialog.edHorIndent, 0) * kReportUnitsPerCentimetre;
    const double verticalGap = TlrkCreateTableDialog::editValue(dialog.edVerIndent, 0) * kReportUnitsPerCentimetre;

    designer->SetSelectedObjects({});
    FreeNames names(*Report());
    std::vector<std::unique_ptr<TfrxComponent>> cells;
    cells.reserve(static_cast<size_t>(rows * columns));
    double top = 0;
    // Row by row, left to right: the names number the cells in reading order.
    for (int row = 0; row < rows; ++row) {
        double left = 0;
        for (int column = 0; column < columns; ++column) {
            auto memo = std::make_unique<TfrxMemoView>();
            memo->SetName(names.take(memo->BaseName()));
            memo->SetBounds(left, top, width, height);
            memo->Frame.Typ = TfrxFrame::AllSides;
            cells.push_back(std::move(memo));
            // With that width and no gap, the cells of a row start at 0, 94.49 and 188.98. A gap
            // is added to each step.
            left += width + horizontalGap;
        }
        top += height + verticalGap;
    }
    // One step to undo: the cells come and go as the pasted group.
    QUndoStack* stack = designer->undoStack();
    stack->beginMacro(GetDescription());
    designer->InsertObjects(page, std::move(cells), GetDescription());
    // Keeping CutCmd and PasteCmd inside the macro makes insert, cut and paste a single entry on
    // the undo stack.
    designer->CutCmd();
    designer->PasteCmd();
    stack->endMacro();
    // The cursor is restored only here. The early returns above come before it is set.
    QApplication::restoreOverrideCursor();
    return true;
}
