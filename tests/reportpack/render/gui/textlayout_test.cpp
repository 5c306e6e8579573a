/*
 * Checks memo text layout: how a font spec becomes a QFont, wrapping at the inner width, heights
 * and widths, indents and alignment, splitting text at a given height, and staying finite on bad
 * input. Most expected values come from QFontMetricsF of the same font. They therefore hold
 * whichever face is installed, apart from the family mapping test. lineTexts turns the lines'
 * paragraph indexes and start/end offsets back into strings, so results can be compared as text.
 * The inner width used throughout is the box width minus gapX on each side.
 */
#include "reportpack/render/qttextmeasurer.h"
#include "reportpack/render/textlayout.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetricsF>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace {

// A height of -13 gives a 13-pixel font at the default resolution, as FontSpecTest checks.
MemoStyle style13()
{
    MemoStyle style;
    style.font.name = QStringLiteral("Arial");
    style.font.height = -13;
    return style;
}

// Ascent plus descent, with no leading. The height tests take this as the layout's line pitch
// before lineSpacing is added.
qreal lineHeight(const MemoStyle& style)
{
    const QFontMetricsF metrics(style.font.toQFont());
    return metrics.ascent() + metrics.descent();
}

// A line's end is exclusive, so mid(start, end - start) is exactly the line's text within its
// paragraph.
QStringList lineTexts(const MemoTextLayout& layout)
{
    QStringList texts;
    for (const TextLine& line : layout.lines())
        texts << layout.paragraphs()[line.paragraph].text.mid(line.start, line.end - line.start);
    return texts;
}

// Long enough to wrap into several lines at each tested width, the widest being 300.
const QString sentence = QStringLiteral("The quick brown fox jumps over the lazy dog and runs far away into the woods");

} // namespace

TEST(FontSpecTest, PixelSizeFollowsHeightAndResolution)
{
    FontSpec fontSpec;
    EXPECT_EQ(fontSpec.toQFont().pixelSize(), 13);
    // Pixel size scales with resolution from a base of 96: 13 * 288 / 96 = 39.
    EXPECT_EQ(fontSpec.toQFont(288).pixelSize(), 39);
    fontSpec.height = -20;
    fontSpec.style = FontStyle::fsBold | FontStyle::fsItalic | FontStyle::fsUnderline | FontStyle::fsStrikeOut;
    const QFont font = fontSpec.toQFont(96);
    EXPECT_EQ(font.pixelSize(), 20);
    EXPECT_TRUE(font.bold());
    EXPECT_TRUE(font.italic());
    EXPECT_TRUE(font.underline());
    EXPECT_TRUE(font.strikeOut());
    // A positive height is the cell: ascent plus descent.
    fontSpec.height = 20;
    fontSpec.style = {};
    const QFontMetricsF cell(fontSpec.toQFont());
    EXPECT_NEAR(cell.ascent() + cell.descent(), 20, 1.5);
    // Extreme heights must clamp to 1..10000 pixels. This includes int's minimum, which cannot be
    // negated without overflow.
    for (const int height : {0, -1, 1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}) {
        fontSpec.height = height;
        const int pixels = fontSpec.toQFont().pixelSize();
        EXPECT_GE(pixels, 1) << height;
        EXPECT_LE(pixels, 10000) << height;
    }
}

TEST(FontSpecTest, ReportFontsMapToMetricCompatibleFamilies)
{
    // QFontInfo reports the family that was actually matched. The test expects these report fonts
    // to resolve to the metric-compatible Liberation families.
    const std::pair<const char*, const char*> families[] = {
        {"Arial", "Liberation Sans"}, {"Times New Roman", "Liberation Serif"}, {"Courier New", "Liberation Mono"}};
    for (const auto& [name, expected] : families) {
        FontSpec fontSpec;
        fontSpec.name = QString::fromLatin1(name);
        EXPECT_EQ(QFontInfo(fontSpec.toQFont()).family(), QString::fromLatin1(expected)) << name;
    }
}

