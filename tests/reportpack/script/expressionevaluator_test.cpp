/*
 * Drives ExpressionEvaluator over PascalScript, CppScript, JScript and BasicScript text through a
 * fixture whose TestExpressionContext supplies fixed data fields, variables stored as expression
 * text, and system variables. Most tests fill a table of expressions with expected QVariant
 * results or error messages. check() evaluates each row with a fresh evaluator and compares either
 * the type and value or the error text. Later tests use one evaluator directly to inspect the
 * aggregate calls the context records, the reuse of parsed nodes and the parse cache.
 */
#include "expressiontestcontext.h"

#include "reportpack/script/delphiformat.h"

#include <QDateTime>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One row of a check() table, pairing expression text with the QVariant it must produce.
struct ValueCase {
    const char16_t* expression;
    // A QString starting with "!" expects that error, with "~" an error
    // starting with the rest.
    QVariant expected;
};

class ExpressionEvaluatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        context.fields = {{u"Orders.Total"_s, qint64(10)}, {u"Orders.Price"_s, 2.5},
                          {u"Orders.Name"_s, u"Widget"_s}, {u"Orders.Empty"_s, QVariant()}};
        // Variables hold expression text that is evaluated when referenced: A reads B and gives 3,
        // X and Y refer to each other, and Self names itself, so both cycles must be reported as
        // errors.
        context.variables = {{u"A"_s, u"<B> + 1"_s}, {u"B"_s, u"2"_s}, {u"Company Name"_s, u"'Larkspur'"_s},
                             {u"X"_s, u"<Y>"_s}, {u"Y"_s, u"<X>"_s}, {u"Self"_s, u"Self + 1"_s}};
        // Page# and Page are separate names with different values, which lets the tests tell them
        // apart.
        context.system = {{u"Page#"_s, qint64(3)}, {u"TotalPages#"_s, qint64(7)}, {u"Page"_s, qint64(2)},
                          {u"Line#"_s, qint64(5)}};
    }

    QVariant evaluate(ScriptLanguage language, const QString& text, QString* error)
    {
        ExpressionEvaluator evaluator(language, context, testFormatSettings());
        // Each call builds a new evaluator on the stack, so the context's back pointer is reset
        // here before evaluating.
        context.evaluator = &evaluator;
        try {
            return evaluator.evaluate(text);
        } catch (const ExpressionError& e) {
            *error = e.message();
        }
        // The error is written only when evaluation throws, so callers that reuse one string must
        // clear it between calls.
        return {};
    }

    void check(ScriptLanguage language, const ValueCase* cases, std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i) {
            const QString text = QString::fromUtf16(cases[i].expression);
            QString error;
            const QVariant value = evaluate(language, text, &error);
            const QVariant& expected = cases[i].expected;
            // A '!' row must fail with exactly that message, and a '~' row with a message that
            // begins with it; neither kind checks the value.
            if (expected.typeId() == QMetaType::QString && expected.toString().startsWith(u'!')) {
                EXPECT_EQ(error, expected.toString().mid(1)) << text.toStdString();
                continue;
            }
            if (expected.typeId() == QMetaType::QString && expected.toString().startsWith(u'~')) {
                EXPECT_TRUE(error.startsWith(expected.toString().mid(1))) << text.toStdString() << ": "
                                                                          << error.toStdString();
                continue;
            }
            EXPECT_EQ(error, QString()) << text.toStdString();
            // Checking the type id as well as the value makes a row fail when, say, an integer 3
            // comes back where '1' + 2 must give the double 3.0.
            EXPECT_EQ(value.typeId(), expected.typeId()) << text.toStdString();
            EXPECT_EQ(value, expected) << text.toStdString() << " gave " << value.toString().toStdString();
        }
    }

    TestExpressionContext context;
};

// Plain integer literals would make int QVariants, and char16_t pointers would not become QString,
// so these helpers give the qint64 and QString types that check() demands.
QVariant i64(qint64 v) { return QVariant(v); }
QVariant str(const char16_t* s) { return QVariant(QString::fromUtf16(s)); }

} // namespace

