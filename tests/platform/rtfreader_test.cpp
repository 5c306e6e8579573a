// The RTF reader: what each feature of a small document of our own becomes
// in the item model, and that broken input reads without harm.

#include "platform/richtext/rtfreader.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

// A missing fixture fails the test with its name, and empty bytes are returned.
QByteArray fixture(const char* name)
{
    QFile file(QStringLiteral(LARKSPUR_TEST_DATA "/platform/data/rtf/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// A failed read of a fixture is reported with its name, but the test goes on with whatever the
// document holds.
RichTextDocument readFixture(const char* name)
{
    RichTextDocument document;
    EXPECT_TRUE(RtfReader::read(fixture(name), document)) << name;
    return document;
}

// The paragraphs' texts, items joined, as the RTF import reads them.
QStringList paragraphs(const RichTextBody& body)
{
    QStringList result;
    // An item that starts a paragraph opens a new entry, and every other item appends to the last
    // entry. Runs of one paragraph therefore join with nothing between them, and an item before
    // any paragraph start still gets an entry of its own.
    for (int i = 0; i < static_cast<int>(body.items.size()); ++i) {
        const RichTextItem& item = body.items[static_cast<size_t>(i)];
        if (item.startsParagraph())
            result.append(QString());
        if (result.isEmpty())
            result.append(QString());
        result.last() += body.itemText(i);
    }
    return result;
}

// textStyle is an index into the document's text style table, so it must lie within that table.
const RichTextStyle& styleOf(const RichTextDocument& document, const RichTextItem& item)
{
    return document.styles.textStyles[static_cast<size_t>(item.textStyle)];
}

} // namespace

TEST(RtfReaderTest, CodePagesOfFontsAndUnicodeEscapesGiveTheirCharacters)
{
    const RichTextDocument document = readFixture("codepages.rtf");
    // Cyrillic, accented Latin, Polish and euro characters must all come out of their font code
    // pages and Unicode escapes as the same characters.
    EXPECT_EQ(paragraphs(document.body),
        QStringList({QStringLiteral("Привет café ą"), QStringLiteral("Пр €end")}));
}

TEST(RtfReaderTest, CharacterFormattingMakesOneRunPerStyle)
{
    const RichTextDocument document = readFixture("formatting.rtf");
    const auto& items = document.body.items;
    // The first run carries the font, size, bold and alignment that the later checks compare with.
    ASSERT_GE(items.size(), 10u);
    EXPECT_EQ(items[0].text, QStringLiteral("Bold"));
    EXPECT_EQ(styleOf(document, items[0]).fontName, QStringLiteral("Arial"));
    EXPECT_EQ(styleOf(document, items[0]).size, 14);
    EXPECT_EQ(styleOf(document, items[0]).style, RichTextStyle::Bold);
    // Each later run keeps exactly one style flag. Colours are compared as the reader stores them:
    // 0x0000FF for the red run and 0 for the others. Each run continues the paragraph of the item
    // before it, so SameAsPrev is set.
    struct Case
    {
        QString text;
        int style;
        quint32 color;
    } cases[] = {
        {QStringLiteral("italic"), RichTextStyle::Italic, 0},
        {QStringLiteral("under"), RichTextStyle::Underline, 0},
        {QStringLiteral("struck"), RichTextStyle::StrikeOut, 0},
        {QStringLiteral("red"), 0, 0x0000FF},
    };
    for (const Case& c : cases) {
        const auto it = std::find_if(items.begin(), items.end(), [&](const RichTextItem& i) { return i.text == c.text; });
        ASSERT_NE(it, items.end()) << c.text.toStdString();
        EXPECT_EQ(styleOf(document, *it).style, c.style) << c.text.toStdString();
        EXPECT_EQ(styleOf(document, *it).color, c.color) << c.text.toStdString();
        EXPECT_TRUE(it->SameAsPrev);
    }
    // The paragraph text has two "2"s ("x2" and "H2O"); find_if stops at the first, which is the
    // superscript one.
    const auto two = std::find_if(items.begin(), items.end(), [](const RichTextItem& i) { return i.text == u"2"; });
    ASSERT_NE(two, items.end());
    EXPECT_EQ(styleOf(document, *two).shift, RichTextStyle::VerticalShift::Superscript);
    // The first item's paragraph style holds the centred alignment.
    EXPECT_EQ(document.styles.paragraphStyles[static_cast<size_t>(items[0].paragraphStyle)].alignment,
        RichParagraphStyle::Alignment::Center);
}

TEST(RtfReaderTest, DestinationsOfNoTextAreSkippedAndFieldsShowTheirResult)
{
    const RichTextDocument document = readFixture("formatting.rtf");
    const QStringList texts = paragraphs(document.body);
    // Skipped destinations add no paragraph, so exactly two remain.
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[0], QStringLiteral("Bold italic under struck red x2 H2O"));
    EXPECT_EQ(texts[1], QStringLiteral("Justified 7 {braces}"));
    const RichParagraphStyle& justified =
        document.styles.paragraphStyles[static_cast<size_t>(document.body.items.back().paragraphStyle)];
    EXPECT_EQ(justified.alignment, RichParagraphStyle::Alignment::Justify);
    // Indents and spacing are in pixels at 15 twips per pixel, as in the layout test's 240 twips
    // giving 16 pixels. So 48 stands for 720 twips, 24 for 360, 8 for 120 and 16 for 240.
    EXPECT_DOUBLE_EQ(justified.leftIndent, 48);
    EXPECT_DOUBLE_EQ(justified.rightIndent, 24);
    EXPECT_DOUBLE_EQ(justified.spaceBefore, 8);
    EXPECT_DOUBLE_EQ(justified.spaceAfter, 16);
}

TEST(RtfReaderTest, TablesKeepCellsMergesBordersAndColours)
{
    const RichTextDocument document = readFixture("tables.rtf");
    const auto& items = document.body.items;
    // The whole table is one body item between the two paragraphs around it, and "After" starts a
    // paragraph of its own.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].text, QStringLiteral("Before"));
    ASSERT_EQ(items[1].kind, RichTextItem::Kind::Table);
    EXPECT_EQ(items[2].text, QStringLiteral("After"));
    EXPECT_TRUE(items[2].startsParagraph());
    const RichTextTable& table = *items[1].table;
    ASSERT_EQ(table.rowCount(), 3);
    ASSERT_EQ(table.columnCount(), 3);
    // Row 1: B1 spans the second and third column.
    ASSERT_NE(table.Cells(0, 1), nullptr);
    EXPECT_EQ(table.Cells(0, 1)->columnSpan, 2);
    // The position covered by a span has no cell of its own, so Cells returns null there.
    EXPECT_EQ(table.Cells(0, 2), nullptr);
    EXPECT_EQ(paragraphs(table.Cells(0, 1)->body), QStringList{QStringLiteral("B1")});
    // A1 is framed on all sides in red on blue.
    const RichTextTableCell* a1 = table.Cells(0, 0);
    ASSERT_NE(a1, nullptr);
    EXPECT_EQ(a1->VisibleBorders, 15);
    EXPECT_EQ(a1->BorderColor, 0x0000FFu);
    // BorderColor and Color are compared as the reader stores them.
    EXPECT_EQ(a1->Color, 0xFF0000u);
    // Cell widths are in pixels; the layout test places B1 at this same 100.
    EXPECT_DOUBLE_EQ(a1->width, 100);
    // A2 spans rows 2 and 3 and keeps both its paragraphs.
    const RichTextTableCell* a2 = table.Cells(1, 0);
    ASSERT_NE(a2, nullptr);
    EXPECT_EQ(a2->rowSpan, 2);
    EXPECT_EQ(a2->verticalAlignment, RichTextTableCell::VerticalAlignment::Middle);
    EXPECT_EQ(paragraphs(a2->body), QStringList({QStringLiteral("A2"), QStringLiteral("second line")}));
    // A2's row span covers row 2, column 0, which has no cell of its own.
    EXPECT_EQ(table.Cells(2, 0), nullptr);
    EXPECT_EQ(paragraphs(table.Cells(2, 2)->body), QStringList{QStringLiteral("C3")});
}

TEST(RtfReaderTest, DeletingRowsShortensCellsThatSpanThem)
{
    RichTextDocument document = readFixture("tables.rtf");
    RichTextTable& table = *document.body.items[1].table;
    // The row count goes from 3 to 2, so one row is removed: the third, with index 2, which A2
    // spanned. A2's span therefore drops from 2 to 1.
    table.DeleteRows(2, 1);
    ASSERT_EQ(table.rowCount(), 2);
    EXPECT_EQ(table.Cells(1, 0)->rowSpan, 1);
}

TEST(RtfReaderTest, ListMarkersBecomeMarkerItemsWithTheirShownText)
{
    const RichTextDocument document = readFixture("lists.rtf");
    const auto& items = document.body.items;
    std::vector<QString> markers;
    for (const RichTextItem& item : items)
        if (item.kind == RichTextItem::Kind::Marker)
            markers.push_back(item.text);
    // The first two list paragraphs show the same marker text and the third shows "1.".
    EXPECT_EQ(markers, (std::vector<QString>{QStringLiteral("\uF0B7"), QStringLiteral("\uF0B7"), QStringLiteral("1.")}));
    ASSERT_EQ(items[0].kind, RichTextItem::Kind::Marker);
    EXPECT_TRUE(items[0].startsParagraph());
    EXPECT_EQ(items[1].text, QStringLiteral("First point"));
    // The marker item opens the paragraph, and the item text continues on the same paragraph.
    EXPECT_TRUE(items[1].SameAsPrev);
    // The tab stays as \t, and a line break adds no character, so "tabbed" and "next line" join
    // directly.
    EXPECT_EQ(paragraphs(document.body).last(), QStringLiteral("Plain\ttabbednext line"));
    const auto next = std::find_if(items.begin(), items.end(), [](const RichTextItem& i) { return i.text == u"next line"; });
    ASSERT_NE(next, items.end());
    // After the line break the item has BR set and SameAsPrev cleared, yet it does not start a
    // paragraph, since its text joins the last paragraph.
    EXPECT_TRUE(next->BR);
    EXPECT_FALSE(next->SameAsPrev);
}

TEST(RtfReaderTest, PicturesKeepTheirBytesAndGoalSize)
{
    const RichTextDocument document = readFixture("pictures.rtf");
    std::vector<const RichTextItem*> pictures;
    for (const RichTextItem& item : document.body.items)
        if (item.kind == RichTextItem::Kind::Picture)
            pictures.push_back(&item);
    // The shape's picture counts once: its fallback for old readers is skipped.
    ASSERT_EQ(pictures.size(), 2u);
    // The picture keeps its bytes as read, beginning with the PNG signature, and its goal size of
    // 40 by 20 pixels.
    EXPECT_EQ(pictures[0]->pictureFormat, RichTextItem::PictureFormat::Png);
    EXPECT_TRUE(pictures[0]->picture.startsWith("\x89PNG"));
    EXPECT_DOUBLE_EQ(pictures[0]->width, 40);
    EXPECT_DOUBLE_EQ(pictures[0]->height, 20);
    EXPECT_TRUE(pictures[0]->SameAsPrev);
    EXPECT_DOUBLE_EQ(pictures[1]->width, 4);
    EXPECT_TRUE(pictures[1]->startsParagraph());
}

TEST(RtfReaderTest, PageBreaksAndPaperAreRead)
{
    const RichTextDocument document = readFixture("pagebreaks.rtf");
    const auto& items = document.body.items;
    ASSERT_EQ(items.size(), 4u);
    // The second item has no break before it; the third and fourth each do.
    EXPECT_FALSE(items[1].PageBreakBefore);
    EXPECT_TRUE(items[2].PageBreakBefore);
    EXPECT_EQ(items[2].text, QStringLiteral("Third"));
    EXPECT_TRUE(items[3].PageBreakBefore);
    // Paper width and margin are converted from twips to pixels, so they need not be whole
    // numbers.
    EXPECT_NEAR(document.page.paperWidth, 793.73, 0.01);
    EXPECT_NEAR(document.page.leftMargin, 75.6, 0.01);
}

TEST(RtfReaderTest, VisibleTextNamesTheSourceOfEachCharacter)
{
    const QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\b [a\\b0 b]\\'e9\\u1055?\\par}";
    const RtfVisibleText visible = RtfReader::visibleText(rtf);
    ASSERT_EQ(visible.text, QStringLiteral("[ab]éП\n"));
    // Each character of text has one span of byte offsets into rtf, begin included and end
    // excluded.
    const auto source = [&](int i) {
        const RtfTextSpan& span = visible.spans[static_cast<size_t>(i)];
        return rtf.mid(span.begin, span.end - span.begin);
    };
    EXPECT_EQ(source(0), "[");
    EXPECT_EQ(source(3), "]");
    // A character made by an escape maps to the whole escape, so one character can stand for
    // several bytes.
    EXPECT_EQ(source(4), "\\'e9");
    EXPECT_EQ(source(5), "\\u1055?");
}

TEST(RtfReaderTest, BrokenInputReadsWithoutHarm)
{
    // Each case is read after a "{\rtf1 " prefix so that it passes the header check, even the 5000
    // bare braces.
    const QByteArray cases[] = {
        "{\\rtf1",
        "{\\rtf1 text}}}}} more",
        "{\\rtf1 \\'",
        "{\\rtf1 \\u",
        "{\\rtf1 {\\pict\\pngblip 89504e}",
        "{\\rtf1 \\bin999999 abc}",
        "{\\rtf1 \\intbl a\\cell\\nestcell\\nestrow\\row\\itap99 deep\\cell}",
        "{\\rtf1 \\trowd\\cellx-5\\cellx-10\\intbl x\\cell y\\cell z\\cell\\row}",
        "{\\rtf1 \\fs-5 \\f99999999999 \\uc99 \\u-99999999 x}",
        QByteArray(5000, '{'),
    };
    for (const QByteArray& bytes : cases) {
        RichTextDocument document;
        // Once the header is there, read returns true for every case: broken content is not a read
        // failure.
        EXPECT_TRUE(RtfReader::read(QByteArray("{\\rtf1 ") + bytes, document));
    }
    RichTextDocument document;
    // Without the RTF header, read returns false and adds no items to the body.
    EXPECT_FALSE(RtfReader::read("plain text", document));
    EXPECT_TRUE(document.body.items.empty());
}
