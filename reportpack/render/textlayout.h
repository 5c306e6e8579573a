#pragma once

#include "reportpack/render/memostyle.h"
#include "reportpack/render/memotext.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>

class QPainter;
class QRectF;

// The look of runs of a laid-out text: the memo's font with the tags of a
// stretch applied.
struct TextRunStyle {
    QFont font; // pixel size in units at 96 per inch
    QColor color;
    qreal baselineShift = 0; // up for superscripts, down (negative) for subscripts
};

// A stretch of one look on a line.
struct TextRun {
    QString text;
    int style = 0; // index into MemoTextLayout::runStyles()
    qreal x = 0;   // of its left end, from the left inner edge (after GapX)
    qreal width = 0;
};

// A laid-out line: its runs in visual order, left to right.
struct TextLine {
    QList<TextRun> runs;
    qreal top = 0;     // from the top of the text
    qreal ascent = 0;  // baseline below top
    qreal height = 0;  // ascent plus descent; the line takes height plus LineSpacing
    qreal width = 0;   // of its ink advance, trailing spaces left out
    int paragraph = 0; // index into the text's paragraphs
    int start = 0;     // characters [start, end) of the paragraph's text
    int end = 0;
    bool paragraphStart = false; // first line of its paragraph
    bool paragraphEnd = false;   // last line of its paragraph
};

// A text object's text laid out once, in units at 96 per inch with Qt's font
// metrics; measuring and painting both use it, so what is measured is what
// is drawn. Never throws: bad numbers (not finite, negative sizes) are taken
// as 0, and the text always lays out (a word wider than the line stays whole
// on a line of its own unless WordBreak is set).
class MemoTextLayout {
public:
    MemoTextLayout() = default;
    // text laid out for a box of boxWidth, GapX included on both sides.
    MemoTextLayout(const QString& text, const MemoStyle& style, qreal boxWidth);

    const QList<TextLine>& lines() const { return m_lines; }
    const QList<TextRunStyle>& runStyles() const { return m_runStyles; }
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
    // Where the text's source splits so that the first count lines are
    // before it: the source offset of the first character of line count.
    int sourceOffsetOfLine(int line) const;

    // Paints the lines into box (painter units at 96 per inch): aligned
    // vertically in box's height less the gaps, horizontally as laid out.
    // Lines outside the painter's visible area are skipped.
    void draw(QPainter& painter, const QRectF& box) const;
    // The top of the text in a box of this height, from the box's top.
    qreal textTop(qreal boxHeight) const;

    const QList<MemoParagraph>& paragraphs() const { return m_paragraphs; }

private:
    MemoStyle m_style;
    QList<MemoParagraph> m_paragraphs;
    QList<TextRunStyle> m_runStyles;
    QList<TextLine> m_lines;
    qreal m_innerWidth = 0;
    qreal m_textHeight = 0;
    qreal m_widest = 0;
};
