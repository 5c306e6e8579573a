/*
 * Checks two things: turning report display formats into spreadsheet number formats, and reading a
 * text object's shown text back into a typed cell value. Three tables feed the format converters:
 * printf-style specs with a currency sign passed in, FormatFloat patterns, and FormatDateTime
 * patterns with '.' as the date separator. The values table sets a memo's text and display format.
 * It then checks the kind sheetValueOf chooses, that the text comes back unchanged, and, for kinds
 * other than text, the number and its number format.
 */
#include "reportpack/exports/sheetnumberformat.h"
#include "reportpack/exports/sheetvalue.h"

#include "reportfile/memoview.h"

#include <gtest/gtest.h>

namespace {

struct FormatCase {
    const char* format;
    const char* sheetFormat;
};

// Literal text after a conversion is quoted: "%2.2m" gains the currency sign after a space, and
// "%%" becomes a quoted percent sign. "%g" and a spec with no conversion give an empty format.
const FormatCase formatSpecs[] = {
    {"%2.2f", "0.00"},       {"%.0f", "0"},          {"%g", ""},
    {"%d", "0"},             {"%n", "#,##0.00"},     {"%.0n", "#,##0"},
    {"%2.2m", "#,##0.00\" ₽\""}, {"%5.1f кг", "0.0\" кг\""}, {"%2.1f%%", "0.0\"%\""},
    {"no conversion", ""},
};

const FormatCase formatFloats[] = {
    {"#,##0.00", "#,##0.00"},
    {"0.00%", "0.00\"%\""},           // Delphi writes the sign; Excel would scale by 100
    {"0.0 'кг'", "0.0 \"кг\""},
    {"#,##0.00;(#,##0.00);-", "#,##0.00;(#,##0.00);-"},
    {"0.00E+00", "0.00E+00"},
    {"0 шт", "0 \"шт\""},               // letters never become date codes
};

// Minutes written as "nn" become "mm", single-quoted literals become double-quoted, a literal '.'
// is escaped with a backslash, and '/' is written as the passed separator in quotes.
const FormatCase formatDateTimes[] = {
    {"dd.mm.yyyy", "dd\\.mm\\.yyyy"},
    {"dd.mm.yyyy hh:nn", "dd\\.mm\\.yyyy hh:mm"},
    {"hh:nn:ss", "hh:mm:ss"},
    {"d mmmm yyyy 'г.'", "d mmmm yyyy \"г.\""},
    {"dd/mm/yy", "dd\".\"mm\".\"yy"},
    {"h:nn am/pm", "h:mm AM/PM"},
};

// number and numberFormat are checked only when expected is not Text.
struct ValueCase {
    int kind;
    const char* format;
    const char* text;
    SheetValue::Kind expected;
    double number;
    const char* numberFormat;
};

// "(12,00)" is read through the parenthesised negative section as -12. In 45657.75 the fraction
// .75 is 18:00, that is 18 of 24 hours. An empty date format falls back to dd\.mm\.yyyy. Plain
// text becomes a number only when nothing would change: "42", "-3,5" and "1.25" do, while a
// leading zero, a blank, twenty digits or a line break keep it Text.
const ValueCase values[] = {
    {TfrxFormat::fkNumeric, "%2.2f", "1234,50", SheetValue::Kind::Number, 1234.5, "0.00"},
    {TfrxFormat::fkNumeric, "%2.2n", "1\u00A0234,50", SheetValue::Kind::Number, 1234.5, "#,##0.00"},
    {TfrxFormat::fkNumeric, "%2.2m", "-1\u00A0234,50 ₽", SheetValue::Kind::Number, -1234.5, "#,##0.00\" ₽\""},
    {TfrxFormat::fkNumeric, "#,##0.00;(#,##0.00)", "(12,00)", SheetValue::Kind::Number, -12, "#,##0.00;(#,##0.00)"},
    {TfrxFormat::fkNumeric, "%2.1f%%", "12,5%", SheetValue::Kind::Number, 12.5, "0.0\"%\""},
    {TfrxFormat::fkNumeric, "%2.2f", "Итого: 42", SheetValue::Kind::Text, 0, ""},
    {TfrxFormat::fkNumeric, "%2.2f", "", SheetValue::Kind::Text, 0, ""},
    {TfrxFormat::fkDateTime, "dd.mm.yyyy", "31.12.2024", SheetValue::Kind::DateTime, 45657, "dd\\.mm\\.yyyy"},
    {TfrxFormat::fkDateTime, "dd.mm.yyyy hh:nn", "31.12.2024 18:00", SheetValue::Kind::DateTime, 45657.75,
     "dd\\.mm\\.yyyy hh:mm"},
    {TfrxFormat::fkDateTime, "", "01.02.2025", SheetValue::Kind::DateTime, 45689, "dd\\.mm\\.yyyy"},
    {TfrxFormat::fkDateTime, "d mmmm yyyy", "1 февраля 2025", SheetValue::Kind::Text, 0, ""},
    {TfrxFormat::fkDateTime, "dd.mm.yyyy", "не дата", SheetValue::Kind::Text, 0, ""},
    {TfrxFormat::fkText, "", "42", SheetValue::Kind::Number, 42, ""},
    {TfrxFormat::fkText, "", "-3,5", SheetValue::Kind::Number, -3.5, ""},
    {TfrxFormat::fkText, "", "1.25", SheetValue::Kind::Number, 1.25, ""},
    {TfrxFormat::fkText, "", "007", SheetValue::Kind::Text, 0, ""},
    {TfrxFormat::fkText, "", "1 234", SheetValue::Kind::Text, 0, ""},
    {TfrxFormat::fkText, "", "00000000000000000000", SheetValue::Kind::Text, 0, ""},
    {TfrxFormat::fkText, "", "12\n13", SheetValue::Kind::Text, 0, ""},
    {TfrxFormat::fkBoolean, "Нет,Да", "Да", SheetValue::Kind::Text, 0, ""},
};

} // namespace

