/*
 * Tests the Pascal-style formatting and conversion helpers against the comma-decimal,
 * space-grouped settings from testFormatSettings(), and in one test against default-constructed
 * FormatSettings. Number pictures, fifteen-digit float text, Format with width, precision and
 * argument index, date-time tokens, rounding, and string and day-number conversions are each
 * checked from tables of input and expected text. Error cases compare the exact ExpressionError
 * message.
 */
#include "expressiontestcontext.h"

#include "reportpack/script/delphiformat.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Returns the ExpressionError message, or an empty string when delphiFormat does not throw, so a
// call that wrongly succeeds fails the comparison against the expected message.
QString formatError(const QString& format, const QVariantList& arguments)
{
    try {
        delphiFormat(format, arguments, testFormatSettings());
    } catch (const ExpressionError& error) {
        return error.message();
    }
    return {};
}

} // namespace

// Sections split on ';' are the positive, negative and zero pictures, and the negative section
// supplies its own sign, so -5.5 with (0.00) gives (5,50) with no minus. Rounding is half away
// from zero: 0.125 is exact in binary and gives 0,13, and 9.999 carries into 10,00. An empty
// picture falls back to plain float text, and '#' alone prints nothing for zero.
TEST(DelphiFormatTest, formatFloatPlacesDigitsSeparatorsAndSections)
{
    const struct {
        const char16_t* format;
        double value;
        const char16_t* expected;
    } cases[] = {
        {u"0.00", 1234.5, u"1234,50"},
        {u"#,##0.00", 1234567.891, u"1 234 567,89"},
        {u"#,##0", 0, u"0"},
        {u"#,##0", 999, u"999"},
        {u"#,##0", -1234, u"-1 234"},
        {u"0.##", 1.5, u"1,5"},
        {u"0.##", 2, u"2"},
        {u"0.0#", 2, u"2,0"},
        {u"00000", 42, u"00042"},
        {u"0", 2.5, u"3"},          // half away from zero, unlike Round
        {u"0", -2.5, u"-3"},
        {u"0.00", 0.125, u"0,13"},
        {u"0.00", 9.999, u"10,00"},
        {u"0.00;(0.00)", -5.5, u"(5,50)"},
        {u"0.00;(0.00);zero", 0, u"zero"},
        {u"0.000E+00", 12345, u"1,235E+04"},
        {u"0.00E-00", 0.00012, u"1,20E-04"},
        {u"0.00e+0", 1500, u"1,50e+3"},
        {u"#,##0.00 \"руб.\"", 1500, u"1 500,00 руб."},
        {u"'№' 000", 7, u"№ 007"},
        {u"", 0.1, u"0,1"},
        {u"#", 0, u""},
    };
    for (const auto& c : cases) {
        const QString format = QString::fromUtf16(c.format);
        EXPECT_EQ(delphiFormatFloat(format, c.value, testFormatSettings()), QString::fromUtf16(c.expected))
            << format.toStdString() << " " << c.value;
    }
}