TEST(TextWrapTest, LinesBreakAtTheInnerWidth)
{
    for (const qreal width : {60.0, 100.0, 150.0, 300.0}) {
        const MemoStyle style = style13();
        const MemoTextLayout layout(sentence, style, width);
        ASSERT_GT(layout.lines().size(), 1) << width;
        // Spaces are dropped before comparing, because a break may swallow the space at a line
        // end.
        EXPECT_EQ(lineTexts(layout).join(QString()).remove(u' '), QString(sentence).remove(u' ')) << width;
        for (const TextLine& line : layout.lines()) {
            EXPECT_LE(line.width, width - 2 * style.gapX + 0.01) << width;
            EXPECT_NEAR(line.left, 0, 0.01);
        }
        // Each line but the last would be too wide with the next word.
        const QFontMetricsF metrics(style.font.toQFont());
        const QStringList texts = lineTexts(layout);
        for (int index = 0; index + 1 < texts.size(); ++index) {
            // Shows that the wrapping is greedy. Adding the next line's first word to a line must
            // overflow the inner width, so no line was broken early.
            const QString longer = texts[index].trimmed() + u' ' + texts[index + 1].section(u' ', 0, 0);
            EXPECT_GT(metrics.horizontalAdvance(longer), width - 2 * style.gapX) << longer.toStdString();
        }
    }
}

TEST(TextWrapTest, WrapOffKeepsEachParagraphOnOneLine)
{
    MemoStyle style = style13();
    style.wordWrap = false;
    // "\r\n" ends a paragraph. With wrap off, a box only 50 wide still keeps the whole sentence on
    // one line, more than 300 wide.
    const MemoTextLayout layout(sentence + QStringLiteral("\r\nsecond"), style, 50);
    EXPECT_EQ(lineTexts(layout), (QStringList{sentence, QStringLiteral("second")}));
    EXPECT_GT(layout.lines()[0].width, 300);
}

