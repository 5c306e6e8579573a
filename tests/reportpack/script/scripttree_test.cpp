/*
 * Checks how script text in four languages parses into a node tree and how that tree is written as
 * XML. The helper dump turns an expression subtree into a compact prefix string. The helper
 * assignedValue wraps an expression in an assignment suited to each language, parses it and dumps
 * the right-hand side. The tests compare operator precedence, literal values, 1-based node
 * positions and the exact XML. They also check that text which does not parse gives empty XML, and
 * that scannerWalkReferences finds all twelve references in a sample program of each language.
 */
#include "scripttestsupport.h"

#include "reportpack/script/scriptparser.h"
#include "reportpack/script/scripttree.h"
#include "reportpack/script/scripttreexml.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A compact prefix form of an expression subtree, for comparing shapes.
QString dump(const ScriptNode* node)
{
    using K = ScriptNodeKind;
    // Children are dumped first and joined with spaces, so each case below only wraps the finished
    // inner text; for example, add over 1 and (multiply 2 3) gives "(add 1 (multiply 2 3))".
    QStringList parts;
    for (const ScriptNode* child : node->children)
        parts.append(dump(child));
    const QString inner = parts.join(u' ');
    switch (node->kind) {
    // Leaf kinds print their text alone and ignore inner, so any children of a leaf do not show.
    case K::Identifier:
    case K::Integer:
    case K::Float:
    case K::Boolean:
    case K::Nil: return node->text;
    // String text is wrapped in single quotes whatever the language wrote, so 'a'#13 shows as 'a'
    // followed by a carriage return.
    case K::String: return u'\'' + node->text + u'\'';
    case K::Reference: return u'<' + node->text + u'>';
    case K::Empty: return u"_"_s;
    case K::Unary:
    // Unary and binary nodes print the operator's name rather than the kind, so "-a" gives (negate
    // a) and "a - b" gives (subtract a b).
    case K::Binary: return u'(' + QString::fromLatin1(scriptOperatorName(node->op)) + u' ' + inner + u')';
    // A member node has the object as its child and the member name as its text, so
    // "Report.Variables" gives "(. Report Variables)".
    case K::Member: return u"(. "_s + inner + u' ' + node->text + u')';
    // Every other kind prints its kind name followed by its children, as in the (dsgn F ...) calls
    // of the expected shapes.
    default: return u'(' + QString::fromLatin1(scriptNodeKindName(node->kind)) + u' ' + inner + u')';
    }
}

// The value of the assignment "x := EXPRESSION" written in each language.
QString assignedValue(const QString& expression, ScriptLanguage language)
{
    QString text;
    switch (language) {
    // Pascal needs a begin ... end. program, and the statement then sits one level deeper inside
    // the block (see below).
    case ScriptLanguage::PascalScript: text = u"begin x := "_s + expression + u" end."_s; break;
    case ScriptLanguage::BasicScript: text = u"x = "_s + expression; break;
    default: text = u"x = "_s + expression + u";"_s; break;
    }
    ScriptParseError error;
    // A parse failure returns the error text instead of a shape, so EXPECT_EQ shows the parser's
    // message for that case.
    const auto tree = parseScript(text, language, ScriptParseMode::MainProgram, &error);
    if (!tree)
        return u"error: "_s + error.message;
    // The root's first child is the statement for Basic, C++ and JScript, but the begin-end block
    // for Pascal.
    const ScriptNode* statement = tree->root()->child(0);
    if (language == ScriptLanguage::PascalScript)
        statement = statement->child(0);
    // Guards the child(1) access below; a statement of another kind yields a text that matches no
    // expected tree.
    if (statement->kind != ScriptNodeKind::Assignment)
        return u"not an assignment"_s;
    // Child 0 is the target x and child 1 the assigned value.
    return dump(statement->child(1));
}

} // namespace

