/*
 * Tests ScriptInterpreter in four languages against a TestExpressionContext. The tests cover
 * statements and built-ins of each language, error texts with line and column, limits on steps,
 * call depth, native stack and text length, an external termination flag, calls that are refused,
 * and expressions that see both the loaded script's state and the context's fields. run and check
 * compare one value per case; runToEnd checks that a script which must stop is ended for good.
 */
#include "expressiontestcontext.h"

#include "reportpack/script/scripthost.h"
#include "reportpack/script/scriptinterpreter.h"
#include "scripttestsupport.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace Qt::StringLiterals;

namespace {

// One table row: a script, an expression evaluated afterwards, and the expected value, which is a
// "!"-prefixed text when an error is expected.
struct ScriptCase {
    ScriptLanguage language;
    const char16_t* script;
    // Evaluated after the main block ran.
    const char16_t* expression;
    QVariant expected;
};

// The fixture shares one context across all interpreters of a test; each run or runToEnd builds a
// fresh interpreter, so no script state carries between cases.
class ScriptInterpreterTest : public ::testing::Test
{
protected:
    // Loads and runs script, then evaluates expression; an error of any
    // step comes back as "!" and its text.
    QVariant run(ScriptLanguage language, const QString& script, const QString& expression)
    {
        // The test format settings make decimals print with a comma, as in the expected
        // "20,25bcd".
        ScriptInterpreter interpreter(language, context, testFormatSettings());
        ScriptError error;
        // The || short-circuits, so runMainBlock is skipped when load fails. error holds whichever
        // step failed, and its text() carries the language, line and column, as the error table
        // expects.
        if (!interpreter.load(script, &error) || !interpreter.runMainBlock(&error))
            return u"!"_s + error.text();
        // evaluate reports failure by throwing ExpressionError, and only its message() is kept,
        // with no position.
        try {
            return interpreter.evaluate(expression);
        } catch (const ExpressionError& e) {
            return u"!"_s + e.message();
        }
    }

    void check(const ScriptCase* cases, std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i) {
            const ScriptCase& c = cases[i];
            const QVariant value = run(c.language, QString::fromUtf16(c.script), QString::fromUtf16(c.expression));
            // On a mismatch, the output names the language, the script and the value actually
            // produced.
            EXPECT_EQ(value, c.expected) << scriptLanguageName(c.language).toStdString() << ": "
                                         << QString::fromUtf16(c.script).toStdString() << " -> "
                                         << value.toString().toStdString();
        }
    }

    // Runs a script that must end for good; its error.
    ScriptError runToEnd(ScriptLanguage language, const QString& script, const ScriptLimits& limits = ScriptLimits())
    {
        // The load must succeed and the run must fail with isEnded set; only then is the follow-up
        // evaluation checked.
        ScriptInterpreter interpreter(language, context, testFormatSettings());
        interpreter.setLimits(limits);
        ScriptError error;
        EXPECT_TRUE(interpreter.load(script, &error)) << error.text().toStdString();
        EXPECT_FALSE(interpreter.runMainBlock(&error)) << script.toStdString();
        EXPECT_TRUE(interpreter.isEnded()) << script.toStdString();
        // Ended for good: the next entry fails at once with the same message.
        try {
            // Any expression will do; after the end it must throw at once with exactly the message
            // that stopped the run.
            interpreter.evaluate(u"1"_s);
            ADD_FAILURE() << "an ended script still evaluates";
        } catch (const ExpressionError& e) {
            EXPECT_EQ(e.message(), error.message);
        }
        // Callers compare only message, which excludes the position prefix.
        return error;
    }

    // Tests may fill its tables before building an interpreter, as the last test does with fields.
    TestExpressionContext context;
};

// Short aliases keep the case tables on one line each.
constexpr auto Pascal = ScriptLanguage::PascalScript;
constexpr auto Cpp = ScriptLanguage::CppScript;
constexpr auto Basic = ScriptLanguage::BasicScript;
constexpr auto JS = ScriptLanguage::JScript;

