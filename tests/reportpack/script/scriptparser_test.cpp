/*
 * Table-driven parser tests for the four script languages. Each language has an accepted table,
 * whose texts must parse as main programs and yield the listed Get references in order, and a
 * rejected table, whose texts must fail to parse. checkAccepted and checkRejected walk a table
 * between two pointers, and each TEST passes std::begin and std::end of one table with its
 * language. Separate tests cover Pascal unit mode, keywords reserved in any case, and the exact
 * "line:column: message" text of parse errors.
 */
#include "scripttestsupport.h"

#include "reportpack/script/scriptparser.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One script the parser must accept. references lists the expected references in source order;
// both <...> references and Get('...') calls in the text count.
struct Accepted {
    const char* name;
    const char16_t* text;
    QStringList references;
};

// One script that must fail to parse in main program mode; name labels the failure message.
struct Rejected {
    const char* name;
    const char16_t* text;
};

// SCOPED_TRACE tags every failure inside the loop with the case name, including the "does not
// parse" failure that referencesOfScript adds.
void checkAccepted(const Accepted* begin, const Accepted* end, ScriptLanguage language)
{
    for (const Accepted* c = begin; c != end; ++c) {
        SCOPED_TRACE(c->name);
        EXPECT_EQ(referencesOfScript(QString::fromUtf16(c->text), language), c->references);
    }
}

// Only the absence of a tree is checked, not the error text. Texts are parsed in main program
// mode, so a Pascal text with declarations but no main block counts as broken here.
void checkRejected(const Rejected* begin, const Rejected* end, ScriptLanguage language)
{
    for (const Rejected* c = begin; c != end; ++c)
        EXPECT_FALSE(parseScript(QString::fromUtf16(c->text), language, ScriptParseMode::MainProgram))
            << c->name;
}

// A Pascal program needs a final "begin ... end.". A leading byte order mark is skipped and
// nothing after "end." is read, so the trailing garbage with an open quote still parses. A
// Get('...') call counts as a reference like <...>, in any letter case (GET). Text inside strings
// and in the three comment forms does not.
const Accepted pascalAccepted[] = {
    {"empty main block", u"begin end.", {}},
    {"program header", u"program Test; begin end.", {}},
    {"byte order mark before the text", u"\uFEFFbegin end.", {}},
    {"text after the final end is not read", u"begin end. ) garbage '", {}},
    {"event handler with a reference in a condition", uR"(
procedure Memo1OnBeforePrint(Sender: TfrxComponent);
begin
  if <Orders."Total"> > 100 then
    Memo1.Font.Color := clRed
  else
    Memo1.Font.Color := clBlack;
end;

begin
end.)", {u"Orders.\"Total\""_s}},
    {"unit parts: uses, const, var, function with locals", uR"(
uses 'common.pas', Other.Unit;
const
  Limit = 10;
  Title: string = 'It''s a ' + #13#10 + 'title'#9'x';
  Months: array[1..3] of string = ('Jan', 'Feb', 'Mar');
  Letters: set of Char = ['a'..'z', '_'];
var
  Total, Count: Integer;
  Names: array[0..9] of string;
  Short: string[20];
  Started: Boolean = False;
function Sum(A, B: Double; var C: Integer; const D: string = 'x'): Double;
var
  I: Integer;
  procedure Nested; begin end;
begin
  Result := A + B * 2 div 3 mod 4 - $FF shl 1;
  for I := 0 to 9 do
    Names[I] := IntToStr(I);
end;
procedure Later; forward;
begin
  Total := Round(Sum(1.5, 2e3, Count, 'y'));
end.)", {}},
    {"every statement form", uR"(
procedure Run;
var S: string;
begin
  case Get('Orders."Kind"') of
    1, 2..4: S := 'low';
    5: begin S := 'five'; Exit; end;
  else
    S := 'other';
  end;
  while Count < 10 do Inc(Count);
  repeat Dec(Count) until Count = 0;
  try
    Report.Variables['X'] := S;
  except
    ShowMessage('failed');
  end;
  try S := '' finally S := 'done' end;
  try S := '' except on E: Exception do ShowMessage(E.Message); on EAbort do ; else Raise; end;
  with Memo1, Memo1.Font do begin Text := 'a'; Size := 8; end;
  if (Count in [1, 3, 5..7]) and not Flag or (S <> '') then raise Exception.Create('bad');
  for I := 10 downto 1 do begin if I = 5 then Break else Continue; end;
  P := @Run; X := nil; B := True; Exit(1);
  TfrxMemoView(Sender).Memo.Text := Format('%d %s', [1, 'a']);
  if Sender is TfrxMemoView then (Sender as TfrxMemoView).Visible := False;;
end;
begin Run; end.)", {u"Orders.\"Kind\""_s}},
    {"letters of other scripts and the three comment forms", uR"(
// комментарий
{ block comment }
(* another
   comment *)
var Сумма: Double;
begin
  Сумма := <Заказы."Сумма"> * 1.2; { ещё }
end.)", {u"Заказы.\"Сумма\""_s}},
    {"references as arguments and in concatenations", uR"(
begin
  Memo1.Text := FormatFloat('0.00', <frxDB."Price">) + ' / ' + <frxDB."Name"> + <Page#>;
  Picture1.LoadFromFile(<Aux."Logo Path">);
end.)", {u"frxDB.\"Price\""_s, u"frxDB.\"Name\""_s, u"Page#"_s, u"Aux.\"Logo Path\""_s}},
    {"references inside strings and comments are text", u"begin S := '<A.\"B\">'; // <C.\"D\">\n { <E.\"F\"> } end.", {}},
    {"a Get call spelled in another case", u"begin x := GET('A.\"B\"'); end.", {u"A.\"B\""_s}},
    {"a reference right after an operator and inside not", u"begin if not(<A.\"B\">=1)and(<C.\"D\"><>2) then x := -<E.\"F\">; end.",
     {u"A.\"B\""_s, u"C.\"D\""_s, u"E.\"F\""_s}},
};

