/*
 * Tests expandMemoText over a fixture that pairs fixed Orders fields with a PascalScript evaluator
 * using the blank-separator test format settings. Each test builds MemoTextOptions, expands a memo
 * text and compares the resulting text, and sometimes the error list. The cases cover matching of
 * expression delimiters, error texts written in place, switched-off expressions, reading
 * delimiters from a property string, display formats with hideZeros, and inputs that are huge,
 * deeply nested or unterminated.
 */
#include "expressiontestcontext.h"

#include "reportpack/script/memotextexpansion.h"

#include <QDateTime>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class MemoTextExpansionTest : public ::testing::Test
{
protected:
    // Runs before every test and fills the field table that TestExpressionContext::dataField
    // searches with the key "DataSet.Field". So Orders."Total" resolves to 10, Sum (1234.5) drives
    // the decimal and thousands cases, and Zero drives the hideZeros cases.
    void SetUp() override
    {
        context.fields = {{u"Orders.Total"_s, qint64(10)}, {u"Orders.Name"_s, u"Widget"_s},
                          {u"Orders.Zero"_s, qint64(0)}, {u"Orders.Date"_s, QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
                          {u"Orders.Paid"_s, true}, {u"Orders.Sum"_s, 1234.5}};
    }

    // Default options are used unless a test passes its own; the error test below relies on them
    // to treat square brackets as delimiters.
    MemoExpansion expand(const QString& text, const MemoTextOptions& options = {})
    {
        return expandMemoText(text, evaluator, options);
    }

    TestExpressionContext context;
    // Declared after context on purpose: members are initialized in declaration order, so context
    // already exists when the evaluator is given it.
    ExpressionEvaluator evaluator{ScriptLanguage::PascalScript, context, testFormatSettings()};
};

} // namespace

TEST_F(MemoTextExpansionTest, expressionsBetweenDelimitersAreReplaced)
{
    // Each case carries its own delimiter pair. The cases show that a close delimiter inside a
    // quoted string ('[x]', 'a]b') or inside a balanced set constructor ([1, 3]) does not end the
    // expression. An open delimiter without a close stays as literal text, and "[]" expands to
    // nothing. Plain values use the comma decimal of these settings, so 1234.5 prints as "1234,5"
    // with no thousands separator.
    const struct {
        const char16_t* text;
        const char16_t* open;
        const char16_t* close;
        const char16_t* expected;
    } cases[] = {
        {u"Total: [1 + 2]", u"[", u"]", u"Total: 3"},
        {u"[<Orders.\"Total\">] and [Orders.\"Name\"]", u"[", u"]", u"10 and Widget"},
        {u"no expressions", u"[", u"]", u"no expressions"},
        {u"<%1 + 1%> [x]", u"<%", u"%>", u"2 [x]"},
        {u"[IIF(<Orders.\"Total\"> > 0, '[x]', 'y')]", u"[", u"]", u"[x]"},
        {u"[Copy('a]b', 1, 3)]!", u"[", u"]", u"a]b!"},
        {u"[3 in [1, 3]]", u"[", u"]", u"True"},
        {u"open [1 + 2", u"[", u"]", u"open [1 + 2"},
        {u"[1][2]\n[3]", u"[", u"]", u"12\n3"},
        {u"[]", u"[", u"]", u""},
        {u"[Orders.\"Sum\"]", u"[", u"]", u"1234,5"},
    };
    for (const auto& c : cases) {
        MemoTextOptions options;
        options.delimiters = {QString::fromUtf16(c.open), QString::fromUtf16(c.close)};
        const MemoExpansion result = expand(QString::fromUtf16(c.text), options);
        EXPECT_EQ(result.text, QString::fromUtf16(c.expected)) << QString::fromUtf16(c.text).toStdString();
        // None of these cases may report an error, including the unterminated and empty ones.
        EXPECT_TRUE(result.errors.isEmpty()) << QString::fromUtf16(c.text).toStdString();
    }
}

// A failing expression writes its message into the text where it stood and also adds it to errors,
// while later expressions still expand.
TEST_F(MemoTextExpansionTest, failedExpressionsPrintTheirErrorInPlace)
{
    MemoExpansion result = expand(u"a [Foo] b [1 + 1]"_s);
    EXPECT_EQ(result.text, u"a Undeclared identifier: 'Foo' b 2"_s);
    EXPECT_EQ(result.errors, QStringList{u"Undeclared identifier: 'Foo'"_s});
    // "/" fails with the floating-point message and "div" with the integer one; the middle "[2]"
    // still prints, so two failures give two entries.
    result = expand(u"[1/0][2][1 div 0]"_s);
    EXPECT_EQ(result.text, u"Floating point division by zero2Division by zero"_s);
    EXPECT_EQ(result.errors.size(), 2);
}

// With expressions off, even the undeclared identifier is left alone, so nothing between the
// brackets is evaluated.
TEST_F(MemoTextExpansionTest, allowExpressionsOffKeepsTheText)
{
    MemoTextOptions options;
    options.allowExpressions = false;
    EXPECT_EQ(expand(u"[1 + 2] [Foo]"_s, options).text, u"[1 + 2] [Foo]"_s);
}

