#pragma once

#include <QString>

// Where a view's URL leads: "@3" to page 3 of the report, an "#anchor" to a
// named place that only the preview keeps (so nowhere in a file), anything
// else to an address outside.
struct ViewLink {
    enum class Kind { None, Page, Address };
    Kind kind = Kind::None;
    int page = 0;    // Page: in the prepared report, from 0
    QString address; // Address: the URL as it stands
};

ViewLink viewLinkOf(const QString& url);