// Output keeps fifteen significant digits, so 0.1 + 0.2 shows 0,3; 123456789012345 still fits in
// fifteen digits, while 1e15 switches to exponent form.
TEST(DelphiFormatTest, floatToStrUsesFifteenSignificantDigits)
{
    const struct {
        double value;
        const char16_t* expected;
    } cases[] = {
        {0.1, u"0,1"}, {0.1 + 0.2, u"0,3"}, {1.0 / 3, u"0,333333333333333"}, {100, u"100"},
        {-2.5, u"-2,5"}, {1e20, u"1E20"}, {1.5e-5, u"1,5E-5"}, {0.0001, u"0,0001"},
        {123456789012345.0, u"123456789012345"}, {1e15, u"1E15"}, {0, u"0"}, {2.0 / 3 * 1e-10, u"6,66666666666667E-11"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(delphiFloatToStr(c.value, testFormatSettings()), QString::fromUtf16(c.expected)) << c.value;
}

// A '*' width takes the next argument, here 5 before 42. An index such as %1: sets the position
// and a following plain %s continues from there, so %1:s %0:s %s gives b a b. Precision on %e
// counts significant digits, and %.4d pads digits after the sign.
TEST(DelphiFormatTest, formatConversionsWidthPrecisionAndIndex)
{
    const struct {
        const char16_t* format;
        QVariantList arguments;
        const char16_t* expected;
    } cases[] = {
        {u"%d", {qint64(42)}, u"42"},
        {u"%5d|", {qint64(42)}, u"   42|"},
        {u"%-5d|", {qint64(42)}, u"42   |"},
        {u"%.4d", {qint64(-42)}, u"-0042"},
        {u"%*d", {qint64(5), qint64(42)}, u"   42"},
        {u"%x", {qint64(255)}, u"FF"},
        {u"%.4x", {qint64(255)}, u"00FF"},
        {u"%2.2f", {3.14159}, u"3,14"},
        {u"%8.3f", {-3.14159}, u"  -3,142"},
        {u"%f", {qint64(2)}, u"2,00"},
        {u"%.0f", {2.5}, u"3"},
        {u"%.2n", {1234567.891}, u"1 234 567,89"},
        {u"%n", {1234.5}, u"1 234,50"},
        {u"%e", {1234.5}, u"1,23450000000000E+003"},
        {u"%.3e", {-0.0012345}, u"-1,23E-003"},
        {u"%g", {0.5}, u"0,5"},
        {u"%g", {1e20}, u"1E20"},
        {u"%m", {1234.5}, u"1 234,50 р."},
        {u"%m", {-2.0}, u"-2,00 р."},
        {u"%s and %s", {u"a"_s, u"b"_s}, u"a and b"},
        {u"%1:s %0:s %s", {u"a"_s, u"b"_s}, u"b a b"},
        {u"%.2s|%4s", {u"abc"_s, u"x"_s}, u"ab|   x"},
        {u"100%%", {}, u"100%"},
    };
    for (const auto& c : cases) {
        const QString format = QString::fromUtf16(c.format);
        EXPECT_EQ(delphiFormat(format, c.arguments, testFormatSettings()), QString::fromUtf16(c.expected))
            << format.toStdString();
    }
}

// Each mismatch, missing argument, unknown conversion letter or lone '%' must throw, with the
// whole format string quoted in the message.
TEST(DelphiFormatTest, formatRejectsMismatchedArgumentsWithDelphisMessages)
{
    EXPECT_EQ(formatError(u"%d"_s, {u"x"_s}), u"Format '%d' invalid or incompatible with argument"_s);
    EXPECT_EQ(formatError(u"%f"_s, {u"x"_s}), u"Format '%f' invalid or incompatible with argument"_s);
    EXPECT_EQ(formatError(u"%d %d"_s, {qint64(1)}), u"No argument for format '%d %d'"_s);
    EXPECT_EQ(formatError(u"%q"_s, {qint64(1)}), u"Format '%q' invalid or incompatible with argument"_s);
    EXPECT_EQ(formatError(u"%"_s, {}), u"Format '%' invalid or incompatible with argument"_s);
}

// A single m right after an hour token means minutes, so h:m gives 14:7, while m elsewhere is the
// month. zzz pads milliseconds to three digits, and am/pm switches to a twelve-hour clock.
TEST(DelphiFormatTest, formatDateTimeTokens)
{
    const QDateTime value(QDate(2024, 3, 5), QTime(14, 7, 9, 45));
    const struct {
        const char16_t* format;
        const char16_t* expected;
    } cases[] = {
        {u"dd.mm.yyyy", u"05.03.2024"},
        {u"d/m/yy", u"5.3.24"},
        {u"hh:nn:ss", u"14:07:09"},
        {u"h:m", u"14:7"},         // m after an hour means minutes
        {u"hh:mm", u"14:07"},
        {u"yyyy-mm-dd\"T\"hh:nn", u"2024-03-05T14:07"},
        {u"mmmm", u"Март"},
        {u"mmm", u"мар"},
        {u"dddd, d", u"вторник, 5"},
        {u"ddd", u"Вт"},
        {u"zzz", u"045"},
        {u"hh:nn am/pm", u"02:07 pm"},
        {u"h a/p", u"2 p"},
        {u"c", u"05.03.2024 14:07:09"},
        {u"ddddd", u"05.03.2024"},
        {u"t|tt", u"14:07|14:07:09"},
        {u"'day' d", u"day 5"},
    };
    for (const auto& c : cases) {
        const QString format = QString::fromUtf16(c.format);
        EXPECT_EQ(delphiFormatDateTime(format, value, testFormatSettings()), QString::fromUtf16(c.expected))
            << format.toStdString();
    }
    // The c token leaves out the time when it is midnight.
    EXPECT_EQ(delphiFormatDateTime(u"c"_s, QDateTime(QDate(2024, 3, 5), QTime(0, 0)), testFormatSettings()),
              u"05.03.2024"_s);
}

// delphiRound rounds half to even, so 2.5 gives 2 and 3.5 gives 4, unlike the half-away rounding
// of format pictures. It throws when the value cannot fit an integer or is NaN.
TEST(DelphiFormatTest, roundingAndConversions)
{
    EXPECT_EQ(delphiRound(2.5), 2);
    EXPECT_EQ(delphiRound(3.5), 4);
    EXPECT_EQ(delphiRound(-2.5), -2);
    EXPECT_EQ(delphiRound(2.6), 3);
    EXPECT_EQ(delphiTrunc(-2.7), -2);
    EXPECT_THROW(delphiRound(1e300), ExpressionError);
    EXPECT_THROW(delphiRound(std::nan("")), ExpressionError);
    EXPECT_EQ(delphiStrToInt(u" 12 "_s), 12);
    EXPECT_EQ(delphiStrToInt(u"$FF"_s), 255);
    EXPECT_DOUBLE_EQ(delphiStrToFloat(u"1,5"_s, testFormatSettings()), 1.5);
    try {
        delphiStrToInt(u"abc"_s);
        FAIL();
    } catch (const ExpressionError& error) {
        EXPECT_EQ(error.message(), u"'abc' is not a valid integer value"_s);
    }
    EXPECT_THROW(delphiStrToFloat(u"1.5.5"_s, testFormatSettings()), ExpressionError);
    EXPECT_EQ(delphiStrToDateTime(u"05.03.2024 10:30"_s, testFormatSettings()),
              QDateTime(QDate(2024, 3, 5), QTime(10, 30), Qt::UTC));
    EXPECT_THROW(delphiStrToDateTime(u"31.02.2024"_s, testFormatSettings()), ExpressionError);
    // Day numbers count from 30.12.1899 as zero, so 01.01.1900 12:00 is two days plus half a day,
    // 2.5; the reverse conversion yields a UTC QDateTime.
    EXPECT_DOUBLE_EQ(toDelphiDateTime(QDateTime(QDate(1900, 1, 1), QTime(12, 0))), 2.5);
    EXPECT_EQ(fromDelphiDateTime(2.5), QDateTime(QDate(1900, 1, 1), QTime(12, 0), Qt::UTC));
}

// Default-constructed settings group digits with a no-break space and use the rouble sign as
// currency, unlike testFormatSettings.
TEST(DelphiFormatTest, defaultsAreTheRussianConventions)
{
    const FormatSettings settings;
    const QString nbsp(QChar(0x00A0));
    EXPECT_EQ(delphiFloatToStr(1.5, settings), u"1,5"_s);
    EXPECT_EQ(delphiFormatFloat(u"#,##0.00"_s, 1234.5, settings), u"1"_s + nbsp + u"234,50"_s);
    EXPECT_EQ(delphiFormat(u"%m"_s, {12.5}, settings), u"12,50 ₽"_s);
    const QDateTime value(QDate(2024, 3, 5), QTime(9, 5, 7));
    EXPECT_EQ(delphiFormatDateTime(settings.shortDateFormat, value, settings), u"05.03.2024"_s);
    EXPECT_EQ(delphiFormatDateTime(settings.longTimeFormat, value, settings), u"09:05:07"_s);
    EXPECT_EQ(delphiVariantToString(QVariant(value), settings), u"05.03.2024 09:05:07"_s);
    // DateTimeToStr leaves out a zero time and a zero day.
    EXPECT_EQ(delphiVariantToString(QVariant(QDateTime(QDate(2024, 3, 5), QTime(0, 0))), settings), u"05.03.2024"_s);
    // Day zero, 30.12.1899, is dropped, so only the time is shown.
    EXPECT_EQ(delphiVariantToString(QVariant(QDateTime(QDate(1899, 12, 30), QTime(10, 0))), settings), u"10:00:00"_s);
}