// Worked values: 1 + 2 * 3 is 7. The even numbers from 10 down to 2 sum to 30. Adding 7 breaks at
// the first value above 50, which is 56. Inc by 3 until at least 10 gives 12. Skipping 3 gives
// 1245. A var parameter doubles 21 to 42, while a value parameter leaves 5.
TEST_F(ScriptInterpreterTest, statementsOfPascalScript)
{
    // More values: exit keeps Result at 'a'. finally adds '2' before except adds '3', giving
    // "123". 1 + 4 + 9 is 14. Round(2.5) is 2 and Frac(1.25) prints "0,25". IncMonth from 31
    // January 2024 clamps to 29 February. DayOfWeek of 3 March 2024 is 1. After SetLength(A, 4), 4
    // * 10 + High 3 + 9 is 52.
    const ScriptCase cases[] = {
        {Pascal, u"var R: Integer; begin R := 1 + 2 * 3; end.", u"R", qint64(7)},
        {Pascal, u"var R, I: Integer; begin for I := 1 to 10 do R := R + I; end.", u"R", qint64(55)},
        {Pascal, u"var R, I: Integer; begin for I := 10 downto 1 do if I mod 2 = 0 then R := R + I; end.", u"R", qint64(30)},
        {Pascal, u"var R: Integer; begin while R < 100 do begin R := R + 7; if R > 50 then break; end; end.", u"R", qint64(56)},
        {Pascal, u"var R: Integer; begin repeat Inc(R, 3) until R >= 10; end.", u"R", qint64(12)},
        {Pascal, u"var R, I: Integer; begin for I := 1 to 5 do begin if I = 3 then continue; R := R * 10 + I end; end.", u"R", qint64(1245)},
        {Pascal, u"var R: string; begin case 4 of 1: R := 'one'; 2, 3: R := 'few'; 4..9: R := 'many' else R := 'lots' end; end.", u"R", u"many"_s},
        {Pascal, u"var R: string; begin case 'b' of 'a': R := 'A' else R := 'other' end; end.", u"R", u"other"_s},
        {Pascal, u"const N = 5; var R: Integer; begin R := N * N; end.", u"R", qint64(25)},
        {Pascal, u"var R: Integer; procedure Twice(var X: Integer); begin X := X * 2 end; begin R := 21; Twice(R); end.", u"R", qint64(42)},
        {Pascal, u"var R: Integer; procedure Keep(X: Integer); begin X := 0 end; begin R := 5; Keep(R); end.", u"R", qint64(5)},
        {Pascal, u"function Fact(N: Integer): Integer; begin if N <= 1 then Result := 1 else Result := N * Fact(N - 1) end; begin end.", u"Fact(10)", qint64(3628800)},
        {Pascal, u"function Sq(X: Integer): Integer; begin Sq := X * X end; begin end.", u"Sq(9)", qint64(81)},
        {Pascal, u"function F(X: Integer): string; begin Result := 'a'; if X > 0 then exit; Result := 'b' end; begin end.", u"F(1) + F(0)", u"ab"_s},
        {Pascal, u"var R: string; begin try R := 'a'; raise Exception.Create('boom'); R := 'b' except on E: Exception do R := R + E.Message end; end.", u"R", u"aboom"_s},
        {Pascal, u"var R: string; begin try try R := '1'; StrToInt('x') finally R := R + '2' end except R := R + '3' end; end.", u"R", u"123"_s},
        {Pascal, u"var R: Integer; begin try R := 10 div 0 except R := -1 end; end.", u"R", qint64(-1)},
        {Pascal, u"var A: array[1..3] of Integer; R, I: Integer; begin for I := 1 to 3 do A[I] := I * I; R := A[1] + A[2] + A[3]; end.", u"R", qint64(14)},
        {Pascal, u"var S: string; begin S := 'hello'; S[1] := 'J'; Delete(S, 2, 1); Insert('e', S, 2); end.", u"S", u"Jello"_s},
        {Pascal, u"var R: Boolean; begin R := (3 in [1..5]) and not (7 in [1, 2]); end.", u"R", true},
        {Pascal, u"function Outer(X: Integer): Integer; var Y: Integer; procedure Add; begin Y := Y + X end; begin Y := 1; Add; Add; Result := Y end; begin end.", u"Outer(5)", qint64(11)},
        {Pascal, u"var R: Integer; I: Byte; begin R := 7; I := 2; R := R - I; end.", u"R", qint64(5)},
        {Pascal, u"var R: string; begin R := IntToStr(Round(2.5)) + FloatToStr(Frac(1.25)) + Copy('abcdef', 2, 3); end.", u"R", u"20,25bcd"_s},
        {Pascal, u"var R: string; begin R := UpperCase(Trim('  ab ')) + IntToStr(Pos('c', 'abc')) + IntToStr(Length('xyz')); end.", u"R", u"AB33"_s},
        {Pascal, u"var R: string; begin R := Format('%d-%s', [5, 'x']) + FormatFloat('0.00', 3.14159); end.", u"R", u"5-x3,14"_s},
        {Pascal, u"var R: string; begin R := FormatDateTime('dd.mm.yyyy', StrToDate('05.03.2024')); end.", u"R", u"05.03.2024"_s},
        {Pascal, u"var R: string; begin R := IIF(2 > 1, 'yes', 'no'); end.", u"R", u"yes"_s},
        {Pascal, u"var X: Integer = 3; begin end.", u"X", qint64(3)},
        {Pascal, u"var R: string; begin R := IntToStr(StrToIntDef('x', 7)) + QuotedStr('a''b') + StringReplace('a-b-c', '-', '+', [rfReplaceAll]); end.", u"R", u"7'a''b'a+b+c"_s},
        {Pascal, u"var R: string; begin R := FormatDateTime('dd.mm.yyyy', IncMonth(EncodeDate(2024, 1, 31), 1)) + IntToStr(DayOfWeek(EncodeDate(2024, 3, 3))); end.", u"R", u"29.02.20241"_s},
        {Pascal, u"var A: array of Integer; R: Integer; begin SetLength(A, 4); A[3] := 9; R := Length(A) * 10 + High(A) + A[3]; end.", u"R", qint64(52)},
        {Pascal, u"var R: string; begin R := ''; R := R + 'a'; R := R + IntToStr(1); R := R + 'b'; end.", u"R", u"a1b"_s},
    };
    // std::size gives the row count from the array type.
    check(cases, std::size(cases));
}

