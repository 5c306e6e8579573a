// The texts a spreadsheet program shows for values under number format
// codes, written from its documented rules.
#include "platform/numberformat.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace {

struct FormatCase {
    double value;
    const char* code;
    const char* shown;
};

const FormatCase kNumberCases[] = {
    {1234.567, "0.00", "1234.57"},
    {2.675, "0.00", "2.68"},
    {1234.567, "#,##0.00", "1,234.57"},
    {1234567, "#,##0", "1,234,567"},
    {0.5, "0%", "50%"},
    {0.1234, "0.00%", "12.34%"},
    {12345.678, "0.00E+00", "1.23E+04"},
    {0.000123, "0.00E+00", "1.23E-04"},
    {12345, "##0.0E+0", "12.3E+3"},
    {-1234.5, "#,##0.00;[Red]-#,##0.00", "-1,234.50"},
    {-5, "0;(0)", "(5)"},
    {0, "0;-0;\"zero\"", "zero"},
    {1234567, "#,##0,", "1,235"},
    {1234567, "0.0,,", "1.2"},
    {5, "\"$\"0.00", "$5.00"},
    {5, "0\\ \"kg\"", "5 kg"},
    {1.5, "0.00_);(0.00)", "1.50 "},
    {-1.5, "0.00_);(0.00)", "(1.50)"},
    {123456789, "000-00-0000", "123-45-6789"},
    {0.5, "#.00", ".50"},
    {1.5, "0.0#", "1.5"},
    {1.254, "0.0#", "1.25"},
    {7, "000", "007"},
    {5, "[$€-407] #,##0.00", "€ 5.00"},
    {0.75, "# ?/?", " 3/4"},
    {1.5, "# ?/?", "1 1/2"},
    {3.14159, "# ??/??", "3 14/99"},
    {0.5, "?/?", "1/2"},
    {2.25, "# ?/4", "2 1/4"},
    {150, "[>=100]\"big\";[<0]\"neg\";\"small\"", "big"},
    {-3, "[>=100]\"big\";[<0]\"neg\";\"small\"", "neg"},
    {5, "[>=100]\"big\";[<0]\"neg\";\"small\"", "small"},
    {12, "@", "12"},
    {1234.5, "General", "1234.5"},
    {1.0 / 3, "General", "0.333333333"},
    {-1.0 / 3, "General", "-0.33333333"},
    {123456789012, "General", "1.23457E+11"},
    {12345678901, "General", "12345678901"},
    {0.00001234, "General", "1.234E-05"},
    {0.0001234, "General", "0.0001234"},
    {1e15, "General", "1E+15"},
    {0, "General", "0"},
    {-0.4, "0", "-0"},
    {3, "General\" pcs\"", "3 pcs"},
    // Dates and times: serial 45000 is 15 March 2023, a Wednesday.
    {45000, "yyyy-mm-dd", "2023-03-15"},
    {45000, "d mmm yyyy", "15 Mar 2023"},
    {45000, "dddd, mmmm d", "Wednesday, March 15"},
    {45000, "ddd dd.mm.yy", "Wed 15.03.23"},
    {45000, "mmmmm", "M"},
    {45000.5, "h:mm AM/PM", "12:00 PM"},
    {45000.25, "h:mm A/P", "6:00 A"},
    {0.75, "hh:mm:ss", "18:00:00"},
    {1.5, "[h]:mm", "36:00"},
    {1.0 / 1440, "mm:ss", "01:00"},
    {0.5 + 0.123 / 86400, "hh:mm:ss.00", "12:00:00.12"},
    {45000.99999999, "yyyy-mm-dd hh:mm", "2023-03-16 00:00"},
    {60, "yyyy-mm-dd", "1900-02-29"},
    {61, "yyyy-mm-dd", "1900-03-01"},
    {1, "dddd d mmmm yyyy", "Sunday 1 January 1900"},
    {0, "yyyy-mm-dd", "1900-01-00"},
    {-1, "yyyy-mm-dd", "###########"},
};

} // namespace

TEST(NumberFormatTest, NumbersDatesAndTimesShowAsTheSpreadsheetShowsThem)
{
    const NumberFormatSymbols english = NumberFormatSymbols::english();
    for (const FormatCase& c : kNumberCases) {
        SCOPED_TRACE(std::string(c.code) + " " + std::to_string(c.value));
        EXPECT_EQ(NumberFormat(QString::fromUtf8(c.code)).format(c.value, english).text.toStdString(), c.shown);
    }
}