TEST_F(ExpressionEvaluatorTest, pascalOperatorsFollowDelphiVariants)
{
    // Integer operands stay qint64, and / always gives a double. mod takes the sign of the
    // dividend, so -7 mod 3 is -1; not on an integer is bitwise, so not 0 is -1. One past the
    // largest qint64 turns into a double instead of wrapping.
    const ValueCase cases[] = {
        {u"1 + 2 * 3", i64(7)},
        {u"(1 + 2) * 3", i64(9)},
        {u"7 div 2", i64(3)},
        {u"-7 mod 3", i64(-1)},
        {u"7 / 2", 3.5},
        {u"2.5 + 1", 3.5},
        {u"-5", i64(-5)},
        {u"'a' + 'b'", str(u"ab")},
        {u"'1' + 2", 3.0},                  // a numeric string joins arithmetic
        {u"5 and 3", i64(1)},
        {u"5 or 2", i64(7)},
        {u"5 xor 1", i64(4)},
        {u"True and False", false},
        {u"True or (1 div 0 = 0)", true}, // the left side decides
        {u"not True", false},
        {u"not 0", i64(-1)},
        {u"1 = 1", true},
        {u"1 <> 2", true},
        {u"'10' = 10", true},
        {u"2 < 10.5", true},
        {u"'b' > 'a'", true},
        {u"3 in [1, 2..5]", true},
        {u"7 in [1, 2..5]", false},
        {u"9223372036854775807 + 1", 9223372036854775808.0},
        {u"1 / 0", str(u"!Floating point division by zero")},
        {u"0 / 0", str(u"!Invalid floating point operation")},
        {u"1 div 0", str(u"!Division by zero")},
        {u"1 mod 0", str(u"!Division by zero")},
        {u"'abc' = 10", str(u"!Could not convert variant of type (String) into type (Double)")},
        {u"Foo", str(u"!Undeclared identifier: 'Foo'")},
        {u"Foo(1)", str(u"!Undeclared identifier: 'Foo'")},
        {u"1 +", str(u"~Syntax error in expression '1 +': ")},
        {u"1; Result := 2", str(u"~Syntax error in expression '1; Result := 2'")},
        {u"nil = nil", true},
    };
    check(ScriptLanguage::PascalScript, cases, std::size(cases));
}

TEST_F(ExpressionEvaluatorTest, clikeOperators)
{
    // Logical && must skip its right side, so 1 / 0 after false raises no error.
    const ValueCase cases[] = {
        {u"1 == 1", true},
        {u"1 != 1", false},
        {u"5 % 3", i64(2)},
        {u"true && false", false},
        {u"false || true", true},
        {u"!true", false},
        {u"1 > 0 ? \"a\" : \"b\"", str(u"a")},
        {u"\"a\" + \"b\"", str(u"ab")},
        {u"7 / 2", 3.5},
        {u"6 & 3", i64(2)},
        {u"1 << 4", i64(16)},
        {u"false && 1 / 0", false},
    };
    // Both C-like dialects must agree on every row.
    check(ScriptLanguage::CppScript, cases, std::size(cases));
    check(ScriptLanguage::JScript, cases, std::size(cases));
}

TEST_F(ExpressionEvaluatorTest, basicOperators)
{
    const ValueCase cases[] = {
        {u"\"a\" & 1", str(u"a1")},
        {u"7 Mod 3", i64(1)},
        {u"7 \\ 2", i64(3)},
        {u"1 = 1", true},
        {u"1 <> 1", false},
        {u"True And False", false},
        {u"Not False", true},
        {u"5 Or 2", i64(7)},
        {u"2 ^ 10", 1024.0},
        {u"\"x\" + \"y\"", str(u"xy")},
    };
    check(ScriptLanguage::BasicScript, cases, std::size(cases));
}