// Worked values: the C++ switch enters at case 2 and falls through case 3 to break, giving "bc".
// In the C++ try, catch sets 1 and finally adds 10, giving 11. The Basic Step 3 loop adds 1, 4, 7
// and 10 for 22. Case Is > 5 matches 7. Both Basic "&" and JScript "+" turn numbers into text.
TEST_F(ScriptInterpreterTest, statementsOfTheOtherLanguages)
{
    const ScriptCase cases[] = {
        {Cpp, u"int R = 0; for (int i = 0; i < 5; i++) { R += i; }", u"R", qint64(10)},
        {Cpp, u"int R; int twice(int &x) { x = x * 2; return x; } { R = 4; twice(R); }", u"R", qint64(8)},
        {Cpp, u"int fib(int n) { if (n < 2) return n; return fib(n - 1) + fib(n - 2); } {}", u"fib(15)", qint64(610)},
        {Cpp, u"string R = \"\"; switch (2) { case 1: R = \"a\"; case 2: R = R + \"b\"; case 3: R = R + \"c\"; break; default: R = \"d\"; }", u"R", u"bc"_s},
        {Cpp, u"int R = 0; do { R++; } while (R < 7);", u"R", qint64(7)},
        {Cpp, u"int R = 0; try { R = 1 / 0; } catch (e) { R = 1; } finally { R = R + 10; }", u"R", qint64(11)},
        {Cpp, u"int R = 5 > 3 ? 1 : 2;", u"R", qint64(1)},
        {Basic, u"Dim R\nR = 0\nFor I = 1 To 10 Step 3\n  R = R + I\nNext", u"R", qint64(22)},
        {Basic, u"Function Twice(ByRef X)\n  X = X * 2\n  Twice = X\nEnd Function\nDim R\nR = 3\nTwice(R)", u"R", qint64(6)},
        {Basic, u"Dim R\nSelect Case 7\n  Case 1, 2\n    R = \"low\"\n  Case Is > 5\n    R = \"high\"\n  Case Else\n    R = \"mid\"\nEnd Select", u"R", u"high"_s},
        {Basic, u"Dim R\nR = 0\nDo While R < 4\n  R = R + 1\nLoop", u"R", qint64(4)},
        {Basic, u"Dim R\nR = \"a\" & 1 & \"b\"", u"R", u"a1b"_s},
        {JS, u"var R = 0; var a = [1, 2, 3]; for (var i = 0; i < a.length; i++) R += a[i];", u"R", qint64(6)},
        {JS, u"function sq(x) { return x * x; } var R = sq(12);", u"R", qint64(144)},
        {JS, u"var R = \"n\" + 5;", u"R", u"n5"_s},
        {JS, u"var R = 0; while (true) { R++; if (R == 3) break; }", u"R", qint64(3)},
    };
    check(cases, std::size(cases));
}

