#pragma once

#include <QString>

class TfrxCustomMemoView;

// Text for HTML: &, <, > and " as character references; control characters
// other than tab, which no HTML text may hold, are dropped.
QString htmlEscaped(QStringView text);
// A link target for an href: escaped as above, blanks as %20.
QString htmlLinkTarget(QStringView url);
// The text of a text object as HTML paragraphs (<p>), its tags (when it
// allows them) turned into <b>, <i>, <u>, <s>, <sub>, <sup> and coloured
// spans; an empty line stays a line.
QString htmlParagraphs(const TfrxCustomMemoView& memo);
// A report colour as CSS ("#rrggbb"); "transparent" for none.
QString cssColor(int reportColor);
