#pragma once

#include <QString>

// The OpenDocument data style (number:number-style or number:date-style
// element) named name that shows values as the spreadsheet number format
// code does ("0.00", "#,##0.00\" ₽\"", "dd.mm.yyyy hh:mm"); only the first
// section of a code counts. Empty for General, which needs no data style.
QString odsDataStyle(const QString& name, const QString& numberFormat);
// True when the code formats dates and times.
bool isDateFormat(const QString& numberFormat);
