#pragma once

#include <QString>
#include <QStringView>

// The value of the attribute Name in an element's raw attribute text, found
// and decoded exactly as TfrxXMLItem::Prop finds and decodes it (names
// without regard to case, whole names only, an empty text when missing), but
// without a case-insensitive search over the whole text: only the start and
// the places after a blank can begin a match. Name must be ASCII.
QString attributeValue(QStringView text, QLatin1StringView name);