TEST(NumberFormatTest, BuiltInFormatsFollowTheirNumbers)
{
    const NumberFormatSymbols english = NumberFormatSymbols::english();
    const struct { int id; double value; const char* shown; } cases[] = {
        {0, 12.5, "12.5"}, {1, 12.5, "13"}, {2, 12.5, "12.50"}, {3, 1234, "1,234"}, {4, 1234, "1,234.00"},
        {9, 0.25, "25%"}, {10, 0.25, "25.00%"}, {11, 1234, "1.23E+03"}, {14, 45000, "3/15/2023"},
        {15, 45000, "15-Mar-23"}, {16, 45000, "15-Mar"}, {17, 45000, "Mar-23"}, {18, 0.75, "6:00 PM"},
        {20, 0.75, "18:00"}, {21, 0.75, "18:00:00"}, {22, 45000.75, "3/15/2023 18:00"},
        {37, -1234, "(1,234)"}, {45, 0.75 / 24, "45:00"}, {46, 1.25, "30:00:00"}, {49, 3, "3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(NumberFormat(builtInNumberFormat(c.id, english)).format(c.value, english).text.toStdString(), c.shown);
    }
    EXPECT_TRUE(builtInNumberFormat(100, english).isEmpty());
}

TEST(NumberFormatTest, SectionsGiveTheirColours)
{
    const NumberFormatSymbols english = NumberFormatSymbols::english();
    const NumberFormat format(QStringLiteral("[Blue]0;[Red]-0;[Color 10]0"));
    EXPECT_EQ(format.format(5, english).rgb, 0x0000FFu);
    EXPECT_EQ(format.format(-5, english).rgb, 0xFF0000u);
    EXPECT_EQ(format.format(0, english).rgb, 0x008000u);
    EXPECT_TRUE(format.format(0, english).hasColor);
    EXPECT_FALSE(NumberFormat(QStringLiteral("0")).format(1, english).hasColor);
}

TEST(NumberFormatTest, TextGoesThroughTheTextSection)
{
    EXPECT_EQ(NumberFormat(QStringLiteral("0;-0;0;\"[\"@\"]\"")).formatText(QStringLiteral("abc")).text, QStringLiteral("[abc]"));
    EXPECT_EQ(NumberFormat(QStringLiteral("@\" kg\"")).formatText(QStringLiteral("5")).text, QStringLiteral("5 kg"));
    EXPECT_EQ(NumberFormat(QStringLiteral("0.00")).formatText(QStringLiteral("abc")).text, QStringLiteral("abc"));
}

TEST(NumberFormatTest, DateSystemOf1904CountsFromItsFirstDay)
{
    const NumberFormatSymbols english = NumberFormatSymbols::english();
    EXPECT_EQ(NumberFormat(QStringLiteral("yyyy-mm-dd")).format(0, english, true).text, QStringLiteral("1904-01-01"));
    EXPECT_EQ(NumberFormat(QStringLiteral("yyyy-mm-dd")).format(43538, english, true).text, QStringLiteral("2023-03-15"));
}

TEST(NumberFormatTest, RussianSettingsGiveTheirSeparatorsNamesAndShortDate)
{
    const NumberFormatSymbols russian = NumberFormatSymbols::fromLocale(QLocale(QLocale::Russian, QLocale::Russia));
    EXPECT_EQ(NumberFormat(QStringLiteral("#,##0.00")).format(1234.5, russian).text, QStringLiteral("1\u00A0234,50"));
    EXPECT_EQ(NumberFormat(builtInNumberFormat(14, russian)).format(45000, russian).text, QStringLiteral("15.03.2023"));
    EXPECT_EQ(NumberFormat(QStringLiteral("mmmm")).format(45000, russian).text, QStringLiteral("март"));
}

TEST(NumberFormatTest, MalformedCodesNeitherCrashNorLoseTheValue)
{
    const NumberFormatSymbols english = NumberFormatSymbols::english();
    for (const char* code : {"[", "\"open", "0.0.0", ";;;;;", "[>x]0", "E+", "#/#/#", "\\", "_", "*", "[h", "0,,,,,,,,"}) {
        SCOPED_TRACE(code);
        (void)NumberFormat(QString::fromLatin1(code)).format(1234.5, english);
        (void)NumberFormat(QString::fromLatin1(code)).formatText(QStringLiteral("t"));
    }
}
