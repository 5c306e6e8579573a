/*
 * Tests the report file's text conversions: XML escaping and unescaping of strings, variants
 * turned into attribute text, and number formatting and parsing. Each test walks a table of inputs
 * and expected outputs. The float parser is also checked bit for bit against floatByRule, a
 * from_chars restatement of the grammar it accepts, over fixed texts and 200000 seeded random
 * ones. LocaleGuard swaps the default QLocale for one test body and restores it, so locale-bound
 * results cannot leak into later tests. Bad input is expected to throw EConvertError with a
 * message that quotes the input.
 */
#include "reportfile/reportfileerrors.h"
#include "reportfile/valuetext.h"
#include "reportfile/xmltext.h"

#include "printers.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QLocale>
#include <QVariant>

#include <bit>
#include <charconv>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

// One table row: the text fed to the conversion and the exact text it must return.
struct TextCase
{
    QString input;
    QString expected;
};

class LocaleGuard
{
public:
    // QLocale() taken before setDefault is the current default; the destructor puts it back even
    // when an assertion ends the test early.
    explicit LocaleGuard(const QLocale& locale) : m_saved(QLocale()) { QLocale::setDefault(locale); }
    ~LocaleGuard() { QLocale::setDefault(m_saved); }

private:
    QLocale m_saved;
};

