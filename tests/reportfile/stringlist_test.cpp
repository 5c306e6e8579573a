/*
 * Tests TfrxStrings, the line list behind report texts. SetText is checked two ways, once with a
 * copy and once with a temporary QString, and both must split CR, LF and CRLF breaks the same way
 * and rejoin to the same Text(). The tests also check that a memo's class info reads and writes
 * its text through that list. Last, a list that holds one line must act as a list of one when
 * lines are added, counted, compared and cleared.
 */
#include "reportfile/classregistry.h"
#include "reportfile/memoview.h"
#include "reportfile/stringlist.h"

#include <gtest/gtest.h>

namespace {

// One splitting case: name becomes the generated test name, and lines is what splitting text must
// give.
struct SplitCase
{
    const char* name;
    QString text;
    QStringList lines;
};

class StringListSplitTest : public ::testing::TestWithParam<SplitCase>
{
};

// A text handed over splits exactly like a text copied: the one-line texts
// of a load take a shorter way.
TEST_P(StringListSplitTest, HandedOverTextSplitsLikeACopiedOne)
{
    const SplitCase& c = GetParam();
    TfrxStrings copied;
    copied.SetText(c.text);
    EXPECT_EQ(copied.Lines(), c.lines);

    // The list starts with a line of its own, so SetText must replace what is held rather than
    // append to it.
    TfrxStrings handed;
    handed.Add(QStringLiteral("earlier"));
    // The QString(...) temporary makes SetText take the text as an rvalue.
    handed.SetText(QString(c.text));
    EXPECT_EQ(handed.Lines(), c.lines);
    // Both lists must rejoin to the same text, not just hold equal lines.
    EXPECT_EQ(handed.Text(), copied.Text());
}

// A trailing break adds no empty line, so "a\r\n" gives just "a", but a text made only of "\r\n"
// gives one empty line. CR then LF is one break, while LF then CR is two, so "a\n\r" gives "a" and
// an empty line.
INSTANTIATE_TEST_SUITE_P(Texts, StringListSplitTest,
    ::testing::Values(
        SplitCase{"Empty", QString(), {}},
        SplitCase{"OneLine", QStringLiteral("[Data.\"Field\"] текст"), {QStringLiteral("[Data.\"Field\"] текст")}},
        SplitCase{"OneLineCrLf", QStringLiteral("a\r\n"), {QStringLiteral("a")}},
        SplitCase{"OneLineLf", QStringLiteral("a\n"), {QStringLiteral("a")}},
        SplitCase{"OneLineCr", QStringLiteral("a\r"), {QStringLiteral("a")}},
        SplitCase{"OnlyCrLf", QStringLiteral("\r\n"), {QString()}},
        SplitCase{"LfCr", QStringLiteral("a\n\r"), {QStringLiteral("a"), QString()}},
        SplitCase{"TwoLines", QStringLiteral("a\r\nb"), {QStringLiteral("a"), QStringLiteral("b")}},
        SplitCase{"EmptySecondLine", QStringLiteral("a\r\n\r\n"), {QStringLiteral("a"), QString()}},
        SplitCase{"MixedBreaks", QStringLiteral("a\rb\nc\r\n"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(StringListTest, HandedOverTextLeavesOtherHoldersAlone)
{
    // The temporary at the next call shares its data with this string, and the string must keep
    // its content after the list takes the temporary.
    const QString shared = QStringLiteral("line\r\n");
    TfrxStrings lines;
    lines.SetText(QString(shared));
    EXPECT_EQ(shared, QStringLiteral("line\r\n"));
    EXPECT_EQ(lines.Lines(), QStringList{QStringLiteral("line")});
}

TEST(StringListTest, TextObjectTakesItsTextByEitherWay)
{
    // The memo's text is set through its class info, first from a named string and then from a
    // literal. Reading it back puts CRLF after each line, so "only\r\n" is held as the one line
    // "only".
    TfrxMemoView memo;
    const TfrxClassInfo& info = memo.classInfo();
    const QString text = QStringLiteral("first\r\nsecond\r\n");
    info.SetObjectText(memo, text);
    EXPECT_EQ(info.ObjectText(memo), text);
    info.SetObjectText(memo, QStringLiteral("only\r\n"));
    EXPECT_EQ(memo.Memo.Lines(), QStringList{QStringLiteral("only")});
    EXPECT_EQ(info.ObjectText(memo), QStringLiteral("only\r\n"));
}

// One line is held without a list: lines added, counted, compared and
// cleared act the same whichever way a list came to hold them.
TEST(StringListTest, OneLineActsAsAListOfOne)
{
    TfrxStrings single;
    single.SetText(QStringLiteral("a"));
    TfrxStrings listed;
    listed.SetLines({QStringLiteral("a")});
    EXPECT_EQ(single.Count(), 1);
    // Equality compares lines, whether the one line came from SetText or from SetLines.
    EXPECT_TRUE(single == listed);
    EXPECT_EQ(single.Text(), listed.Text());

    single.Add(QStringLiteral("b"));
    listed.Add(QStringLiteral("b"));
    EXPECT_EQ(single.Lines(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_TRUE(single == listed);

    TfrxStrings other;
    other.SetText(QStringLiteral("c"));
    EXPECT_FALSE(other == listed);
    // After Clear, Count is 0, Lines is empty and Text is a null QString.
    other.Clear();
    EXPECT_EQ(other.Count(), 0);
    EXPECT_TRUE(other.Lines().isEmpty());
    EXPECT_EQ(other.Text(), QString());

    TfrxStrings emptyLine;
    // Text puts CRLF after an empty line too, so the single empty line gives "\r\n" back.
    emptyLine.SetText(QStringLiteral("\r\n"));
    EXPECT_EQ(emptyLine.Count(), 1);
    EXPECT_EQ(emptyLine.Text(), QStringLiteral("\r\n"));
}

} // namespace
