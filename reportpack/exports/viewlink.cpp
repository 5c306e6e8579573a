/*
 * Sorts a view's URL into no link, a page of the report or an outside address.
 */
#include "reportpack/exports/viewlink.h"

ViewLink viewLinkOf(const QString& url)
{
    ViewLink link;
    if (url.isEmpty() || url.startsWith(QLatin1Char('#')))
        return link;
    if (url.startsWith(QLatin1Char('@'))) {
        bool isNumber = false;
        // "@ 3" gives page 2; "@0" and "@x" give no link.
        const int number = url.mid(1).trimmed().toInt(&isNumber);
        if (isNumber && number >= 1) {
            link.kind = ViewLink::Kind::Page;
            link.page = number - 1;
        }
        return link;
    }
    link.kind = ViewLink::Kind::Address;
    link.address = url;
    return link;
}