TEST(EscapeTest, EscapesExactlySevenCharactersAndQuotEntity)
{
    // Only <, >, &, ", CR, LF and NUL become decimal references, while apostrophe, tab and
    // non-ASCII letters pass through unchanged. An input &quot; collapses to a single &#34;, but
    // &amp; gets no such treatment and its & is escaped. The NUL in the 40-unit string is expected
    // as a blank rather than &#0;.
    const TextCase cases[] = {
        {"a<b>&\"c\"", "a&#60;b&#62;&#38;&#34;c&#34;"},
        {"x&quot;y", "x&#34;y"},
        {"a\r\nb", "a&#13;&#10;b"},
        {QString::fromUtf8("Привет 'ü'\t"), QString::fromUtf8("Привет 'ü'\t")},
        {QString("ab") + QChar(0) + "de", "ab&#0;de"},
        {QString(20, 'x') + QChar(0) + QString(19, 'y'), QString(20, 'x') + " " + QString(19, 'y')},
        {QString(40, '&'), QString(40, '&').replace("&", "&#38;")},
        {"", ""},
        {"&amp;", "&#38;amp;"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(frxStrToXML(c.input), c.expected) << c.input.toStdString();
}

TEST(EscapeTest, UnescapesReferencesAndFourEntities)
{
    // Decimal and $-hex references decode, and so do only lt, gt, amp and quot; &apos; stays. A
    // reference with no ';' stays as typed. Decoding is a single pass, so &amp;lt; yields &lt;.
    // Code points keep their low 16 bits: 65601 - 65536 = 65 gives A, 2147483647 gives 0xFFFF, and
    // -1 gives 0xFFFF.
    const TextCase cases[] = {
        {"&#1041;", QString(QChar(1041))},
        {"&lt;&gt;&amp;&quot;", "<>&\""},
        {"&apos;", "&apos;"},
        {"a&", "a&"},
        {"&amp;lt;", "&lt;"},
        {"&#65601;", "A"},                 // modulo 65536
        {"&#13;&#10;", "\r\n"},
        {"x&#12", "x&#12"},                // no ';' before the end
        {"&lt", "&lt"},
        {"&#34;", "\""},
        {"ab", "ab"},
        {"&#0034;", "\""},
        {"&#123456789;", QString(QChar(123456789 & 0xFFFF))},
        {"&#2147483647;", QString(QChar(0xFFFF))},
        {"&#$41;&#+66;&#-1;", QString("AB") + QChar(0xFFFF)},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(frxXMLToStr(c.input), c.expected) << c.input.toStdString();
    // Runs of every length between references are copied whole.
    for (int before = 0; before <= 70; ++before) {
        for (int after : {0, 1, 7, 8, 9, 65}) {
            const QString x(before, 'x');
            const QString y(after, 'y');
            EXPECT_EQ(frxXMLToStr(x + "&#34;" + y + "&lt;" + x), x + "\"" + y + "<" + x) << before << " " << after;
        }
    }
}

TEST(EscapeTest, BadReferenceDigitsRaiseConversionError)
{
    try {
        // The text between &# and ; must parse as an integer; "1x" fails, and the error quotes
        // exactly those digits.
        frxXMLToStr("&#1x;a");
        FAIL();
    } catch (const EConvertError& error) {
        EXPECT_STREQ(error.what(), "'1x' is not a valid integer value");
    }
}

TEST(EscapeTest, RoundTripsEveryCodeUnit)
{
    QString all;
    // The loop starts at 1, leaving out NUL, whose escape differs between the two NUL cases above.
    for (int c = 1; c < 0x800; ++c)
        all += QChar(c);
    // A blank is appended to the escaped text before decoding and chopped off afterwards, so only
    // the original code units are compared.
    EXPECT_EQ(frxXMLToStr(frxStrToXML(all) + " ").chopped(1), all);
}

TEST(ValueTextTest, VariantsBecomeAttributeText)
{
    // Pinned to US English so that the date case below and any locale-sensitive output are
    // predictable.
    LocaleGuard guard{QLocale(QLocale::English, QLocale::UnitedStates)};
    EXPECT_EQ(frxValueToXML(QVariant(42)), "42");
    EXPECT_EQ(frxValueToXML(QVariant(qint64(-7))), "-7");
    EXPECT_EQ(frxValueToXML(QVariant(1.5)), "1.5");
    // Booleans are written as 1 and 0, not as true and false.
    EXPECT_EQ(frxValueToXML(QVariant(true)), "1");
    EXPECT_EQ(frxValueToXML(QVariant(false)), "0");
    EXPECT_EQ(frxValueToXML(QVariant(QString("a\"b"))), "a&#34;b");
    EXPECT_EQ(frxValueToXML(QVariant()), "");
    // Dates follow the default locale's short format, so the expected value is computed through
    // the same QLocale call.
    EXPECT_EQ(frxValueToXML(QVariant(QDate(2026, 12, 13))), QLocale().toString(QDate(2026, 12, 13), QLocale::ShortFormat));
}

TEST(ValueTextTest, FloatsUseGeneralFormat)
{
    const struct
    {
        double value;
        const char* text;
    } cases[] = {
        {1.5, "1,5"}, {0, "0"}, {-2, "-2"}, {100, "100"}, {0.1, "0,1"}, {1.0 / 3, "0,333333333333333"},
        {0.00001, "0,00001"}, {0.000001, "1E-6"}, {1.5e-7, "1,5E-7"}, {123456789012345.0, "123456789012345"},
        {1e15, "1E15"}, {1.25e20, "1,25E20"}, {3.77953, "3,77953"}, {-0.5, "-0,5"}, {529.1342, "529,1342"},
        {-0.0, "0"}, {999999999999999.0, "999999999999999"}, {-999999999999999.0, "-999999999999999"},
        {-1e15, "-1E15"}, {1e16, "1E16"}, {4503599627370496.0, "4,5035996273705E15"}, {20, "20"}, {-7, "-7"},
        {1e14, "100000000000000"}, {999999999999999.5, "1E15"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(frxFloatToStr(c.value, QLatin1Char(',')), QString::fromLatin1(c.text)) << c.value;
}

TEST(ValueTextTest, FloatsReadWithAnySeparator)
{
    const struct
    {
        const char* text;
        double value;
    } cases[] = {
        {"1,5", 1.5}, {"1.5", 1.5}, {"529/1342", 529.1342}, {" 12 345,5", 12345.5}, {"-3", -3},
        {"1E-6", 1e-6}, {"1,25E20", 1.25e20}, {"+2", 2}, {".5", 0.5},
    };
    // The same texts must give the same values under three different default locales, so parsing
    // must not depend on the locale's separators.
    for (const char* locale : {"ru_RU", "en_US", "fa_IR"}) {
        LocaleGuard guard{QLocale(QString::fromLatin1(locale))};
        for (const auto& c : cases)
            EXPECT_DOUBLE_EQ(frxStrToFloat(QString::fromLatin1(c.text)), c.value) << c.text << " " << locale;
    }
}

TEST(ValueTextTest, BadNumbersRaiseConversionErrors)
{
    // Empty text, repeated separators, a doubled sign, nan, inf, a dangling exponent and "0x" must
    // all throw rather than return a value.
    for (const char* text : {"", "abc", "1,2,3", "--1", "nan", "inf", "1e", "0x"}) {
        EXPECT_THROW(frxStrToFloat(QString::fromLatin1(text)), EConvertError) << text;
    }
    // "99999999999" exceeds the 32-bit range, so frxStrToInt throws while frxStrToInt64 accepts
    // even the qint64 maximum.
    for (const char* text : {"", "1.5", "x", "99999999999", "-"})
        EXPECT_THROW(frxStrToInt(QString::fromLatin1(text)), EConvertError) << text;
    try {
        frxStrToFloat(u"1,2,3");
        FAIL();
    } catch (const EConvertError& error) {
        EXPECT_STREQ(error.what(), "'1,2,3' is not a valid floating point value");
    }
    EXPECT_EQ(frxStrToInt(u"-42"), -42);
    // A leading $ marks hex: $1F is 31.
    EXPECT_EQ(frxStrToInt(u"$1F"), 31);
    EXPECT_EQ(frxStrToInt64(u"9223372036854775807"), std::numeric_limits<qint64>::max());
}

// The conversion by its rule alone: blanks dropped, each separator made a
// point, one optional sign, then the whole rest a number for from_chars.
std::optional<double> floatByRule(const std::string& text)
{
    // Blanks are skipped and each of ',', '.', '/' becomes '.'. Any other character outside
    // digits, signs and e/E rejects the whole text, including non-ASCII bytes.
    std::string ascii;
    for (const char c : text) {
        if (c == ' ')
            continue;
        if (c == ',' || c == '.' || c == '/')
            ascii += '.';
        else if ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == 'e' || c == 'E')
            ascii += c;
        else
            return std::nullopt;
    }
    const char* begin = ascii.data();
    const char* end = begin + ascii.size();
    // The sign is stripped and reapplied by hand, because from_chars accepts a leading '-' but
    // never a '+'.
    const bool negative = begin < end && *begin == '-';
    if (begin < end && (*begin == '+' || *begin == '-'))
        ++begin;
    // After one sign, a digit or point must follow. "--1" fails here, while "- 1" has already lost
    // its blank and parses as -1.
    if (begin == end || !(*begin == '.' || (*begin >= '0' && *begin <= '9')))
        return std::nullopt;
    double value = 0;
    const auto result = std::from_chars(begin, end, value);
    // Both a parse error (including out-of-range) and leftover characters reject the text. For
    // "1-", from_chars stops after 1 and ptr != end.
    if (result.ec != std::errc() || result.ptr != end)
        return std::nullopt;
    // Negating after parsing keeps the sign of zero, so "-0" yields -0.0, which the bit comparison
    // below tells apart from 0.0.
    return negative ? -value : value;
}

TEST(ValueTextTest, FloatConversionAgreesWithTheRuleBitForBit)
{
    std::vector<std::string> texts = {"0", "-0", "-0.0", "0.1", "0,3", "7/5", "718.1107", "1.", ".5", "-.5", "+1.5",
        "1 234,5", "1e3", "1.5E-7", "00000000000000000001.25", "9007199254740992", "9007199254740993",
        "9007199254740992.5", "0.0000000000000000000001", "0.00000000000000000000001", "1234567890123456789",
        "12345678901234567890", "99999999999999999999.9", "4.35", "0.3000000000000000444", "1.7976931348623157e308",
        "-", "", "1..2", "1,2,3", "--1", "- 1", "1-", "١", "12a"};
    // A fixed seed makes the 200000 random texts the same on every run, so a failure can be
    // reproduced.
    std::mt19937 random(20261213);
    const auto digits = [&random](int count) {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += static_cast<char>('0' + random() % 10);
        return text;
    };
    const char* separators[] = {".", ",", "/", ""};
    const char* signs[] = {"", "", "-", "+"};
    for (int i = 0; i < 200000; ++i) {
        // The shape is an optional sign, 0–11 digits, one separator or none, then 0–9 digits (0–25
        // on every tenth iteration). With no separator this joins two digit runs, and it can
        // produce an empty or sign-only text.
        std::string text = signs[random() % 4] + digits(static_cast<int>(random() % 12));
        text += separators[random() % 4];
        text += digits(static_cast<int>(random() % (i % 10 == 0 ? 26 : 10)));
        // Every 97th text gets a blank at a random spot, which both parsers must ignore.
        if (i % 97 == 0) {
            const size_t at = random() % (text.size() + 1);
            text = text.substr(0, at) + ' ' + text.substr(at);
        }
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        const std::optional<double> expected = floatByRule(text);
        std::optional<double> actual;
        try {
            actual = frxStrToFloat(QString::fromStdString(text));
        } catch (const EConvertError&) {
        }
        // A throw from frxStrToFloat must match a rejection by floatByRule, and a value must match
        // a value.
        ASSERT_EQ(actual.has_value(), expected.has_value()) << text;
        if (expected) {
            // Comparing the raw bits catches a sign-of-zero mismatch or a difference in the last
            // rounding bit, which a tolerance-based comparison would let through.
            ASSERT_EQ(std::bit_cast<std::uint64_t>(*actual), std::bit_cast<std::uint64_t>(*expected)) << text;
        }
    }
}

} // namespace
