/*
 * Tests that script language names map to exact indexes and back, that an expression is wrapped in
 * one fixed function text per language, and that each wrapped expression parses in unit mode. The
 * last test also checks that the parsed tree, written as XML, yields the expression's Get
 * references in source order.
 */
#include "scripttestsupport.h"

#include "reportpack/script/scriptlanguage.h"
#include "reportpack/script/scriptparser.h"

#include "reportpack/script/scripttreexml.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Names match case-sensitively and untrimmed, so lowercase, a trailing space, an empty name, an
// unknown language and "C++script" all give -1. The second loop checks that each of the four enum
// values' names maps back to its own index.
TEST(ScriptLanguageTest, namesMapToTheirIndexExactly)
{
    const struct {
        const char16_t* name;
        int index;
    } cases[] = {
        {u"PascalScript", 0}, {u"C++Script", 1}, {u"BasicScript", 2}, {u"JScript", 3},
        {u"pascalscript", -1}, {u"JScript ", -1}, {u"", -1}, {u"VBScript", -1}, {u"C++script", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(scriptLanguageIndex(QStringView(c.name)), c.index) << QString::fromUtf16(c.name).toStdString();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(scriptLanguageIndex(scriptLanguageName(static_cast<ScriptLanguage>(i))), i);
}

// Every language names the function fr3ScanExpression. BasicScript separates its lines with CR LF,
// and the Pascal and C++ forms add an empty main block after the function.
TEST(ScriptLanguageTest, wrappedTextsAreTheFixedFunctionShapes)
{
    EXPECT_EQ(wrapScriptExpression(u"1"_s, ScriptLanguage::PascalScript),
              u"function fr3ScanExpression: Variant; begin Result := 1 end; begin end."_s);
    EXPECT_EQ(wrapScriptExpression(u"1"_s, ScriptLanguage::CppScript),
              u"Variant fr3ScanExpression() { return 1; } {}"_s);
    EXPECT_EQ(wrapScriptExpression(u"1"_s, ScriptLanguage::BasicScript),
              u"function fr3ScanExpression\r\nreturn 1\r\nend function"_s);
    EXPECT_EQ(wrapScriptExpression(u"1"_s, ScriptLanguage::JScript),
              u"function fr3ScanExpression() { return 1; }"_s);
}

TEST(ScriptLanguageTest, wrappedExpressionsParseAsUnitsAndYieldTheirReferences)
{
    const struct {
        const char16_t* expression;
        QStringList references;
    } cases[] = {
        {u"<Orders.\"Total\">", {u"Orders.\"Total\""_s}},
        {u"<Orders.\"Total\"> * 2 + Sum(<Lines.\"Price\">)", {u"Orders.\"Total\""_s, u"Lines.\"Price\""_s}},
        {u"Round(<Счета.\"Сумма\"> / 100)", {u"Счета.\"Сумма\""_s}},
        {u"<Page#> + 1", {u"Page#"_s}},
        {u"(<A.\"B\"> > 0) and (<C.\"D\"> < 5)", {u"A.\"B\""_s, u"C.\"D\""_s}},
        {u"1 + 2", {}},
    };
    for (int language = 0; language < 4; ++language) {
        for (const auto& c : cases) {
            QString expression = QString::fromUtf16(c.expression);
            // C++Script (1) and JScript (3) spell the logical operator &&, BasicScript (2) spells
            // it And, and Pascal keeps "and". Only the case holding " and " is changed.
            if (language == 1 || language == 3)
                expression.replace(u" and "_s, u" && "_s);
            else if (language == 2)
                expression.replace(u" and "_s, u" And "_s);
            const QString wrapped = wrapScriptExpression(expression, static_cast<ScriptLanguage>(language));
            // parseErrorOf returns an empty string on success, so a failure shows the parser's
            // line:column message next to the wrapped text.
            EXPECT_EQ(parseErrorOf(wrapped, static_cast<ScriptLanguage>(language), true), QString())
                << wrapped.toStdString();
            const auto tree = parseScript(wrapped, static_cast<ScriptLanguage>(language), ScriptParseMode::Unit);
            ASSERT_TRUE(tree);
            // For example, "1 + 2" expects an empty list, and the mixed case expects Orders before
            // Lines because they come in that order in the expression.
            EXPECT_EQ(getReferencesOfXml(writeScriptTreeXml(*tree)), c.references) << wrapped.toStdString();
        }
    }
}