TEST(TextWrapTest, LongWordsBreakOnlyWithWordBreak)
{
    const QString word = QStringLiteral("Donaudampfschifffahrtsgesellschaft");
    MemoStyle style = style13();
    // Without wordBreak, a word wider than the box stays whole and overflows it.
    const MemoTextLayout whole(word, style, 60);
    EXPECT_EQ(lineTexts(whole), QStringList{word});
    style.wordBreak = true;
    const MemoTextLayout broken(word, style, 60);
    ASSERT_GT(broken.lines().size(), 2);
    EXPECT_EQ(lineTexts(broken).join(QString()), word);
    for (const TextLine& line : broken.lines())
        EXPECT_LE(line.width, 60 - 2 * style.gapX + 0.01);
    // Even a box too narrow for one letter takes one per line.
    const MemoTextLayout narrow(QStringLiteral("abc"), style, 1);
    EXPECT_EQ(lineTexts(narrow), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
}

TEST(TextMeasureTest, HeightIsLinesWithSpacingPlusGaps)
{
    struct Case {
        const char* text;
        int lines;
    };
    // A trailing break adds no line, but an empty line between two does. Empty text has 0 lines
    // yet still gets both gaps. For example, "a\r\n\r\nb" with spacing 2 and gapY 3 gives 3 * (h +
    // 2) + 6.
    const Case cases[] = {{"one", 1}, {"one\r\ntwo", 2}, {"one\r\ntwo\r\n", 2}, {"a\r\n\r\nb", 3}, {"", 0}};
    for (const qreal spacing : {0.0, 2.0, 7.5}) {
        MemoStyle style = style13();
        style.lineSpacing = spacing;
        style.gapY = 3;
        for (const Case& row : cases) {
            const qreal expected = row.lines * (lineHeight(style) + spacing) + 2 * style.gapY;
            EXPECT_NEAR(measureTextHeight(QString::fromUtf8(row.text), style, 200), expected, 0.01) << row.text;
        }
    }
}

TEST(TextMeasureTest, WidthIsTheWidestLinePlusGaps)
{
    MemoStyle style = style13();
    const QFontMetricsF metrics(style.font.toQFont());
    // The result is the widest line plus gapX on both sides.
    const qreal width = QtTextMeasurer().textWidth(QStringLiteral("short\r\na longer line"), style);
    EXPECT_NEAR(width, metrics.horizontalAdvance(QStringLiteral("a longer line")) + 2 * style.gapX, 0.5);
    // A box of that width keeps the lines as they are.
    EXPECT_EQ(MemoTextLayout(QStringLiteral("short\r\na longer line"), style, width).lines().size(), 2);
}

TEST(TextMeasureTest, SpacingAndIndentWiden)
{
    MemoStyle style = style13();
    const qreal plain = MemoTextLayout(QStringLiteral("abcdef"), style, 500).lines()[0].width;
    style.charSpacing = 3;
    // Three extra units per character on six characters adds 18. The 3.5 tolerance covers whether
    // the spacing after the last character is counted.
    EXPECT_NEAR(MemoTextLayout(QStringLiteral("abcdef"), style, 500).lines()[0].width, plain + 6 * 3, 3.5);
    style.charSpacing = 0;
    style.paragraphGap = 20;
    const MemoTextLayout indented(QStringLiteral("abc\r\ndef"), style, 500);
    // paragraphGap indents the first line of every paragraph, so both start at 20. boxWidth adds
    // the indent to the line width and the gaps.
    EXPECT_NEAR(indented.lines()[0].left, 20, 0.01);
    EXPECT_NEAR(indented.lines()[1].left, 20, 0.01);
    EXPECT_NEAR(indented.boxWidth(), 20 + indented.lines()[0].width + 2 * style.gapX, 0.01);
    style.firstParaBreak = true;
    // firstParaBreak treats the first paragraph as a continuation: it gets no indent, while the
    // next paragraph still does.
    const MemoTextLayout continued(QStringLiteral("abc\r\ndef"), style, 500);
    EXPECT_NEAR(continued.lines()[0].left, 0, 0.01);
    EXPECT_NEAR(continued.lines()[1].left, 20, 0.01);
    // Right to left, the indent is at the right.
    style.firstParaBreak = false;
    style.rtlReading = true;
    const MemoTextLayout rightToLeft(QStringLiteral("abc"), style, 500);
    // Right to left, the line's right edge sits at the inner width minus the indent: 500 - 2 *
    // gapX - 20.
    EXPECT_NEAR(rightToLeft.lines()[0].left + rightToLeft.lines()[0].width, 500 - 2 * style.gapX - 20, 0.5);
}

TEST(TextMeasureTest, AlignmentPlacesEachLine)
{
    struct Case {
        HAlign hAlign;
        bool rightToLeft;
        char side; // l, c, r
    };
    // A single line is a paragraph's last line, so haBlock places it like haLeft. Right-to-left
    // reading swaps left and right.
    const Case cases[] = {{HAlign::haLeft, false, 'l'},  {HAlign::haRight, false, 'r'}, {HAlign::haCenter, false, 'c'},
                          {HAlign::haBlock, false, 'l'}, {HAlign::haLeft, true, 'r'},   {HAlign::haRight, true, 'l'}};
    for (const Case& row : cases) {
        MemoStyle style = style13();
        style.hAlign = row.hAlign;
        style.rtlReading = row.rightToLeft;
        const qreal inner = 200 - 2 * style.gapX;
        const MemoTextLayout layout(QStringLiteral("short"), style, 200);
        const TextLine& line = layout.lines()[0];
        // For example, centring puts the line at (inner - width) / 2 from the inner left edge.
        const qreal expected = row.side == 'l' ? 0 : row.side == 'r' ? inner - line.width : (inner - line.width) / 2;
        EXPECT_NEAR(line.left, expected, 0.5) << int(row.hAlign) << " " << row.rightToLeft;
    }
}

TEST(TextSplitTest, FittedLinesAndRestMakeTheText)
{
    MemoStyle style = style13();
    // pitch is one line plus lineSpacing. A height of fit * pitch + 2 * gapY holds exactly fit
    // lines.
    const qreal pitch = lineHeight(style) + style.lineSpacing;
    const QString text = sentence + QStringLiteral("\r\nSecond paragraph");
    const MemoTextLayout layout(text, style, 120);
    const int total = int(layout.lines().size());
    ASSERT_GT(total, 3);
    for (int fit = 0; fit <= total; ++fit) {
        const QSizeF size(120, fit * pitch + 2 * style.gapY);
        const TextSplit split = QtTextMeasurer().splitText(text, style, size);
        const MemoTextLayout fitted(split.fitted, style, 120);
        const MemoTextLayout rest(split.rest, style, 120);
        // With fit 0 nothing fits, fitted is empty and lays out to no lines.
        EXPECT_EQ(fitted.lines().size(), split.fitted.isEmpty() ? 0 : fit) << fit;
        EXPECT_EQ(rest.lines().size(), total - fit) << fit;
        // Only whitespace may be added or lost at the cut. The non-space text of the two parts
        // must equal the original.
        EXPECT_EQ(QString(split.fitted + split.rest).remove(QRegularExpression(QStringLiteral("\\s"))),
                  QString(text).remove(QRegularExpression(QStringLiteral("\\s"))));
        // breaksParagraph must be true exactly when the first line of the rest continues a
        // paragraph rather than starting one.
        const bool insideParagraph = fit > 0 && fit < total && !layout.lines()[fit].paragraphStart;
        EXPECT_EQ(split.breaksParagraph, insideParagraph) << fit;
    }
}

TEST(TextSplitTest, RestReopensTheTagsItStartsIn)
{
    MemoStyle style = style13();
    style.allowHTMLTags = true;
    const QString text = QStringLiteral("<b>bold words that wrap onto more lines than one</b> plain");
    const qreal pitch = lineHeight(style) + style.lineSpacing;
    // The box holds one line, so the cut falls inside the bold run. The rest must begin by
    // reopening <b>, so it stays bold when laid out on its own.
    const TextSplit split = QtTextMeasurer().splitText(text, style, QSizeF(100, pitch + 2 * style.gapY));
    EXPECT_TRUE(split.fitted.startsWith(QStringLiteral("<b>bold")));
    EXPECT_TRUE(split.rest.startsWith(QStringLiteral("<b>"))) << split.rest.toStdString();
    EXPECT_TRUE(split.breaksParagraph);
}

TEST(TextBadInputTest, NeverFailsAndStaysFinite)
{
    constexpr qreal nan = std::numeric_limits<qreal>::quiet_NaN();
    constexpr qreal infinity = std::numeric_limits<qreal>::infinity();
    struct Case {
        const char* name;
        QString text;
        qreal width;
        void (*change)(MemoStyle&);
    };
    // The cases combine negative, zero, NaN and infinite widths, non-finite style values,
    // overflowing font heights, empty and degenerate text, malformed tags and lone surrogates.
    const Case cases[] = {
        {"negative width", sentence, -100, [](MemoStyle&) {}},
        {"zero width", sentence, 0, [](MemoStyle& s) { s.wordBreak = true; }},
        {"not a number", sentence, nan, [](MemoStyle& s) { s.gapX = nan; s.lineSpacing = nan; }},
        {"infinite", sentence, infinity, [](MemoStyle& s) { s.gapY = infinity; s.charSpacing = -infinity; }},
        {"huge font", sentence, 1e9, [](MemoStyle& s) { s.font.height = -2000000000; }},
        {"huge gaps", sentence, 100, [](MemoStyle& s) { s.gapX = 1e300; s.paragraphGap = 1e300; }},
        {"negative spacing", sentence, 100, [](MemoStyle& s) { s.lineSpacing = -1000; }},
        {"empty", QString(), 100, [](MemoStyle&) {}},
        {"only breaks", QStringLiteral("\r\n\r\n\n\r"), 100, [](MemoStyle&) {}},
        {"only spaces", QStringLiteral("      "), 5, [](MemoStyle& s) { s.hAlign = HAlign::haBlock; }},
        {"broken tags", QStringLiteral("<b<i></>></font><font color=><sup><sub>x</b></b></b><"), 50,
         [](MemoStyle& s) { s.allowHTMLTags = true; }},
        {"lone surrogates", QString(QChar(0xD800)) + QChar(0xDC00) + QChar(0xDC00), 1,
         [](MemoStyle& s) { s.wordBreak = true; s.rtlReading = true; }},
        {"long word", QString(20000, u'w'), 100, [](MemoStyle& s) { s.wordBreak = true; }},
    };
    for (const Case& row : cases) {
        MemoStyle style = style13();
        row.change(style);
        const MemoTextLayout layout(row.text, style, row.width);
        EXPECT_TRUE(std::isfinite(layout.boxHeight())) << row.name;
        EXPECT_TRUE(std::isfinite(layout.boxWidth())) << row.name;
        const TextSplit split = QtTextMeasurer().splitText(row.text, style, QSizeF(row.width, 40));
        // Splitting may add reopened tags to the rest, so up to 100 characters beyond the input
        // are allowed.
        EXPECT_LE(split.fitted.size() + split.rest.size(), row.text.size() + 100) << row.name;
    }
}