// Every text here must fail in main program mode. The "declarations without a main block" text
// does parse in unit mode, as unitModeAllowsDeclarationsWithoutMainBlock shows. A character code
// such as #99999999 is checked for range, not just scanned as digits.
const Rejected pascalRejected[] = {
    {"empty text", u""},
    {"only comments", u"// nothing\n{ here }"},
    {"begin without end", u"begin"},
    {"end without the final dot", u"begin end"},
    {"declarations without a main block", u"procedure X; begin end;"},
    {"missing operand", u"begin x := ; end."},
    {"if without condition", u"begin if then x := 1; end."},
    {"unterminated string", u"begin x := 'abc; end."},
    {"unterminated comment", u"{ begin end."},
    {"two designators in a row", u"begin a b; end."},
    {"reference without closing bracket", u"begin x := <broken; end."},
    {"assignment to a literal", u"begin 1 := 2; end."},
    {"unclosed parenthesis", u"begin x := (1 + 2; end."},
    {"semicolon before else", u"begin if a then b; else c; end."},
    {"case label without colon", u"begin case x of 1: ; 2 end; end."},
    {"character code out of range", u"begin x := #99999999; end."},
    {"character outside any token", u"begin x := 1 ? 2; end."},
};

// In C++Script the main block is a bare brace block after the declarations. # directives,
// single-quoted strings with backslash escapes, and a line end in place of ";" are accepted.
// Get("Orders.\"Name\"") is written with escaped quotes, yet the expected reference holds plain
// quotes with no backslashes.
const Accepted cppAccepted[] = {
    {"empty main block", u"{}", {}},
    {"functions, declarations and every statement form", uR"(
#include "common.cpp"
#language C++Script
int Count = 0, Max;
string Names[10];
void Memo1OnBeforePrint(TfrxComponent Sender)
{
  // line comment
  /* block
     comment */
  if (<Orders."Total"> > 100 && !Flag) {
    Memo1.Font.Color = clRed;
  } else Memo1.Font.Color = clBlack;
  for (int i = 0; i < 10; i++) Names[i] = IntToStr(i);
  for (;;) break;
  while (Count < 10) Count += 2;
  do { Count--; } while (Count > 0);
  switch (Count) { case 1: case 2: Max = 1; break; default: Max = 0; }
  try { Report.Variables["X"] = 'it\'s' + "a\tb\\" + "\x41\u0042"; } catch { ShowMessage("x"); } finally { Count = 0; }
  try { Count = 1 / Count; } catch (Exception e) { Count = 0; }
  Memo1.Text = Count == 1 ? "one" : Get("Orders.\"Name\"");
  TStringList list = new TStringList();
  list.Add(0x1F | 3 & ~1 ^ 2 << 1 >> 1);
  delete list;
  return;
}
Variant Twice(Variant x, int &y = 2) { return x * 2 % 3; }
{
  Memo1OnBeforePrint(null);
  Max = true ? -1 : +1;
}
)", {u"Orders.\"Total\""_s, u"Orders.\"Name\""_s}},
    {"letters of other scripts", u"{ Сумма = <Заказы.\"Сумма\"> * 1.2; }", {u"Заказы.\"Сумма\""_s}},
    {"references inside strings and comments are text", u"{ s = \"<A.\\\"B\\\">\"; /* <C.\"D\"> */ }", {}},
    {"a line end ends a statement", u"{\n  a = <A.\"B\">\n  b = 2\n}", {u"A.\"B\""_s}},
};