TEST_F(ExpressionEvaluatorTest, commonFunctions)
{
    // Round rounds half to even. Copy treats a start of 0 as 1 and a start past the end as empty.
    // Trim removes ordinary spaces but keeps the no-break space Chr(160). StrToDate drops the
    // time, so 05.03.2024 12:00 minus 01.03.2024 is exactly 4.0 days, not 4.5.
    const ValueCase cases[] = {
        {u"IIF(1 > 0, 'yes', 1 div 0)", str(u"yes")}, // the branch not taken is not evaluated
        {u"IIF(<Orders.\"Total\"> > 100, 'big', 'small')", str(u"small")},
        {u"Copy('Hello', 2, 3)", str(u"ell")},
        {u"Copy('Hello', 0, 2)", str(u"He")},
        {u"Copy('Hello', 9, 2)", str(u"")},
        {u"Pos('l', 'Hello')", i64(3)},
        {u"Pos('z', 'Hello')", i64(0)},
        {u"Length('abc')", i64(3)},
        {u"UpperCase('abc') + LowerCase('DEF')", str(u"ABCdef")},
        {u"Trim('  x ')", str(u"x")},
        {u"TrimLeft(' x ') + '|' + TrimRight(' x ') + '|'", str(u"x | x|")},
        {u"Trim(Chr(160) + 'x')", str(u"\u00A0x")},
        {u"Pos('', 'abc')", i64(0)},
        {u"IntToStr(42)", str(u"42")},
        {u"FloatToStr(2.5)", str(u"2,5")},
        {u"StrToInt('12') + 1", i64(13)},
        {u"StrToInt('x')", str(u"!'x' is not a valid integer value")},
        {u"StrToFloat('1,5') * 2", 3.0},
        {u"Round(2.5)", i64(2)},
        {u"Round(3.5)", i64(4)},
        {u"Trunc(-2.7)", i64(-2)},
        {u"Abs(-3)", i64(3)},
        {u"Abs(-2.5)", 2.5},
        {u"Max(1, 2)", i64(2)},
        {u"Min(1.5, 2)", 1.5},
        {u"Int(2.7)", 2.0},
        {u"Frac(2.5)", 0.5},
        {u"Chr(65) + Chr(1046)", str(u"AЖ")},
        {u"Ord('A')", i64(65)},
        {u"FormatFloat('#,##0.00', 1234.5)", str(u"1 234,50")},
        {u"Format('%d-%s-%.1f', [1, 'a', 2.25])", str(u"1-a-2,3")},
        {u"Format('%d', 'x')", str(u"!Format '%d' invalid or incompatible with argument")},
        {u"DateToStr(StrToDate('05.03.2024'))", str(u"05.03.2024")},
        {u"FormatDateTime('dd.mm.yyyy', StrToDate('31.12.2024') + 1)", str(u"01.01.2025")},
        {u"DayOf(StrToDate('05.03.2024')) + MonthOf(StrToDate('05.03.2024'))", i64(8)},
        {u"YearOf(StrToDate('05.03.2024'))", i64(2024)},
        {u"TimeToStr(StrToDateTime('05.03.2024 10:30:15'))", str(u"10:30:15")},
        {u"StrToDate('05.03.2024 12:00') - StrToDate('01.03.2024')", 4.0},
        {u"Copy('a')", str(u"!Not enough actual parameters")},
        {u"Length('a', 'b')", str(u"!Too many actual parameters")},
        {u"YearOf(Now) > 2000", true},
    };
    check(ScriptLanguage::PascalScript, cases, std::size(cases));
}

TEST_F(ExpressionEvaluatorTest, nowDateAndTimeReadTheContextsClock)
{
    // A fixed clock in the context makes Now, Date and Time predictable: Date is that day at
    // midnight and Time is the time of day on day zero, 30.12.1899, all in UTC. Names match
    // without regard to case and may stand with or without empty parentheses.
    context.now = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));
    const QVariant now = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9), Qt::UTC);
    const QVariant date = QDateTime(QDate(2024, 3, 5), QTime(0, 0), Qt::UTC);
    const QVariant time = QDateTime(QDate(1899, 12, 30), QTime(14, 7, 9), Qt::UTC);
    const ValueCase cases[] = {
        {u"Now", now},
        {u"Now()", now},
        {u"date", date},
        {u"Date()", date},
        {u"TIME", time},
        {u"Time()", time},
        {u"DateToStr(Date) + ' ' + TimeToStr(Time)", str(u"05.03.2024 14:07:09")},
        {u"Now(1)", str(u"!Too many actual parameters")},
    };
    check(ScriptLanguage::PascalScript, cases, std::size(cases));
    const ValueCase clike[] = {
        {u"Now()", now},
        {u"Date()", date},
    };
    check(ScriptLanguage::CppScript, clike, std::size(clike));
}