// Each row is parsed through assignedValue. The rows show where the languages differ: Pascal's not
// binds tighter than =, but Basic's Not binds looser; Basic's unary minus sits outside ^; and &
// binds looser than +. Names ending in # stay plain identifiers, and #13 after a Pascal string
// joins a character to it.
TEST(ScriptTreeTest, expressionsFollowEachLanguagesPrecedence)
{
    const struct {
        ScriptLanguage language;
        const char16_t* expression;
        const char16_t* tree;
    } cases[] = {
        {ScriptLanguage::PascalScript, u"1 + 2 * 3", u"(add 1 (multiply 2 3))"},
        {ScriptLanguage::PascalScript, u"not a = b", u"(equal (not a) b)"},
        {ScriptLanguage::PascalScript, u"a or b and c", u"(or a (and b c))"},
        {ScriptLanguage::PascalScript, u"a - b - c", u"(subtract (subtract a b) c)"},
        {ScriptLanguage::PascalScript, u"x in [1, 2..3]", u"(in x (set 1 (range 2 3)))"},
        {ScriptLanguage::PascalScript, u"Report.Variables['a'][1].Text", u"(. (index (index (. Report Variables) 'a') 1) Text)"},
        {ScriptLanguage::PascalScript, u"F(<A.\"B\">, nil, True)", u"(dsgn F <A.\"B\"> nil True)"},
        {ScriptLanguage::BasicScript, u"Not a = b", u"(not (equal a b))"},
        {ScriptLanguage::BasicScript, u"-2 ^ 2", u"(negate (power 2 2))"},
        {ScriptLanguage::BasicScript, u"a & b + c", u"(concatenate a (add b c))"},
        {ScriptLanguage::BasicScript, u"a Or b AndAlso c", u"(or a (logicalAnd b c))"},
        {ScriptLanguage::BasicScript, u"a(1, 2).b", u"(. (dsgn a 1 2) b)"},
        {ScriptLanguage::CppScript, u"a ? b : c + 1", u"(conditional a b (add c 1))"},
        {ScriptLanguage::CppScript, u"a || b && c == d", u"(logicalOr a (logicalAnd b (equal c d)))"},
        {ScriptLanguage::CppScript, u"-a[i++]", u"(negate (index a (postIncrement i)))"},
        {ScriptLanguage::CppScript, u"y = z", u"(assign y z)"},
        {ScriptLanguage::JScript, u"a === b != c", u"(notEqual (strictEqual a b) c)"},
        {ScriptLanguage::JScript, u"new Date(1)", u"(new (dsgn Date 1))"},
        {ScriptLanguage::JScript, u"[1, 'a']", u"(array 1 'a')"},
        {ScriptLanguage::PascalScript, u"Page# + 'a'#13", u"(add Page# 'a\r')"},
        {ScriptLanguage::CppScript, u"TotalPages# - Line#", u"(subtract TotalPages# Line#)"},
    };
    // The expression is streamed with each failure so that the failing row is named.
    for (const auto& c : cases)
        EXPECT_EQ(assignedValue(QString::fromUtf16(c.expression), c.language), QString::fromUtf16(c.tree))
            << QString::fromUtf16(c.expression).toStdString();
}

// Integer literals are compared as qint64 and real ones as double. The 20-digit decimal does not
// fit in 64 bits and is expected as the double 1e20. Hex forms ($FF, 0x10, &H1F) and doubled
// quotes ('' in Pascal, "" in Basic) are decoded into the value.
TEST(ScriptTreeTest, literalsCarryTheirValues)
{
    const struct {
        ScriptLanguage language;
        const char16_t* expression;
        QVariant value;
    } cases[] = {
        {ScriptLanguage::PascalScript, u"$FF", QVariant(qint64(255))},
        {ScriptLanguage::PascalScript, u"'it''s'", QVariant(u"it's"_s)},
        {ScriptLanguage::PascalScript, u"'a'#13#10'b'#$41", QVariant(u"a\r\nbA"_s)},
        {ScriptLanguage::PascalScript, u"1.5e3", QVariant(1500.0)},
        {ScriptLanguage::PascalScript, u"99999999999999999999", QVariant(1e20)},
        {ScriptLanguage::PascalScript, u"False", QVariant(false)},
        {ScriptLanguage::CppScript, u"\"a\\n\\\"b\\\"\"", QVariant(u"a\n\"b\""_s)},
        {ScriptLanguage::CppScript, u"0x10", QVariant(qint64(16))},
        {ScriptLanguage::JScript, u"'\\u0416'", QVariant(u"Ж"_s)},
        {ScriptLanguage::JScript, u".5", QVariant(0.5)},
        {ScriptLanguage::BasicScript, u"\"say \"\"hi\"\"\"", QVariant(u"say \"hi\""_s)},
        {ScriptLanguage::BasicScript, u"&H1F", QVariant(qint64(31))},
        {ScriptLanguage::BasicScript, u"true", QVariant(true)},
    };
    // Unlike assignedValue, the C++ and JScript texts get no trailing semicolon here, so these
    // rows also rely on the last statement parsing without one.
    for (const auto& c : cases) {
        const QString text = c.language == ScriptLanguage::PascalScript
            ? u"begin x := "_s + QString::fromUtf16(c.expression) + u" end."_s
            : u"x = "_s + QString::fromUtf16(c.expression);
        const auto tree = parseScript(text, c.language, ScriptParseMode::MainProgram);
        ASSERT_TRUE(tree) << text.toStdString();
        // Reaches the assignment by the same root, block and statement path as assignedValue.
        const ScriptNode* statement = tree->root()->child(0);
        if (c.language == ScriptLanguage::PascalScript)
            statement = statement->child(0);
        // The comparison is on QVariant, so a literal parsed with the wrong type fails even when
        // the number is equal.
        EXPECT_EQ(statement->child(1)->value, c.value) << text.toStdString();
    }
}