// Every expected text is error.text() from a load or run failure, so it starts with the language
// name and a line and column counted from 1. Errors found while loading, such as a missing
// expression, an assignment to a constant or an oversized array, take the same form as runtime
// ones.
TEST_F(ScriptInterpreterTest, errorsNameLanguageLineAndColumn)
{
    const ScriptCase cases[] = {
        {Pascal, u"var R: Integer;\nbegin\n  R := 1 div 0;\nend.", u"R", u"!PascalScript error at line 3, column 3: Division by zero"_s},
        {Pascal, u"begin\n  Foo;\nend.", u"1", u"!PascalScript error at line 2, column 3: Undeclared identifier: 'Foo'"_s},
        {Pascal, u"begin\n  raise Exception.Create('bad');\nend.", u"1", u"!PascalScript error at line 2, column 3: bad"_s},
        {Pascal, u"begin x := ; end.", u"1", u"!PascalScript error at line 1, column 12: expression expected but \";\" found"_s},
        {Pascal, u"const C = 1; begin C := 2; end.", u"1", u"!PascalScript error at line 1, column 20: Left side cannot be assigned to"_s},
        {Pascal, u"var A: array[1..10000, 1..10000] of Integer;\nbegin end.", u"1",
         u"!PascalScript error at line 1, column 14: Array too large or of negative size"_s},
        {JS, u"var a = 1;\nvar b = a.foo;", u"1", u"!JScript error at line 2, column 5: Undeclared identifier: 'foo'"_s},
    };
    check(cases, std::size(cases));
}

// The step budget is set to 100000 here, while callDepth keeps its default, which the messages
// show as 400. An except block around the recursion or around a raise does not stop either limit,
// because the limit error still ends the script.
TEST_F(ScriptInterpreterTest, endlessLoopsAndRecursionStopWithinTheLimits)
{
    const struct {
        ScriptLanguage language;
        const char16_t* script;
        const char16_t* message;
    } cases[] = {
        {Pascal, u"begin while true do; end.", u"The script ran longer than 100000 steps and was stopped"},
        {Pascal, u"begin repeat until false; end.", u"The script ran longer than 100000 steps and was stopped"},
        {Pascal, u"procedure P; begin P end; begin P end.", u"The script called its routines deeper than 400 levels and was stopped"},
        {Pascal, u"procedure P; begin try P except end end; begin P end.", u"The script called its routines deeper than 400 levels and was stopped"},
        {Pascal, u"begin while true do try raise Exception.Create('x') except end; end.", u"The script ran longer than 100000 steps and was stopped"},
        {Cpp, u"for (;;) {}", u"The script ran longer than 100000 steps and was stopped"},
        {Basic, u"Do\nLoop", u"The script ran longer than 100000 steps and was stopped"},
        {JS, u"function f() { return f(); } f();", u"The script called its routines deeper than 400 levels and was stopped"},
    };
    ScriptLimits limits;
    limits.stepBudget = 100000;
    for (const auto& c : cases)
        EXPECT_EQ(runToEnd(c.language, QString::fromUtf16(c.script), limits).message, QString::fromUtf16(c.message));
}