// A line end can end a C++Script statement, but two statements on one line still need ";" between
// them; the error test places the failure at the "b" in column 9.
const Rejected cppRejected[] = {
    {"empty text", u""},
    {"open block", u"{"},
    {"declaration without value", u"int x = ;"},
    {"open if body", u"if (x) {"},
    {"unterminated string", u"x = 'abc;"},
    {"trailing comma in arguments", u"f(1,);"},
    {"three names", u"a b c;"},
    {"two statements on one line", u"{ a = 1 b = 2 }"},
    {"case outside switch", u"case 1: x = 1;"},
    {"unterminated comment", u"/* unclosed"},
    {"bad escape", u"x = \"a\\xZZ\";"},
    {"assignment to a call result sum", u"a + b = 1;"},
    {"try without handler", u"try { a = 1; }"},
    {"closing brace alone", u"}"},
};

// JScript needs no main block: statements may stand at top level. A line end can stand in for ";",
// as in the if branch before else. Imports take string file names.
const Accepted jscriptAccepted[] = {
    {"statements at top level", u"x = 1;", {}},
    {"functions, declarations and every statement form", uR"(
import "common.js", "other.js";
var total = 0, names = [1, 2, "three", 'four'];
function Memo1OnBeforePrint(Sender) {
  if (<Orders."Total"> > 100) Memo1.Font.Color = clRed
  else { Memo1.Font.Color = clBlack; }
  for (var i = 0; i < 10; i++) { total += i % 3; }
  for (var k in names) total++;
  for (k in names) { continue; }
  while (total > 0) total -= 1;
  do total++; while (total < 5);
  switch (total) { case 5: total = 0; break; default: break; }
  try { throwIt(); } catch (e) { ShowMessage(e.message); } finally { total = -1; }
  var f = function (x) { return x * 2; };
  var o = new Date(), p = new Some.Thing;
  delete o;
  return total === 5 ? null : total !== 4 || false;
}
Memo1OnBeforePrint(Get('Orders."Name"'));
)", {u"Orders.\"Total\""_s, u"Orders.\"Name\""_s}},
    {"letters of other scripts", u"var Сумма = <Заказы.\"Сумма\"> * 1.2", {u"Заказы.\"Сумма\""_s}},
};

// A text of only whitespace counts as empty. "import common;" fails because import accepts only
// strings, as in the accepted table.
const Rejected jscriptRejected[] = {
    {"empty text", u"   \n"},
    {"function without body", u"function f()"},
    {"var without name", u"var = 1;"},
    {"missing parenthesis", u"if (x { }"},
    {"unterminated string", u"x = \"abc"},
    {"two statements on one line", u"a = 1 b = 2"},
    {"import of a name", u"import common;"},
    {"incomplete ternary", u"x = a ? b;"},
    {"default outside switch", u"default: x = 1;"},
};

