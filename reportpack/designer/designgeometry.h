#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

class TfrxComponent;
class TfrxPage;
class TfrxReportComponent;

// Where the objects of a page lie in the designer, in report units from the
// paper's top left corner (the page's own corner for data and dialog pages).

// The size of the page's sheet: the paper of a report page, the form of a
// dialog page, the area of the data page.
QSizeF designSheetSize(const TfrxPage& page);
// The point from which the page's own children are placed: the printable
// area's corner of a report page, the sheet's corner otherwise.
QPointF designOrigin(const TfrxPage& page);
// The page that object lies on, or none.
TfrxPage* pageOf(const TfrxComponent* object);
// object's bounds on the sheet: its Left and Top added up through its
// parents to the page's origin.
QRectF sheetBounds(const TfrxReportComponent& object);
// The objects of the page with bounds, parents before their children.
QList<TfrxReportComponent*> designObjects(const TfrxPage& page);
// Whether the object is a band (it holds views and keeps the page's width).
bool isBand(const TfrxComponent* object);