TEST(ScriptTreeTest, nodesKnowTheirPosition)
{
    const auto tree = parseScript(u"begin\n  x :=\n    <A.\"B\">;\nend."_s, ScriptLanguage::PascalScript,
                                  ScriptParseMode::MainProgram);
    ASSERT_TRUE(tree);
    const ScriptNode* assignment = tree->root()->child(0)->child(0);
    EXPECT_EQ(assignment->line, 2);
    EXPECT_EQ(assignment->column, 3);
    EXPECT_EQ(assignment->child(1)->line, 3);
    EXPECT_EQ(assignment->child(1)->column, 5);

    // A designator's nodes start where the designator starts.
    const auto chain = parseScript(u"begin\n  Memo1.Font.Size := 8;\nend."_s, ScriptLanguage::PascalScript,
                                   ScriptParseMode::MainProgram);
    ASSERT_TRUE(chain);
    // The assignment and its target both carry column 3, the start of Memo1, not the position of
    // the last member in the chain.
    const ScriptNode* member = chain->root()->child(0)->child(0);
    EXPECT_EQ(member->kind, ScriptNodeKind::Assignment);
    EXPECT_EQ(member->column, 3);
    EXPECT_EQ(member->child(0)->column, 3);
}

// A reference <A."B"> is written as a Get call whose single-quoted string holds the reference
// text, and both take the reference's position 1:9. A real Get('...') call keeps its own string
// position 1:22, with the doubled quote collapsed and ", &, < and > escaped for XML.
TEST(ScriptTreeXmlTest, writesGetCallsAndReferencesInTheScannersShape)
{
    const auto tree = parseScript(u"begin F(<A.\"B\">, Get('it''s & <x>')); end."_s, ScriptLanguage::PascalScript,
                                  ScriptParseMode::MainProgram);
    ASSERT_TRUE(tree);
    EXPECT_EQ(writeScriptTreeXml(*tree).toStdString(),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
              "<program language=\"PascalScript\" pos=\"1:1\"><block pos=\"1:1\"><statement pos=\"1:7\">"
              "<dsgn pos=\"1:7\"><node text=\"F\" pos=\"1:7\"/>"
              "<expr><dsgn pos=\"1:9\"><node text=\"Get\" pos=\"1:9\"/><expr><string text=\"'A.&quot;B&quot;'\" pos=\"1:9\"/></expr></dsgn></expr>"
              "<expr><dsgn pos=\"1:18\"><node text=\"Get\" pos=\"1:18\"/><expr><string text=\"'it's &amp; &lt;x&gt;'\" pos=\"1:22\"/></expr></dsgn></expr>"
              "</dsgn></statement></block></program>\n");
}

// A tab in a string is written as the character reference &#9;. The binary node's position 1:5 is
// where its left operand starts, not where the + is.
TEST(ScriptTreeXmlTest, escapesControlCharactersAndWritesOperators)
{
    const auto tree = parseScript(u"x = \"a\\tb\" + 1"_s, ScriptLanguage::JScript, ScriptParseMode::MainProgram);
    ASSERT_TRUE(tree);
    const QByteArray xml = writeScriptTreeXml(*tree);
    EXPECT_TRUE(xml.contains("<string text=\"'a&#9;b'\" pos=\"1:5\"/>")) << xml.constData();
    EXPECT_TRUE(xml.contains("<binary op=\"add\" pos=\"1:5\">")) << xml.constData();
    EXPECT_TRUE(xml.contains("<assign op=\"assign\" pos=\"1:1\">")) << xml.constData();
}

