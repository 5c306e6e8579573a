// Removal of the VIRK form language's statements from an imported document.

#include "platform/richtext/rtfreader.h"
#include "wizards/virkdirectives.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

// Uses EXPECT rather than ASSERT, so an unreadable file gives an empty document and the test fails
// later at its comparison instead.
RichTextDocument readFixture(const char* name)
{
    QFile file(QStringLiteral(LARKSPUR_TEST_DATA "/wizards/data/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    RichTextDocument document;
    EXPECT_TRUE(RtfReader::read(file.readAll(), document));
    return document;
}

// The defaulted == lets EXPECT_EQ compare whole vectors of paragraphs.
struct Paragraph
{
    QString text;
    bool pageBreak;
    bool operator==(const Paragraph&) const = default;
};

// Starts an entry at each item that starts a paragraph, and at the first item even if it starts
// none; the entry takes that item's page-break flag, and later items only add their text.
std::vector<Paragraph> paragraphs(const RichTextBody& body)
{
    std::vector<Paragraph> result;
    for (int i = 0; i < static_cast<int>(body.items.size()); ++i) {
        const RichTextItem& item = body.items[static_cast<size_t>(i)];
        if (item.startsParagraph() || result.empty())
            result.push_back({QString(), item.PageBreakBefore});
        result.back().text += body.itemText(i);
    }
    return result;
}

// Found by googletest through argument lookup, so a failure prints each paragraph's text and
// whether it opens a page.
void PrintTo(const Paragraph& p, std::ostream* os)
{
    *os << p.text.toStdString() << (p.pageBreak ? " (new page)" : "");
}

} // namespace

TEST(VirkDirectivesTest, BlocksSeparatorsAndSingleLinesGoAndLaterFormsStartPages)
{
    RichTextDocument document = readFixture("virk.rtf");
    RemoveDirectives(document);
    // In each later form, the first paragraph that survives carries the page break.
    const std::vector<Paragraph> expected = {
        {QStringLiteral("Title line"), false},
        {QStringLiteral("Kept one"), false},
        {QStringLiteral("#END stays"), false},
        {QStringLiteral("Second page"), true},
        {QStringLiteral("Third page"), true},
        // A block that never ends is kept.
        {QStringLiteral("/* open comment"), false},
        {QStringLiteral("never closed"), false},
    };
    EXPECT_EQ(paragraphs(document.body), expected);
}

TEST(VirkDirectivesTest, TableRowsOfStatementsGo)
{
    RichTextDocument document = readFixture("virktable.rtf");
    RemoveDirectives(document);
    ASSERT_EQ(document.body.items.size(), 3u);
    // The table sits between two other items, and only the rows reading "Row 1" and "Row 6"
    // survive.
    const RichTextTable& table = *document.body.items[1].table;
    ASSERT_EQ(table.rowCount(), 2);
    EXPECT_EQ(table.Cells(0, 0)->body.itemText(0), QStringLiteral("Row 1"));
    EXPECT_EQ(table.Cells(1, 0)->body.itemText(0), QStringLiteral("Row 6"));
    EXPECT_EQ(table.Cells(1, 1)->body.itemText(0), QStringLiteral("f"));
}

TEST(VirkDirectivesTest, AFormSeparatorInATableMakesTheNextFormStartAPage)
{
    RichTextDocument document;
    ASSERT_TRUE(RtfReader::read("{\\rtf1\\trowd\\cellx2000\\pard\\intbl .FORM a\\cell\\row"
                                "\\pard .FORM b\\par Text\\par}",
        document));
    RemoveDirectives(document);
    ASSERT_EQ(document.body.items.size(), 2u);
    // The .FORM inside the table counts as the first form, so ".FORM b" is a later one: it is
    // removed and the Text after it opens a page.
    EXPECT_EQ(document.body.items[1].text, QStringLiteral("Text"));
    EXPECT_TRUE(document.body.items[1].PageBreakBefore);
}

TEST(VirkDirectivesTest, ParagraphTextIsUpperCasedAndTrimmedBeforeTheTest)
{
    struct Case
    {
        QByteArray paragraph;
        bool removed;
    } cases[] = {
        {"   .format x", true}, {"//x", true}, {"!", true}, {"#include y", true},
        {"#end", false}, {"end.", false}, {"text", false}, {"a.b", false},
    };
    // "Keep" stays in every case, so a single remaining item means the tested paragraph went. "
    // .format x" is removed after trimming and upper-casing, while "#end", "end." and "a.b" stay.
    for (const Case& c : cases) {
        RichTextDocument document;
        ASSERT_TRUE(RtfReader::read("{\\rtf1 Keep\\par " + c.paragraph + "\\par}", document));
        RemoveDirectives(document);
        EXPECT_EQ(document.body.items.size(), c.removed ? 1u : 2u) << c.paragraph.constData();
    }
}