TEST_F(ExpressionEvaluatorTest, onlyFunctionsWithoutArgumentsStandWithoutParentheses)
{
    // Functions that need arguments, including the aggregates Count and Sum, are not found as bare
    // names, and wrong argument counts give the parameter errors.
    const ValueCase cases[] = {
        {u"Count", str(u"!Undeclared identifier: 'Count'")},
        {u"Trim", str(u"!Undeclared identifier: 'Trim'")},
        {u"Sum()", str(u"!Not enough actual parameters")},
        {u"IIF(True, 1)", str(u"!Not enough actual parameters")},
        {u"Min()", str(u"!Not enough actual parameters")},
        {u"Min(1, 2, 3, 4)", str(u"!Too many actual parameters")},
    };
    check(ScriptLanguage::PascalScript, cases, std::size(cases));
}

TEST_F(ExpressionEvaluatorTest, dataFieldsVariablesAndSystemVariables)
{
    // A null field makes arithmetic give a null result, while a missing field is an error.
    // Variable names may hold spaces and work without angle brackets. Page + 1 uses the system
    // variable Page, which is 2, not Page#.
    const ValueCase cases[] = {
        {u"<Orders.\"Total\"> * 2", i64(20)},
        {u"Orders.\"Total\" + 1", i64(11)},
        {u"Orders.\"Name\" + '!'", str(u"Widget!")},
        {u"<Orders.\"Price\"> * <Orders.\"Total\">", 25.0},
        {u"<Orders.\"Empty\"> + 1", QVariant()},
        {u"<Orders.\"Missing\">", str(u"!Unknown data field: Orders.\"Missing\"")},
        {u"'Orders.\"Total\"'", str(u"Orders.\"Total\"")},  // inside a string it stays text
        {u"<A>", i64(3)},
        {u"A * 10", i64(30)},
        {u"Company Name", str(u"Larkspur")},
        {u"<Company Name> + '!'", str(u"Larkspur!")},
        {u"<X>", str(u"!Variable 'X' refers to itself")},
        {u"Self", str(u"!Variable 'Self' refers to itself")},
        {u"Page#", i64(3)},
        {u"<Page#>", i64(3)},
        {u"<TotalPages#> - <Page#>", i64(4)},
        {u"Page + 1", i64(3)},
        {u"<Nothing here>", str(u"!Undeclared identifier: 'Nothing here'")},
    };
    check(ScriptLanguage::PascalScript, cases, std::size(cases));
    // C-like strings escape quotes with a backslash and Basic strings double them; either way, a
    // field reference inside the string stays text.
    const ValueCase clike[] = {
        {u"<Orders.\"Total\"> * 2", i64(20)},
        {u"Orders.\"Total\" == 10", true},
        {u"\"Orders.\\\"Total\\\"\"", str(u"Orders.\"Total\"")},
    };
    check(ScriptLanguage::CppScript, clike, std::size(clike));
    const ValueCase basic[] = {
        {u"Orders.\"Name\" & \"!\"", str(u"Widget!")},
        {u"\"Orders.\"\"Total\"\"\"", str(u"Orders.\"Total\"")},
    };
    check(ScriptLanguage::BasicScript, basic, std::size(basic));
}

TEST_F(ExpressionEvaluatorTest, longVariableChainsStopAtTheDepthLimit)
{
    // Builds V0 = <V1> + 1 through V99 = <V100> + 1 with V100 = 0, so reaching V0 needs 100 nested
    // variables, while V90 needs 10 and gives 10.
    for (int i = 0; i < 100; ++i)
        context.variables.insert(u"V%1"_s.arg(i), u"<V%1> + 1"_s.arg(i + 1));
    context.variables.insert(u"V100"_s, u"0"_s);
    QString error;
    evaluate(ScriptLanguage::PascalScript, u"<V0>"_s, &error);
    EXPECT_TRUE(error.startsWith(u"Variables nested too deeply"_s)) << error.toStdString();
    // A chain of ten variables stays under the limit and evaluates to 10.
    EXPECT_EQ(evaluate(ScriptLanguage::PascalScript, u"<V90>"_s, &error), QVariant(qint64(10)));
}

