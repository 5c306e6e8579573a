/*
 * Runs the workbook import dialog as a designer wizard. Execute gives the dialog the designer and
 * the report, starts its file dialog in the report file's folder when there is one, and shows it
 * modally. excelImportIcon paints the wizard's picture.
 */
#include "wizards/excelimportwizard.h"

#include "reportfile/report.h"
#include "reportpack/designer/designerform.h"
#include "wizards/designerpagelock.h"
#include "wizards/excelimportform.h"

#include <QFileInfo>
#include <QPainter>

QString TfrxExcelImportWizard::GetDescription()
{
    return QStringLiteral("Импорт формы отчета из Excel");
}

bool TfrxExcelImportWizard::Execute()
{
    TfrxDesignerForm* designer = Designer();
    const DesignerPageLock lock(designer, Report());
    TlrkExcelImportForm dialog(designer);
    dialog.FDesigner = designer;
    dialog.FReport = Report();
    if (!Report()->FileName().isEmpty())
        dialog.setOpenDir(QFileInfo(Report()->FileName()).absolutePath());
    dialog.exec();
    return true;
}

QPixmap excelImportIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.fillRect(5, 2, 10, 12, Qt::white);
    painter.setPen(QColor(0x1d, 0x6f, 0x42));
    // A one-pixel outline of a 9 by 11 rectangle covers 10 by 12 pixels, the same area as the
    // white fill.
    painter.drawRect(5, 2, 9, 11);
    for (int y : {5, 8, 11})
        painter.drawLine(5, y, 14, y);
    painter.drawLine(10, 2, 10, 13);
    painter.fillRect(1, 4, 8, 8, QColor(0x1d, 0x6f, 0x42));
    painter.setPen(QPen(Qt::white, 1.4));
    // Turned on only now, so the grid stays on whole pixels while the X is smoothed.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawLine(QPointF(3, 6), QPointF(7, 10));
    painter.drawLine(QPointF(7, 6), QPointF(3, 10));
    return pixmap;
}
