#include "scripttestsupport.h"

#include "reportpack/script/scriptparser.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Inputs that once broke the parser under the fuzzers, each with whether it parses.
TEST(ScriptFuzzRegressionTest, formerCrashersParseOrFailCleanly)
{
    const struct {
        ScriptLanguage language;
        const char16_t* text;
        bool parses;
    } cases[] = {
        // A token read after it had left the lookahead (use after free).
        {ScriptLanguage::BasicScript, u"Sub A\nExit Sub\nEnd Sub", true},
        {ScriptLanguage::BasicScript, u"Exit", true},
        {ScriptLanguage::BasicScript, u"Call 1", false},
        {ScriptLanguage::CppScript, u"for (;;) { break; continue; }", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parses(QString::fromUtf16(c.text), c.language), c.parses) << QString::fromUtf16(c.text).toStdString();
}

TEST(ScriptFuzzRegressionTest, deepNestingFailsInsteadOfOverflowingTheStack)
{
    const QString open(100000, u'(');
    EXPECT_FALSE(parses(u"x = "_s + open + u"1"_s, ScriptLanguage::JScript));
    EXPECT_FALSE(parses(u"begin x := "_s + QString(100000, u'[') + u" end."_s, ScriptLanguage::PascalScript));
    EXPECT_FALSE(parses(u"x = "_s + u"-"_s.repeated(100000) + u"1"_s, ScriptLanguage::BasicScript));
    EXPECT_FALSE(parses(u"{"_s.repeated(100000), ScriptLanguage::CppScript));
    EXPECT_FALSE(parses(u"begin "_s + u"if a then "_s.repeated(100000) + u"x := 1; end."_s, ScriptLanguage::PascalScript));
    // Long chains grow the tree without recursion; they are bounded too.
    EXPECT_FALSE(parses(u"x = 1"_s + u" + 1"_s.repeated(100000), ScriptLanguage::BasicScript));
    EXPECT_FALSE(parses(u"x = a"_s + u".b"_s.repeated(100000) + u";"_s, ScriptLanguage::JScript));
    // Real nesting depths stay well inside the bounds.
    EXPECT_TRUE(parses(u"x = "_s + QString(100, u'(') + u"1"_s + QString(100, u')'), ScriptLanguage::BasicScript));
    EXPECT_TRUE(parses(u"x = 1"_s + u" + 1"_s.repeated(1000), ScriptLanguage::BasicScript));
}