// BasicScript statements end at line ends, ":" joins statements on one line, and " _" continues a
// line. A doubled quote escapes a quote inside a string, so Get("Orders.""Name""") yields
// Orders."Name".
const Accepted basicAccepted[] = {
    {"one statement", u"x = 1", {}},
    {"declarations and every statement form", uR"(
Imports "common.vbs"
Dim Total As Integer = 0, Names(10) As String
Dim List As New TStringList
Const Limit = 10, Title As String = "it""s"
Sub Memo1OnBeforePrint(Sender)
  ' a comment
  REM another comment
  If <Orders."Total"> > 100 Then
    Memo1.Font.Color = clRed
  ElseIf Total = 0 Then
    Memo1.Font.Color = clGreen
  Else
    Memo1.Font.Color = clBlack
  End If
  If Total > 1 Then Total = 1 Else Total = 2
  If Total > 1 Then Total = 1 : Names(1) = "a"
  For i = 1 To 10 Step 2
    Names(i) = "it""s " & CStr(i)
  Next i
  For Each n In Names
    Total += 1
  Next
  While Total > 0
    Total = Total - 1
  Wend
  Do While Total < 5 : Total = Total + 1 : Loop
  Do
    Total = Total - 1
  Loop Until Total <= 0
  Do Until Total = 3
    Exit Do
  Loop
  Select Case Total
    Case 1, 2 To 4
      Total = 0
    Case Is > 10
      Exit Sub
    Case Else
      Total = -1
  End Select
  Try
    Call DoIt(Get("Orders.""Name"""))
  Catch e
    ShowMessage(e.Message)
  Finally
    Total = 0
  End Try
  With Memo1
    .Text = "x" & _
      "y"
  End With
  Set Obj = Nothing
End Sub
Function Twice(ByVal x As Integer, ByRef y, z = 1) As Integer
  Return x * 2 ^ 2 Mod 3 \ 1 + &HFF
End Function
Memo1OnBeforePrint(Nothing)
)", {u"Orders.\"Total\""_s, u"Orders.\"Name\""_s}},
    {"letters of other scripts", u"Сумма = <Заказы.\"Сумма\"> * 1.2 ' ещё", {u"Заказы.\"Сумма\""_s}},
};

// A text holding only a comment counts as empty. The single-line If accepts Else but rejects
// ElseIf, which only the block form takes.
const Rejected basicRejected[] = {
    {"empty text", u"' only a comment"},
    {"if without end if", u"If x Then\n  y = 1\n"},
    {"for without bound", u"For i = 1 To\nNext"},
    {"dim without name", u"Dim"},
    {"unterminated string", u"x = \"abc"},
    {"end if alone", u"End If"},
    {"mismatched end", u"Sub A\nEnd Function"},
    {"two names", u"a b"},
    {"case without label", u"Select Case x\nCase\nEnd Select"},
    {"two statements on one line", u"a = 1 b = 2"},
    {"else if in one word for a single-line if", u"If a Then b = 1 ElseIf c Then d = 1"},
};

} // namespace

// Each TEST below runs one language's table through checkAccepted or checkRejected.
TEST(PascalScriptParserTest, acceptsRealScriptShapesAndYieldsTheirReferences)
{
    checkAccepted(std::begin(pascalAccepted), std::end(pascalAccepted), ScriptLanguage::PascalScript);
}

TEST(PascalScriptParserTest, rejectsBrokenScripts)
{
    checkRejected(std::begin(pascalRejected), std::end(pascalRejected), ScriptLanguage::PascalScript);
}

// Unit mode (third argument true) accepts declarations with no main block and still accepts a full
// program. Main program mode rejects the same declarations-only text.
TEST(PascalScriptParserTest, unitModeAllowsDeclarationsWithoutMainBlock)
{
    EXPECT_TRUE(parses(u"procedure X; begin end;"_s, ScriptLanguage::PascalScript, true));
    EXPECT_TRUE(parses(u"var a: Integer; begin end."_s, ScriptLanguage::PascalScript, true));
    EXPECT_FALSE(parses(u"procedure X; begin end;"_s, ScriptLanguage::PascalScript, false));
}