// The property is read as "open,close". A missing part falls back to its bracket, so an empty
// property gives "[" and "<," keeps "<" but closes with "]".
TEST_F(MemoTextExpansionTest, delimitersComeFromTheProperty)
{
    const ExpressionDelimiters pair = ExpressionDelimiters::fromProperty(u"<%,%>"_s);
    EXPECT_EQ(pair.open, u"<%"_s);
    EXPECT_EQ(pair.close, u"%>"_s);
    EXPECT_EQ(ExpressionDelimiters::fromProperty(u""_s).open, u"["_s);
    EXPECT_EQ(ExpressionDelimiters::fromProperty(u"<,"_s).close, u"]"_s);
}

// Worked examples: "%2.2f" gives 3.14159 as "3,14" and the integer 10 as "10,00". "#,##0.00" gives
// 1234.5 as "1 234,50" with the blank thousands separator, and a decimalSeparator of "." makes
// that "1 234.50". The text '12,5' is read as a number, while "Widget" passes through unformatted.
// The boolean format lists the false word first, then the true word. hideZeros blanks a numeric
// zero, even under a numeric format ("[0.0] x" gives " x"), but not the text '0'.
TEST_F(MemoTextExpansionTest, displayFormatsAndHideZeros)
{
    const struct {
        const char16_t* text;
        TfrxFormatKind kind;
        const char16_t* formatStr;
        const char16_t* decimalSeparator;
        bool hideZeros;
        const char16_t* expected;
    } cases[] = {
        {u"[3.14159]", TfrxFormatKind::fkNumeric, u"%2.2f", u"", false, u"3,14"},
        {u"[Orders.\"Total\"]", TfrxFormatKind::fkNumeric, u"%2.2f", u"", false, u"10,00"},
        {u"[Orders.\"Total\"]", TfrxFormatKind::fkNumeric, u"%d pcs", u"", false, u"10 pcs"},
        {u"[Orders.\"Sum\"]", TfrxFormatKind::fkNumeric, u"#,##0.00", u"", false, u"1 234,50"},
        {u"[Orders.\"Sum\"]", TfrxFormatKind::fkNumeric, u"#,##0.00", u".", false, u"1 234.50"},
        {u"['12,5']", TfrxFormatKind::fkNumeric, u"0.00", u"", false, u"12,50"},
        {u"[Orders.\"Name\"]", TfrxFormatKind::fkNumeric, u"0.00", u"", false, u"Widget"},
        {u"[Orders.\"Date\"]", TfrxFormatKind::fkDateTime, u"dd.mm.yyyy", u"", false, u"05.03.2024"},
        {u"[Orders.\"Date\"]", TfrxFormatKind::fkDateTime, u"d mmmm yyyy", u"", false, u"5 Март 2024"},
        {u"[Orders.\"Paid\"]", TfrxFormatKind::fkBoolean, u"Нет,Да", u"", false, u"Да"},
        {u"[1 = 2]", TfrxFormatKind::fkBoolean, u"Нет,Да", u"", false, u"Нет"},
        {u"[Orders.\"Paid\"]", TfrxFormatKind::fkText, u"", u"", false, u"True"},
        {u"[Orders.\"Zero\"]", TfrxFormatKind::fkText, u"", u"", true, u""},
        {u"[0.0] x", TfrxFormatKind::fkNumeric, u"0.00", u"", true, u" x"},
        {u"['0']", TfrxFormatKind::fkText, u"", u"", true, u"0"},
        {u"[Orders.\"Zero\"]", TfrxFormatKind::fkNumeric, u"0.00", u"", false, u"0,00"},
    };
    for (const auto& c : cases) {
        MemoTextOptions options;
        options.displayFormat.kind = c.kind;
        options.displayFormat.formatStr = QString::fromUtf16(c.formatStr);
        options.displayFormat.decimalSeparator = QString::fromUtf16(c.decimalSeparator);
        options.hideZeros = c.hideZeros;
        // The failure message names both the text and the format, because several cases share a
        // text.
        EXPECT_EQ(expand(QString::fromUtf16(c.text), options).text, QString::fromUtf16(c.expected))
            << QString::fromUtf16(c.text).toStdString() << " " << QString::fromUtf16(c.formatStr).toStdString();
    }
}

// Expansion must end with bounded results. 100000 unmatched open brackets stay literal, 5000
// nested parentheses yield exactly one error, and an unterminated string inside brackets yields
// one error but keeps the text after it.
TEST_F(MemoTextExpansionTest, hostileTextsEndCleanly)
{
    EXPECT_EQ(expand(QString(100000, u'[')).text, QString(100000, u'['));
    const MemoExpansion deep = expand(u"["_s + QString(5000, u'(') + u"1"_s + QString(5000, u')') + u"]"_s);
    EXPECT_EQ(deep.errors.size(), 1);
    const MemoExpansion unterminated = expand(u"['unterminated] after"_s);
    EXPECT_EQ(unterminated.errors.size(), 1);
    EXPECT_TRUE(unterminated.text.endsWith(u" after"_s));
}
