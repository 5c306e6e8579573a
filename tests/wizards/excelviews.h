#pragma once

#include "reportfile/memoview.h"
#include "reportfile/reportpage.h"

#include <vector>

// The text views of an imported page, in page order.
inline std::vector<TfrxMemoView*> memos(const TfrxPage* page)
{
    std::vector<TfrxMemoView*> found;
    for (const auto& object : page->Objects()) {
        if (auto* memo = dynamic_cast<TfrxMemoView*>(object.get()))
            found.push_back(memo);
    }
    return found;
}

// The text of a view as the cell showed it (the lines' last break left out).
inline QString shown(const TfrxMemoView* view)
{
    QString text = view->Text();
    if (text.endsWith(QLatin1String("\r\n")))
        text.chop(2);
    return text;
}
