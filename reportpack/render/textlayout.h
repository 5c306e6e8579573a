#pragma once

#include "reportpack/render/memostyle.h"
#include "reportpack/render/memotext.h"

#include <QList>
#include <QString>

#include <limits>
#include <memory>
#include <vector>

class QFont;
class QPainter;
class QRectF;
class QTextLayout;
class QTextOption;

// A laid-out line of a text object's text.
struct TextLine {
    qreal top = 0;     // from the top of the text
    qreal ascent = 0;  // baseline below top
    qreal height = 0;  // ascent plus descent; the line takes height plus LineSpacing
    qreal left = 0;    // of its ink, from the left inner edge (after GapX), alignment included
    qreal width = 0;   // natural width, trailing spaces left out; justified lines fill the line's room
    int paragraph = 0; // index into paragraphs()
    int start = 0;     // characters [start, end) of the paragraph's text
    int end = 0;
    bool paragraphStart = false; // first line of its paragraph (indented)
    bool paragraphEnd = false;   // last line of its paragraph
};

// A text object's text laid out once, in units at 96 per inch, by Qt's text
// layout (one QTextLayout per paragraph: shaping, bidi, line breaking and
// justification as Qt does them); measuring and painting both use it, so what
// is measured is what is drawn. Never throws: bad numbers (not finite,
// negative sizes) are taken as 0, and the text always lays out.
//
// Rules: a paragraph is wrapped at word boundaries in the inner width (box
// width less twice GapX), its first line indented by ParagraphGap; a word
// wider than a line stays whole and overflows, unless WordBreak breaks it
// between characters. Without WordWrap only line breaks end lines. haBlock
// justifies all lines of a paragraph but its last. Lines stand one under the
// other, each taking its height plus LineSpacing. RTLReading lays paragraphs
// out right to left, so haLeft and haRight swap as they do for the reader.
// Tags (AllowHTMLTags) change weight, slant, underline, strike-out, colour,
// and sub- and superscript, which are smaller and shifted as Qt does it.
class MemoTextLayout {
public:
    MemoTextLayout();
    // text laid out for a box of boxWidth, GapX included on both sides. Lines
    // that start below linesUntil (from the text's top) are not laid out: a
    // painter that shows only the top of a huge text needs only those, and
    // lays out a few lines instead of megabytes. textHeight() then counts
    // only the lines made.
    MemoTextLayout(const QString& text, const MemoStyle& style, qreal boxWidth,
                   qreal linesUntil = std::numeric_limits<qreal>::infinity());
    ~MemoTextLayout();
    MemoTextLayout(MemoTextLayout&&) noexcept;
    MemoTextLayout& operator=(MemoTextLayout&&) noexcept;

    const QList<TextLine>& lines() const { return m_lines; }
    const QList<MemoParagraph>& paragraphs() const { return m_paragraphs; }
    const MemoStyle& style() const { return m_style; }

    // The lines one under the other, each with its LineSpacing.
    qreal textHeight() const { return m_textHeight; }
    // What a box needs to show all lines: textHeight plus twice GapY.
    qreal boxHeight() const;
    // The widest line plus twice GapX (ParagraphGap included where it indents).
    qreal boxWidth() const;
    // How many lines from the first fit into a box of boxHeight, GapY
    // included; a line fits when its height (its LineSpacing not needed)
    // ends inside.
    int linesFitting(qreal boxHeight) const;
    // Where in the source text line starts: the source offset of its first
    // character; the end of the text for a line past the last.
    int sourceOffsetOfLine(int line) const;
    // Where in the source text line ends, its trailing spaces included.
    int sourceEndOfLine(int line) const;

    // The top of the text in a box of this height, from the box's top.
    qreal textTop(qreal boxHeight) const;
    // Paints the lines into box (painter units at 96 per inch): aligned
    // vertically in box's height less the gaps, horizontally as laid out.
    // Lines outside the painter's visible area are skipped.
    void draw(QPainter& painter, const QRectF& box) const;

private:
    // Lays out the first prefix characters of paragraph index from top, down
    // to linesUntil; true when the lines made are those the whole paragraph
    // would give.
    bool layOutParagraph(int index, int prefix, qreal& top, qreal linesUntil, const QFont& font,
                         const QTextOption& option, qreal indent);

    MemoStyle m_style;
    QList<MemoParagraph> m_paragraphs;
    std::vector<std::unique_ptr<QTextLayout>> m_layouts; // one per paragraph
    QList<TextLine> m_lines;
    qreal m_innerWidth = 0;
    qreal m_textHeight = 0;
    qreal m_widest = 0;
};
