#pragma once

#include "reportfile/compactstring.h"
#include "reportfile/font.h"
#include "reportfile/persistent.h"

#include <QString>

// Conditional appearance of a text object; written only when Condition is not blank.
// A new highlight's font is Arial 10 in red.
class TfrxHighlight : public TPersistent
{
    LARKSPUR_PERSISTENT(TfrxHighlight)
public:
    TfrxHighlight();
    bool Active = false;
    int Color = 536870911;
    TFont Font;
    CompactString Condition;
};

// Display format of a text object. VeltraFormatStr and FormatStr exclude each
// other: setting a non-empty VeltraFormatStr makes FormatStr "%g", setting a
// non-empty FormatStr clears VeltraFormatStr.
class TfrxFormat : public TPersistent
{
    LARKSPUR_PERSISTENT(TfrxFormat)
public:
    enum Kind { fkText, fkNumeric, fkDateTime, fkBoolean };

    CompactString DecimalSeparator;
    CompactString ThousandSeparator;
    int Kind = fkText;

    const QString& FormatStr() const { return m_formatStr; }
    void SetFormatStr(const QString& value);
    const QString& VeltraFormatStr() const { return m_veltraFormatStr; }
    void SetVeltraFormatStr(const QString& value);

private:
    CompactString m_formatStr;
    CompactString m_veltraFormatStr;
};