// F has no base case, so only a guard stops it; the expected message is the native-stack guard's,
// not the 400-level depth limit's.
TEST_F(ScriptInterpreterTest, recursionThroughDeepExpressionsStopsBeforeTheStackEnds)
{
    // Each call nests 120 parentheses deep: the stack ends long before 400 calls.
    const QString deep = u"(1 + "_s.repeated(120) + u"F(N - 1)"_s + QString(120, u')');
    const QString script = u"function F(N: Integer): Integer; begin Result := "_s + deep + u" end;\nbegin F(400) end."_s;
    EXPECT_EQ(runToEnd(Pascal, script).message, u"The script called its routines too deeply for the stack and was stopped"_s);
}

// With textLength 1000, each growth pattern passes the limit well inside 40 rounds. Doubling "ab"
// reaches 1024 at round 9, and appending Copy(S, 1, 100) reaches 1028 at round 15.
TEST_F(ScriptInterpreterTest, textsStayWithinTheirLimit)
{
    ScriptInterpreter interpreter(Pascal, context, testFormatSettings());
    ScriptLimits limits;
    limits.textLength = 1000;
    interpreter.setLimits(limits);
    // The same interpreter loads each script in turn, so a fresh load must be accepted after a
    // failed run.
    for (const char16_t* growth : {u"S := S + S", u"S := S + Copy(S, 1, 100)", u"S := 'x' + S + S"}) {
        ASSERT_TRUE(interpreter.load(u"var S: string; I: Integer;\nbegin\n  S := 'ab';\n  for I := 1 to 40 do %1;\nend."_s.arg(
            QString::fromUtf16(growth))));
        ScriptError error;
        EXPECT_FALSE(interpreter.runMainBlock(&error)) << QString::fromUtf16(growth).toStdString();
        EXPECT_EQ(error.message, u"Text too long: more than 1000 characters"_s);
    }
}

TEST_F(ScriptInterpreterTest, damagedScriptsFailCleanly)
{
    // Every prefix of a few real-shaped scripts, run with a small budget:
    // each loads and runs or fails with a message, none crashes or hangs.
    const struct {
        ScriptLanguage language;
        const char16_t* script;
    } scripts[] = {
        {Pascal, u"var R: Integer; A: array[1..3] of string;\nfunction F(var X: Integer; Y: string = 'a'): string;\n"
                 "begin Inc(X); try Result := Y + IntToStr(X div (X - 1)) except on E: Exception do Result := E.Message end end;\n"
                 "begin for R := 1 to 3 do A[R] := F(R); case R of 1..2: R := 0 else repeat Dec(R) until R < 0 end; "
                 "with Report do R := R; while R < 10 do R := R + 1 end."},
        {Cpp, u"int fib(int n) { if (n < 2) return n; return fib(n - 1) + fib(n - 2); }\n"
              "{ int i; for (i = 0; i < 5; i++) { switch (i) { case 1: break; default: fib(i); } } }"},
        {Basic, u"Function F(ByRef X)\n  X = X + 1\n  F = X\nEnd Function\nDim R\nR = 0\n"
                "Do While R < 5\n  F(R)\nLoop\nSelect Case R\n  Case Is > 3\n    R = \"big\"\nEnd Select"},
        {JS, u"function f(x) { return x * 2; } var a = [1, 2, 3]; var s = 0; for (var i in a) s += f(a[i]); "
             "try { s = s / 0; } catch (e) { s = e.Message; } finally { s += 1; }"},
    };
    // Small limits keep the hundreds of prefix runs short even when a prefix loops.
    ScriptLimits limits;
    limits.stepBudget = 5000;
    limits.callDepth = 50;
    for (const auto& entry : scripts) {
        const QString script = QString::fromUtf16(entry.script);
        // Lengths run from 0 to the full size inclusive, so the empty script and the complete
        // script are both tried.
        for (qsizetype length = 0; length <= script.size(); ++length) {
            ScriptInterpreter interpreter(entry.language, context, testFormatSettings());
            interpreter.setLimits(limits);
            ScriptError error;
            // A prefix that does not load must still say why; the run is then skipped.
            if (!interpreter.load(script.left(length), &error)) {
                EXPECT_FALSE(error.message.isEmpty());
                continue;
            }
            if (!interpreter.runMainBlock(&error)) {
                EXPECT_FALSE(error.message.isEmpty()) << script.left(length).toStdString();
            }
        }
    }
}

