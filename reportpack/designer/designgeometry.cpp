/*
 * Places a page's objects on its designer sheet, in report units: the sheet's size and the origin
 * of the page's children depend on the page kind, and an object's bounds are its Left and Top
 * summed up through its parents until the first page is reached, where that page's origin is
 * added. pageOf and sheetBounds both walk Parent() upward from the object. designObjects keeps the
 * order of the page's AllObjects and drops the entries that are not report components.
 */
#include "reportpack/designer/designgeometry.h"

#include "reportfile/bands.h"
#include "reportfile/reportpage.h"
#include "reportpack/render/pageviews.h"

QSizeF designSheetSize(const TfrxPage& page)
{
    if (const auto* reportPage = dynamic_cast<const TfrxReportPage*>(&page))
        return paperSize(*reportPage);
    if (const auto* dialog = dynamic_cast<const TfrxDialogPage*>(&page))
        return QSizeF(qMax(dialog->Width, 100.0), qMax(dialog->Height, 100.0));
    if (const auto* data = dynamic_cast<const TfrxDataPage*>(&page))
        return QSizeF(qMax(data->Width, 100.0), qMax(data->Height, 100.0));
    // Any other page kind gets a fixed 1000 by 1000 sheet.
    return QSizeF(1000, 1000);
}

QPointF designOrigin(const TfrxPage& page)
{
    if (const auto* reportPage = dynamic_cast<const TfrxReportPage*>(&page))
        return printableArea(*reportPage).topLeft();
    return QPointF();
}

TfrxPage* pageOf(const TfrxComponent* object)
{
    // The walk starts at object itself, so a page passed in returns itself and a null object
    // returns null.
    for (const TfrxComponent* up = object; up; up = up->Parent()) {
        if (auto* page = dynamic_cast<const TfrxPage*>(up))
            return const_cast<TfrxPage*>(page);
    }
    return nullptr;
}

QRectF sheetBounds(const TfrxReportComponent& object)
{
    QPointF corner(object.Left, object.Top);
    // The walk starts at the parent, so the object's own Left and Top are counted once. Parents
    // that are not report components add nothing. Example: a view at (10, 5) in a band at (0, 50)
    // on a page with origin (20, 30) gives a corner of (30, 85). With no page above it, no origin
    // is added.
    for (const TfrxComponent* up = object.Parent(); up; up = up->Parent()) {
        if (const auto* page = dynamic_cast<const TfrxPage*>(up)) {
            corner += designOrigin(*page);
            break;
        }
        if (const auto* holder = dynamic_cast<const TfrxReportComponent*>(up))
            corner += QPointF(holder->Left, holder->Top);
    }
    return QRectF(corner, QSizeF(object.Width, object.Height));
}

QList<TfrxReportComponent*> designObjects(const TfrxPage& page)
{
    QList<TfrxReportComponent*> objects;
    for (TfrxComponent* object : page.AllObjects()) {
        if (auto* component = dynamic_cast<TfrxReportComponent*>(object))
            objects.append(component);
    }
    return objects;
}

bool isBand(const TfrxComponent* object)
{
    return dynamic_cast<const TfrxBand*>(object) != nullptr;
}
