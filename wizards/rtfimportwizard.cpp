/*
 * Wizard that runs the RTF import dialog on the designer's current report while a DesignerPageLock
 * is held, together with the function that paints a small document icon.
 */
#include "wizards/rtfimportwizard.h"

#include "reportfile/report.h"
#include "reportpack/designer/designerform.h"
#include "wizards/designerpagelock.h"
#include "wizards/rtfimportdialog.h"

#include <QPainter>

QString TfrxRTFImportWizard::GetDescription()
{
    return QStringLiteral("Импорт формы отчета из RTF");
}

bool TfrxRTFImportWizard::Execute()
{
    TfrxDesignerForm* designer = Designer();
    // Declared before the dialog, the lock outlives it and is released only when Execute returns.
    const DesignerPageLock lock(designer, Report());
    TRTFImportForm dialog(designer);
    dialog.SetDesigner(designer);
    dialog.SetReport(Report());
    dialog.exec();
    return true;
}

// Paints a 16 x 16 icon on a transparent pixmap: a white page outlined in dark grey, with grey
// text lines at y 8, 10 and 12, overlapped at the top left by a blue band carrying a white zigzag.
QPixmap wordDocumentIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.fillRect(3, 1, 11, 14, Qt::white);
    painter.setPen(QColor(0x40, 0x40, 0x40));
    painter.drawRect(3, 1, 10, 13);
    painter.setPen(QColor(0x90, 0x90, 0x90));
    for (int y = 8; y <= 12; y += 2)
        painter.drawLine(5, y, 11, y);
    painter.fillRect(1, 2, 9, 5, QColor(0x2b, 0x57, 0x9a));
    painter.setPen(Qt::white);
    painter.drawLine(2, 3, 3, 6);
    painter.drawLine(3, 6, 5, 3);
    painter.drawLine(5, 3, 7, 6);
    painter.drawLine(7, 6, 8, 3);
    return pixmap;
}
