#pragma once

#include <QString>

class TfrxView;

// What a cell holds: the text the object shows, and for numbers and dates
// the value behind it with the number format that shows it as the report did.
struct SheetValue {
    enum class Kind { Text, Number, DateTime };

    Kind kind = Kind::Text;
    QString text;        // as the report shows it; lines end with LF
    double number = 0;   // Number: the value; DateTime: days since 30 December 1899
    QString numberFormat; // spreadsheet format code; empty: General
};

// The cell value of a text object as it stands in a prepared page.
//
// Texts under a numeric display format are read back into numbers (the
// format's separators, or the Russian ones, a currency sign or other literal
// around the number, a minus sign or parentheses for negatives); texts under
// a date format into dates. A text without display format becomes a number
// only when it is written as one: "42", "-3,5", "1.25", never "007" (a code
// whose zeros a number would lose) nor "1 234" (which may be anything).
// Everything else stays text.
SheetValue sheetValueOf(const TfrxView& view);
