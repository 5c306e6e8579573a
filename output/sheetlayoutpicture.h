#pragma once

#include <QPixmap>
#include <QString>

// The sketches of the Excel 97 options dialog: a worksheet as the chosen
// layout gives it, 200 x 330 pixels. key is one of "FR_ALLINONE_PNG",
// "FR_1SHEET_PNG" ... "FR_5SHEET_PNG", "FR_5SHEET1PG_PNG", with "PIC" before
// "_PNG" when pictures are exported ("FR_1SHEETPIC_PNG"). Each shows a report
// title, rows of data, a page footer with the page number, a thick line
// where a page break falls and the sheet tabs; PIC variants add a chart.
// An unknown key gives a blank sheet.
QPixmap sheetLayoutPicture(const QString& key);
