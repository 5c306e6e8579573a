#pragma once

#include <QString>
#include <QStringView>

// Text for the XML of spreadsheet files (ODS, Excel XML): &, <, > and "
// escaped, and the control characters XML 1.0 cannot hold dropped (a
// text object may carry them, and one would make the whole file unreadable);
// tabs and line breaks stay.
QString sheetXmlText(QStringView text);
// "#RRGGBB" of 0xRRGGBB.
QString sheetHtmlColor(quint32 rgb);