TEST(ScriptKeywordTest, keywordsAreReservedInAnyCaseAndNearNamesAreNot)
{
    constexpr auto pascal = ScriptLanguage::PascalScript;
    constexpr auto basic = ScriptLanguage::BasicScript;
    const struct
    {
        ScriptLanguage language;
        const char16_t* name;
        bool reserved;
    } cases[] = {
        {pascal, u"procedure", true}, {pascal, u"PROCEDURE", true}, {pascal, u"ProCedure", true},
        {pascal, u"procedures", false}, {pascal, u"procedur", false}, {pascal, u"downto", true},
        {pascal, u"DownTo", true}, {pascal, u"downt", false}, {pascal, u"shr", true}, {pascal, u"shrr", false},
        {pascal, u"begin1", false}, {pascal, u"_begin", false}, {pascal, u"b", false}, {pascal, u"do", true},
        {pascal, u"dox", false}, {pascal, u"xor", true}, {pascal, u"xo", false}, {pascal, u"nil", true},
        {pascal, u"niL", true}, {pascal, u"n\u0131l", false},
        {basic, u"AndAlso", true}, {basic, u"ANDALSO", true}, {basic, u"AndAls", false},
        {basic, u"AndAlsoX", false}, {basic, u"OrElse", true}, {basic, u"Wend", true}, {basic, u"Wends", false},
        {basic, u"Imports", true}, {basic, u"Import", false},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromUtf16(c.name);
        const QString text = c.language == pascal ? u"var "_s + name + u": Integer; begin end."_s : u"Dim "_s + name;
        // The expectation is inverted: parsing succeeds exactly when the name is not reserved.
        EXPECT_EQ(parses(text, c.language, true), !c.reserved) << text.toStdString();
    }
}

TEST(CppScriptParserTest, acceptsRealScriptShapesAndYieldsTheirReferences)
{
    checkAccepted(std::begin(cppAccepted), std::end(cppAccepted), ScriptLanguage::CppScript);
}

TEST(CppScriptParserTest, rejectsBrokenScripts)
{
    checkRejected(std::begin(cppRejected), std::end(cppRejected), ScriptLanguage::CppScript);
}

TEST(JScriptParserTest, acceptsRealScriptShapesAndYieldsTheirReferences)
{
    checkAccepted(std::begin(jscriptAccepted), std::end(jscriptAccepted), ScriptLanguage::JScript);
}

TEST(JScriptParserTest, rejectsBrokenScripts)
{
    checkRejected(std::begin(jscriptRejected), std::end(jscriptRejected), ScriptLanguage::JScript);
}

TEST(BasicScriptParserTest, acceptsRealScriptShapesAndYieldsTheirReferences)
{
    checkAccepted(std::begin(basicAccepted), std::end(basicAccepted), ScriptLanguage::BasicScript);
}

TEST(BasicScriptParserTest, rejectsBrokenScripts)
{
    checkRejected(std::begin(basicRejected), std::end(basicRejected), ScriptLanguage::BasicScript);
}

TEST(ScriptParseErrorTest, errorsNameWhatWasExpectedAndWhere)
{
    const struct {
        ScriptLanguage language;
        const char16_t* text;
        const char16_t* error;
    } cases[] = {
        {ScriptLanguage::PascalScript, u"begin\n  x := ;\nend.", u"2:8: expression expected but \";\" found"},
        {ScriptLanguage::PascalScript, u"procedure P; begin end;", u"1:24: \"begin\" expected but end of script found"},
        {ScriptLanguage::PascalScript, u"begin x := 'abc; end.", u"1:12: unterminated string"},
        {ScriptLanguage::PascalScript, u"", u"1:1: nothing to parse"},
        {ScriptLanguage::CppScript, u"{ a = 1 b = 2 }", u"1:9: \";\" expected but \"b\" found"},
        {ScriptLanguage::JScript, u"x = <A.\"B\";", u"1:5: bad <...> reference"},
        {ScriptLanguage::BasicScript, u"If x Then\n  y = 1\n", u"3:1: \"end\" expected but end of script found"},
        {ScriptLanguage::BasicScript, u"x = (((1", u"1:9: \")\" expected but end of script found"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseErrorOf(QString::fromUtf16(c.text), c.language), QString::fromUtf16(c.error));
}