TEST_F(ExpressionEvaluatorTest, deepNestingIsAnErrorNotACrash)
{
    QString error;
    // A hundred nested parentheses must still parse. A 2500-term sum only has to give some error,
    // and a hundred thousand open parentheses must give a syntax error rather than a crash.
    const QString deep = QString(100, u'(') + u"1"_s + QString(100, u')');
    EXPECT_EQ(evaluate(ScriptLanguage::PascalScript, deep, &error), QVariant(qint64(1)));
    const QString chain = u"1"_s + u" + 1"_s.repeated(2500);
    error.clear();
    evaluate(ScriptLanguage::PascalScript, chain, &error);
    EXPECT_FALSE(error.isEmpty());
    error.clear();
    evaluate(ScriptLanguage::PascalScript, QString(100000, u'('), &error);
    EXPECT_TRUE(error.startsWith(u"Syntax error in expression"_s));
}

TEST_F(ExpressionEvaluatorTest, aggregatesGoToTheContext)
{
    // Aggregate calls with a band, an optional expression and flags are handed to the context,
    // whose recorded calls are checked below for function, band, flags and whether an expression
    // node was passed.
    ExpressionEvaluator evaluator(ScriptLanguage::PascalScript, context, testFormatSettings());
    context.evaluator = &evaluator;
    EXPECT_EQ(evaluator.evaluate(u"SUM(<Orders.\"Total\">, MasterData1)"_s), QVariant(qint64(10)));
    EXPECT_EQ(evaluator.evaluate(u"COUNT(MasterData1)"_s), QVariant(qint64(1)));
    EXPECT_EQ(evaluator.evaluate(u"AVG(<Orders.\"Price\">, MasterData1, 3)"_s), QVariant(2.5));
    EXPECT_EQ(evaluator.evaluate(u"MIN(<Orders.\"Total\">)"_s), QVariant(qint64(10)));
    EXPECT_EQ(evaluator.evaluate(u"MAX(<Orders.\"Total\">, MasterData1)"_s), QVariant(qint64(10)));
    EXPECT_EQ(evaluator.evaluate(u"Max(1, B)"_s), QVariant(qint64(2))); // B is a variable: the function
    // Only five calls are recorded, so Max(1, B) never reached the context.
    ASSERT_EQ(context.calls.size(), 5);
    // MIN without a band records an empty band name, and COUNT passes no expression node.
    const struct {
        AggregateFunction function;
        const char16_t* band;
        int flags;
        bool hasExpression;
    } expected[] = {
        {AggregateFunction::Sum, u"MasterData1", 0, true},
        {AggregateFunction::Count, u"MasterData1", 0, false},
        {AggregateFunction::Average, u"MasterData1", 3, true},
        {AggregateFunction::Minimum, u"", 0, true},
        {AggregateFunction::Maximum, u"MasterData1", 0, true},
    };
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(context.calls[i].function, expected[i].function) << i;
        EXPECT_EQ(context.calls[i].bandName, QString::fromUtf16(expected[i].band)) << i;
        EXPECT_EQ(context.calls[i].flags, expected[i].flags) << i;
        EXPECT_EQ(context.calls[i].expression != nullptr, expected[i].hasExpression) << i;
    }
    // The same text gives the same node, so the engine can key its totals on it.
    evaluator.evaluate(u"SUM(<Orders.\"Total\">, MasterData1)"_s);
    EXPECT_EQ(context.calls.back().expression, context.calls.front().expression);
    // The engine evaluates the summed expression once per record.
    context.fields.insert(u"Orders.Total"_s, qint64(32));
    // Evaluating the stored node again reads the field's current value, 32 instead of 10.
    EXPECT_EQ(evaluator.evaluateNode(context.calls.front().expression), QVariant(qint64(32)));
}

TEST_F(ExpressionEvaluatorTest, parsedExpressionsAreCachedByText)
{
    // Three rounds over two texts leave two cache entries, so text that fails to parse is kept too
    // and still throws each time. A cached parse still reads the updated field, giving 41 + 1.
    ExpressionEvaluator evaluator(ScriptLanguage::PascalScript, context, testFormatSettings());
    for (int i = 0; i < 3; ++i) {
        evaluator.evaluate(u"<Orders.\"Total\"> + 1"_s);
        EXPECT_THROW(evaluator.evaluate(u"1 +"_s), ExpressionError);
    }
    EXPECT_EQ(evaluator.cacheSize(), 2);
    context.fields.insert(u"Orders.Total"_s, qint64(41));
    EXPECT_EQ(evaluator.evaluate(u"<Orders.\"Total\"> + 1"_s), QVariant(qint64(42)));
}