TEST(SheetNumberFormatTest, FormatConversionsBecomeNumberFormats)
{
    for (const FormatCase& row : formatSpecs)
        EXPECT_EQ(sheetFormatFromFormatSpec(QString::fromUtf8(row.format), QStringLiteral("₽")).toStdString(), row.sheetFormat)
            << row.format;
}

TEST(SheetNumberFormatTest, FormatFloatTextsKeepPlaceholdersAndQuoteTheRest)
{
    for (const FormatCase& row : formatFloats)
        EXPECT_EQ(sheetFormatFromFormatFloat(QString::fromUtf8(row.format)).toStdString(), row.sheetFormat) << row.format;
}

TEST(SheetNumberFormatTest, FormatDateTimeTextsBecomeDateFormats)
{
    for (const FormatCase& row : formatDateTimes)
        EXPECT_EQ(sheetFormatFromFormatDateTime(QString::fromUtf8(row.format), u'.').toStdString(), row.sheetFormat)
            << row.format;
}

TEST(SheetValueTest, ShownTextsAreReadBackIntoTypedValues)
{
    for (const ValueCase& row : values) {
        TfrxMemoView memo;
        memo.SetText(QString::fromUtf8(row.text));
        // The display format is set only for other kinds or a non-empty format string, so the
        // plain-text cases keep the memo's default format.
        if (row.kind != TfrxFormat::fkText || *row.format) {
            memo.DisplayFormat.edit().Kind = row.kind;
            memo.DisplayFormat.edit().SetFormatStr(QString::fromUtf8(row.format));
        }
        const SheetValue value = sheetValueOf(memo);
        // The kinds are compared as int so gtest can print them on failure.
        EXPECT_EQ(int(value.kind), int(row.expected)) << row.text;
        // The line break that ends a text object's last line is no part of it.
        EXPECT_EQ(value.text, QString::fromUtf8(row.text)) << row.text;
        if (row.expected != SheetValue::Kind::Text) {
            EXPECT_DOUBLE_EQ(value.number, row.number) << row.text;
            EXPECT_EQ(value.numberFormat.toStdString(), row.numberFormat) << row.text;
        }
    }
}
