/*
 * Checks splitMemoText, which breaks memo source into paragraphs, each holding text, attributed
 * spans and source offsets, and checks openingTags. describe writes a span's attributes in
 * brackets, so a whole result compares as one string against the table. The table covers line
 * breaks, tags on and off, colours, nesting, and markup that is unknown, broken or unbalanced. The
 * last test checks that very long runs of brackets and breaks keep the output no longer than the
 * input.
 */
#include "reportpack/render/memotext.h"

#include <gtest/gtest.h>

namespace {

// A paragraph written as its spans: "[b]bold[] plain" puts the attributes
// of each span in brackets (b i u s sub sup, and #RRGGBB for a colour).
QString describe(const MemoParagraph& paragraph)
{
    // A span with no attributes and no colour gets no brackets. Its text comes from the paragraph
    // by start and length.
    QString text;
    for (const TextSpan& span : paragraph.spans) {
        QStringList marks;
        const std::pair<TextAttribute, const char*> letters[] = {
            {TextAttribute::Bold, "b"},        {TextAttribute::Italic, "i"},       {TextAttribute::Underline, "u"},
            {TextAttribute::StrikeOut, "s"},   {TextAttribute::Subscript, "sub"}, {TextAttribute::Superscript, "sup"},
        };
        for (const auto& [attribute, letter] : letters) {
            if (span.attributes.testFlag(attribute))
                marks << QString::fromLatin1(letter);
        }
        if (span.color)
            marks << QStringLiteral("%1").arg(*span.color, 6, 16, QLatin1Char('0'));
        if (!marks.isEmpty())
            text += u'[' + marks.join(u' ') + u']';
        text += paragraph.text.mid(span.start, span.length);
        if (!marks.isEmpty())
            text += QStringLiteral("[]");
    }
    return text;
}

QString describe(const QList<MemoParagraph>& paragraphs)
{
    QStringList lines;
    for (const MemoParagraph& paragraph : paragraphs)
        lines << describe(paragraph);
    return lines.join(u'|');
}

struct SplitCase {
    const char* source;
    bool tags;
    const char* paragraphs; // separated by |
};

// "\r\n", "\n" and "\r" each end a paragraph. A trailing break adds nothing, but a second one adds
// an empty paragraph. With tags off, markup is plain text. A nested font's colour gives way to the
// outer one when it closes. A colour that cannot be read leaves no colour at all. Stray closing
// tags vanish, and open tags carry across a paragraph break.
const SplitCase cases[] = {
    {"one", false, "one"},
    {"one\r\ntwo\nthree\rfour", false, "one|two|three|four"},
    {"one\r\n", false, "one"},
    {"one\r\n\r\n", false, "one|"},
    {"\r\n", false, ""},
    {"a<b>b</b>", false, "a<b>b</b>"},
    {"a<b>bold</b> plain", true, "a[b]bold[] plain"},
    {"<B>x</B><I>y</I>", true, "[b]x[][i]y[]"},
    {"<b><i>both</b> i</i>", true, "[b i]both[][i] i[]"},
    {"<u>u</u><s>s</s>", true, "[u]u[][s]s[]"},
    {"x<sup>2</sup>H<sub>2</sub>", true, "x[sup]2[]H[sub]2[]"},
    {"one<br>two<BR/>three<br />four", true, "one|two|three|four"},
    {"<font color=\"#FF0000\">red</font>", true, "[0000ff]red[]"},
    {"<font color=clBlue>blue</font>", true, "[ff0000]blue[]"},
    {"<font color='green'>g</font>", true, "[008000]g[]"},
    {"<font color=\"#00FF00\"><font color=red>r</font>g</font>", true, "[0000ff]r[][00ff00]g[]"},
    {"<font color=\"nonsense\">n</font>", true, "n"},
    // Unknown tags and broken ones are text.
    {"a <unknown> b", true, "a <unknown> b"},
    {"<b x=1>t", true, "<b x=1>t"},
    {"1 < 2 and 3 > 2", true, "1 < 2 and 3 > 2"},
    {"a < b", true, "a < b"},
    {"<", true, "<"},
    {"<>", true, "<>"},
    // Unbalanced tags are tolerated.
    {"</b>x</i>", true, "x"},
    {"<b>open", true, "[b]open[]"},
    {"<b>on\r\nnext</b>", true, "[b]on[]|[b]next[]"},
    {"</font>x", true, "x"},
};

} // namespace

TEST(MemoTextTest, SplitsParagraphsAndTags)
{
    for (const SplitCase& row : cases) {
        const QList<MemoParagraph> paragraphs = splitMemoText(QString::fromUtf8(row.source), row.tags);
        EXPECT_EQ(describe(paragraphs), QString::fromUtf8(row.paragraphs)) << row.source;
    }
}

TEST(MemoTextTest, EveryCharacterKnowsWhereItCameFrom)
{
    const QString source = QStringLiteral("ab<b>cd</b>\r\n<i>e</i>");
    const QList<MemoParagraph> paragraphs = splitMemoText(source, true);
    ASSERT_EQ(paragraphs.size(), 2);
    // sourceOffsets has one more entry than the text. "abcd" maps to 0, 1, 5, 6 and then 11, where
    // the break starts. "e" maps to 16 and then 21, the source length, so the last entry marks
    // where the paragraph ends.
    EXPECT_EQ(paragraphs[0].sourceOffsets, (QList<int>{0, 1, 5, 6, 11}));
    EXPECT_EQ(paragraphs[1].sourceOffsets, (QList<int>{16, 21}));
    for (const MemoParagraph& paragraph : paragraphs) {
        for (int at = 0; at < paragraph.text.size(); ++at)
            EXPECT_EQ(source[paragraph.sourceOffsets[at]], paragraph.text[at]);
    }
}

TEST(MemoTextTest, OpeningTagsReopenALook)
{
    const QString tags = openingTags(TextAttribute::Bold | TextAttribute::Superscript, ReportColor(0x0000FF));
    // Tags come out as b, then sup, then font. Colour 0x0000FF is written as #ff0000.
    EXPECT_EQ(tags, QStringLiteral("<b><sup><font color=\"#ff0000\">"));
    // Parsing the tags again must give back the same attributes.
    const QList<MemoParagraph> paragraphs = splitMemoText(tags + QStringLiteral("x"), true);
    EXPECT_EQ(describe(paragraphs), QStringLiteral("[b sup 0000ff]x[]"));
}

TEST(MemoTextTest, ManyOpenBracketsCostTheirLengthOnce)
{
    // The runs check that a '<' with no closing '>' is taken as text without rescanning. The
    // output may be no longer than the input. It may lose at most one '<', the one the valid "<b>"
    // uses up.
    const QString brackets(200000, u'<');
    for (const QString& text : {brackets, brackets + u'>', u'>' + brackets + QStringLiteral("\r\n<b>x"), QString(200000, u'\n')}) {
        const QList<MemoParagraph> paragraphs = splitMemoText(text, true);
        qsizetype characters = 0;
        for (const MemoParagraph& paragraph : paragraphs)
            characters += paragraph.text.size();
        EXPECT_LE(characters, text.size());
        EXPECT_GE(characters, text.count(u'<') - 1);
    }
}