// An unfinished Pascal program and empty JScript text both count as not parsing, while "{}" is a
// complete C++ program with one empty block.
TEST(ScriptTreeXmlTest, textThatDoesNotParseGivesEmptyXml)
{
    EXPECT_TRUE(scriptSyntaxXml(u"begin"_s, ScriptLanguage::PascalScript, ScriptParseMode::MainProgram).isEmpty());
    EXPECT_TRUE(scriptSyntaxXml(u""_s, ScriptLanguage::JScript, ScriptParseMode::MainProgram).isEmpty());
    EXPECT_FALSE(scriptSyntaxXml(u"{}"_s, ScriptLanguage::CppScript, ScriptParseMode::MainProgram).isEmpty());
}

// Each sample puts R1 to R12 in the same kinds of places: a constant, a variable initialiser, a
// default parameter, conditions, case or switch, with, index, call arguments, loops, and a try
// handler. R10 is written as a Get call with the reference in a string, and it must be reported
// like the others.
TEST(ScriptTreeXmlTest, theScannersWalkReachesReferencesInEveryPlace)
{
    const struct {
        ScriptLanguage language;
        const char16_t* text;
    } cases[] = {
        {ScriptLanguage::PascalScript, uR"(
const C = <R1."F">;
var V: Variant = <R2."F">;
procedure P(A: Integer = <R3."F">);
begin
  if F(<R4."F">) then
    case <R5."F"> of
      1: with <R6."F"> do X := Y[<R7."F">].Z(1, <R8."F">);
    else
      while not <R9."F"> do repeat until Get('R10."F"') + <R11."F"> > 0;
    end;
end;
begin
  try P(1) except X := -<R12."F"> end;
end.)"},
        {ScriptLanguage::CppScript, uR"(
int c = <R1."F">;
Variant v = <R2."F">;
void P(int a = <R3."F">)
{
  if (F(<R4."F">))
    switch (<R5."F">) { case 1: x = y[<R6."F">].z(1, <R7."F">); break; default: x = <R8."F"> ? 1 : 2; }
  while (!<R9."F">) do { x += Get("R10.\"F\"") + <R11."F">; } while (x > 0);
}
{ try { P(1); } catch { x = -<R12."F">; } }
)"},
        {ScriptLanguage::BasicScript, uR"(
Const C = <R1."F">
Dim V = <R2."F">
Sub P(A = <R3."F">)
  If F(<R4."F">) Then
    Select Case <R5."F">
      Case 1
        With <R6."F">
          X = Y(<R7."F">).Z(1, <R8."F">)
        End With
      Case Else
        Do While Not <R9."F">
          X = Get("R10.""F""") & <R11."F">
        Loop
    End Select
  End If
End Sub
Try
  P(1)
Catch
  X = -<R12."F">
End Try
)"},
        {ScriptLanguage::JScript, uR"(
var c = <R1."F">, v = <R2."F">;
function P(a = <R3."F">) {
  if (F(<R4."F">))
    switch (<R5."F">) { case 1: x = y[<R6."F">].z(1, <R7."F">); break; default: x = <R8."F"> ? 1 : 2; }
  while (!<R9."F">) do { x += Get('R10."F"') + <R11."F">; } while (x > 0);
}
try { P(1); } catch (e) { x = -<R12."F">; }
)"},
    };
    // Expected in source order, R1 to R12, with the field name quoted.
    QStringList expected;
    for (int i = 1; i <= 12; ++i)
        expected.append(u"R%1.\"F\""_s.arg(i));
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        const auto tree = parseScript(text, c.language, ScriptParseMode::MainProgram);
        // On failure, parseErrorOf gives the parser's message for that sample.
        ASSERT_TRUE(tree) << parseErrorOf(text, c.language).toStdString();
        EXPECT_EQ(scannerWalkReferences(writeScriptTreeXml(*tree)), expected) << scriptLanguageName(c.language).toStdString();
    }
}