// The flag is already true before the run starts, so the loop must stop with the termination
// message instead of using up a step budget.
TEST_F(ScriptInterpreterTest, theTerminationFlagStopsAScript)
{
    ScriptInterpreter interpreter(Pascal, context, testFormatSettings());
    std::atomic_bool terminated{true};
    interpreter.setTerminationFlag(&terminated);
    ASSERT_TRUE(interpreter.load(u"var I: Integer; begin while true do I := I + 1; end."_s));
    ScriptError error;
    EXPECT_FALSE(interpreter.runMainBlock(&error));
    EXPECT_EQ(error.message, u"Preparing was stopped"_s);
}

// Each refused routine ends the script through runToEnd, even the ShellExecute call wrapped in
// try..except. The message must start with the fixed phrase naming that routine.
TEST_F(ScriptInterpreterTest, callsThatReachOutsideTheReportEndTheScript)
{
    const struct {
        ScriptLanguage language;
        const char16_t* script;
        const char16_t* name;
    } cases[] = {
        {Pascal, u"var X: Variant; begin X := CreateOleObject('Excel.Application'); end.", u"CreateOleObject"},
        {Pascal, u"begin try ShellExecute(0, 'open', 'calc', '', '', 1) except end; end.", u"ShellExecute"},
        {Pascal, u"var F: Variant; begin F := TFileStream.Create('x', 0); end.", u"TFileStream"},
        {Pascal, u"begin DeleteFile('/etc/passwd'); end.", u"DeleteFile"},
        {Pascal, u"var S: string; begin S := GetEnvironmentVariable('HOME'); end.", u"GetEnvironmentVariable"},
        {Cpp, u"{ LoadLibrary(\"x.dll\"); }", u"LoadLibrary"},
        {Basic, u"Dim X\nX = CreateOleObject(\"Word.Application\")", u"CreateOleObject"},
        {JS, u"var x = WinExec(\"cmd\", 0);", u"WinExec"},
    };
    for (const auto& c : cases) {
        const ScriptError error = runToEnd(c.language, QString::fromUtf16(c.script));
        EXPECT_TRUE(error.message.startsWith(
            u"The script called '%1', which reaches outside the report"_s.arg(QString::fromUtf16(c.name))))
            << error.text().toStdString();
    }
}

// The main block sets Count to 100 and the call to Words increments it, so the later evaluation of
// Count returns 101. This shows that script globals persist between evaluate calls. Get reads a
// field from its name as text, giving 1234 + 1.
TEST_F(ScriptInterpreterTest, expressionsSeeTheScriptAndTheContext)
{
    context.fields = {{u"Orders.Total"_s, qint64(1234)}};
    ScriptInterpreter interpreter(Pascal, context, testFormatSettings());
    ASSERT_TRUE(interpreter.load(u"var Count: Integer;\n"
                                 "function Words(N: Integer): string; begin Inc(Count); Result := 'n=' + IntToStr(N) end;\n"
                                 "begin Count := 100 end."_s));
    ASSERT_TRUE(interpreter.runMainBlock());
    EXPECT_EQ(interpreter.evaluate(u"Words(<Orders.\"Total\">)"_s), QVariant(u"n=1234"_s));
    EXPECT_EQ(interpreter.evaluate(u"Count"_s), QVariant(qint64(101)));
    EXPECT_EQ(interpreter.evaluate(u"Get('Orders.\"Total\"') + 1"_s), QVariant(qint64(1235)));
    ScriptError error;
    // Looking up "words" in lower case finds Words; the lookup ignores case.
    EXPECT_EQ(interpreter.call(u"words"_s, {qint64(7)}, &error), QVariant(u"n=7"_s));
    // call returns an empty optional for an unknown routine and fills error with the
    // undeclared-identifier message.
    EXPECT_FALSE(interpreter.call(u"Missing"_s, {}, &error).has_value());
    EXPECT_EQ(error.message, u"Undeclared identifier: 'Missing'"_s);
}

} // namespace
