/*
 * Lays out a text object's text once with QTextLayout and keeps the result for measuring and
 * painting. The constructor cleans the style's numbers, splits the text into paragraphs and calls
 * layOutParagraph for each one, which makes one QTextLayout and appends a TextLine per line made,
 * tracking the running top and the widest line. The box size, fit, source-offset and draw methods
 * then read only m_lines, m_paragraphs and m_layouts, where a line's paragraph index picks its
 * layout. A layout made with a finite linesUntil holds only the lines down to that depth.
 */
#include "reportpack/render/textlayout.h"

#include "reportpack/render/glyphcoverage.h"
#include "reportpack/render/paintarea.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal maximumLength = 1e7;
// A line that ends within this of a box's end is taken to fit, so that a
// box measured for its text keeps all of it.
constexpr qreal fitTolerance = 0.01;

// Non-finite values become 0, and finite ones are clamped to between minimum and 1e7.
qreal sane(qreal value, qreal minimum = -maximumLength)
{
    return std::isfinite(value) ? std::clamp(value, minimum, maximumLength) : 0;
}

MemoStyle saneStyle(MemoStyle style)
{
    style.gapX = sane(style.gapX);
    style.gapY = sane(style.gapY);
    style.lineSpacing = sane(style.lineSpacing);
    style.paragraphGap = sane(style.paragraphGap);
    // The floor of -100 on character spacing stops glyphs being pulled far past one another.
    style.charSpacing = sane(style.charSpacing, -100);
    return style;
}

QTextOption textOption(const MemoStyle& style)
{
    QTextOption option;
    // WordBreak only matters while wrapping is on; without WordWrap, only the paragraph split ends
    // lines.
    if (!style.wordWrap)
        option.setWrapMode(QTextOption::NoWrap);
    else if (style.wordBreak)
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    else
        option.setWrapMode(QTextOption::WordWrap);
    // A right-to-left reader starts at the right: haLeft is where the
    // lines start, so the two swap.
    switch (style.hAlign) {
    case HAlign::haLeft: option.setAlignment(style.rtlReading ? Qt::AlignRight : Qt::AlignLeft); break;
    case HAlign::haRight: option.setAlignment(style.rtlReading ? Qt::AlignLeft : Qt::AlignRight); break;
    case HAlign::haCenter: option.setAlignment(Qt::AlignHCenter); break;
    case HAlign::haBlock: option.setAlignment(Qt::AlignJustify); break;
    }
    option.setTextDirection(style.rtlReading ? Qt::RightToLeft : Qt::LeftToRight);
    // Design metrics lay text out at font design sizes rather than hinted screen sizes, which
    // keeps measured widths independent of the paint device.
    option.setUseDesignMetrics(true);
    return option;
}

QTextCharFormat spanFormat(const TextSpan& span, const QFont& baseFont)
{
    QTextCharFormat format;
    QFont font = baseFont;
    if (span.attributes.testFlag(TextAttribute::Bold))
        font.setBold(true);
    if (span.attributes.testFlag(TextAttribute::Italic))
        font.setItalic(true);
    if (span.attributes.testFlag(TextAttribute::Underline))
        font.setUnderline(true);
    if (span.attributes.testFlag(TextAttribute::StrikeOut))
        font.setStrikeOut(true);
    format.setFont(font, QTextCharFormat::FontPropertiesAll);
    if (span.attributes.testFlag(TextAttribute::Superscript))
        format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (span.attributes.testFlag(TextAttribute::Subscript))
        format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    // A span with no colour keeps the painter's pen, which draw sets to the style's font colour.
    if (span.color)
        format.setForeground(reportColorToQColor(*span.color));
    return format;
}

} // namespace

MemoTextLayout::MemoTextLayout() = default;
MemoTextLayout::~MemoTextLayout() = default;
MemoTextLayout::MemoTextLayout(MemoTextLayout&&) noexcept = default;
MemoTextLayout& MemoTextLayout::operator=(MemoTextLayout&&) noexcept = default;

MemoTextLayout::MemoTextLayout(const QString& text, const MemoStyle& style, qreal boxWidth, qreal linesUntil)
    : m_style(saneStyle(style))
{
    // An empty text has no line at all, so an empty object stretches to its
    // gaps only.
    if (text.isEmpty())
        return;
    m_paragraphs = splitMemoText(text, m_style.allowHTMLTags);
    // A box of 100 with a GapX of 5 leaves an inner width of 90; a box narrower than both gaps
    // leaves 0.
    m_innerWidth = std::max(qreal(0), sane(boxWidth) - 2 * m_style.gapX);
    QFont font = m_style.font.toQFont();
    if (m_style.charSpacing != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, m_style.charSpacing);
    const QTextOption option = textOption(m_style);
    // ParagraphGap is clamped into the inner width, so a first line never gets a negative or
    // negative-room width.
    const qreal indent = std::clamp(m_style.paragraphGap, qreal(0), m_innerWidth);

    qreal top = 0;
    m_layouts.reserve(std::size_t(m_paragraphs.size()));
    // Once top passes linesUntil, no further paragraphs are laid out, and their lines are absent
    // from m_lines.
    for (int index = 0; index < m_paragraphs.size() && top <= linesUntil; ++index) {
        const MemoParagraph& paragraph = m_paragraphs[index];
        const int length = int(paragraph.text.size());
        // QTextLayout takes memory for the whole of its text, dozens of
        // bytes a character, however few lines are made. Where only the top
        // lines are wanted, a long paragraph is laid out from a prefix that
        // grows until its lines reach below linesUntil with a break that the
        // rest of the text cannot move.
        constexpr int kFirstPrefix = 16384;
        // The prefix grows 16384, 65536, 262144 and so on, capped at the length. An infinite
        // linesUntil or a short paragraph lays out the whole text at once.
        int prefix = std::isfinite(linesUntil) && length > kFirstPrefix ? kFirstPrefix : length;
        const qsizetype linesBefore = m_lines.size();
        const qreal widestBefore = m_widest;
        const qreal topBefore = top;
        for (;;) {
            const bool complete = layOutParagraph(index, prefix, top, linesUntil, font, option, indent);
            if (complete || prefix == length)
                break;
            // A failed attempt is undone fully (its lines, its layout, the widest width and the
            // top), so the retry starts from the same state.
            m_lines.resize(linesBefore);
            m_layouts.pop_back();
            m_widest = widestBefore;
            top = topBefore;
            prefix = int(std::min<qint64>(length, qint64(prefix) * 4));
        }
        // Only the prefix that was laid out is reported, so characters never shaped are not
        // counted.
        noteDrawnCharacters(QStringView(paragraph.text).left(prefix));
    }
    m_textHeight = top;
}

bool MemoTextLayout::layOutParagraph(int index, int prefix, qreal& top, qreal linesUntil, const QFont& font,
                                     const QTextOption& option, qreal indent)
{
    const MemoParagraph& paragraph = m_paragraphs[index];
    const int length = int(paragraph.text.size());
    const bool whole = prefix >= length;
    // Qt justifies every line but the one that ends the text. When the
    // paragraph goes on in the next part (LastParaBreak), a space and a
    // letter too wide for any line follow it, so that its last line is
    // not the end; the letter's line is never made.
    const bool justifyLast = whole && index == m_paragraphs.size() - 1 && m_style.lastParaBreak && m_style.wordWrap
        && m_style.hAlign == HAlign::haBlock && !paragraph.text.trimmed().isEmpty();
    const QString text = whole ? paragraph.text : paragraph.text.left(prefix);
    // The appended text is a space at index length and the letter at length + 1; the letter's
    // format below addresses that index.
    auto layout = std::make_unique<QTextLayout>(justifyLast ? text + QStringLiteral(" x") : text, font);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    QList<QTextLayout::FormatRange> formats;
    for (const TextSpan& span : paragraph.spans) {
        // A span is cut at the prefix: a span starting at 10 with length 20, under a prefix of 16,
        // gets 6 characters; a span starting past the prefix gets none.
        const int spanLength = std::min(span.start + span.length, prefix) - span.start;
        if (spanLength > 0 && (span.attributes || span.color))
            formats.append({span.start, spanLength, spanFormat(span, font)});
    }
    if (justifyLast) {
        QTextCharFormat wide;
        QFont wideFont = font;
        // Letter spacing above the inner width guarantees the letter cannot share a line with any
        // text, so it forces its own line.
        wideFont.setLetterSpacing(QFont::AbsoluteSpacing, m_innerWidth + 10000);
        wide.setFont(wideFont, QTextCharFormat::FontPropertiesAll);
        wide.setForeground(Qt::transparent);
        formats.append({length + 1, 1, wide});
    }
    if (!formats.isEmpty())
        layout->setFormats(formats);
    // Only the first paragraph skips the indent, and only with FirstParaBreak, since it continues
    // a paragraph from the previous part.
    const bool indented = !(index == 0 && m_style.firstParaBreak);
    bool complete = whole;
    layout->beginLayout();
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        const bool first = line.lineNumber() == 0;
        const qreal lineIndent = first && indented ? indent : 0;
        line.setLineWidth(m_innerWidth - lineIndent);
        // Right to left, the shortened line starts at 0, so the indent's room is left at the
        // right, where those lines begin.
        line.setPosition(QPointF(m_style.rtlReading ? 0 : lineIndent, top));
        TextLine laidOut;
        laidOut.top = top;
        laidOut.ascent = line.ascent();
        laidOut.height = line.ascent() + line.descent();
        const QRectF natural = line.naturalTextRect();
        laidOut.left = natural.left();
        laidOut.width = natural.width();
        laidOut.paragraph = index;
        // Offsets are clamped to the paragraph's own length, so the added space and letter never
        // show up in a line's range.
        laidOut.start = std::min(line.textStart(), length);
        laidOut.end = std::min(line.textStart() + line.textLength(), length);
        laidOut.paragraphStart = first && indented;
        // The indent is counted in the widest line, so boxWidth leaves room for an indented first
        // line.
        m_widest = std::max(m_widest, laidOut.width + lineIndent);
        // A negative LineSpacing can shrink a line's step to 0 but never move the next line up.
        top += std::max(qreal(0), laidOut.height + m_style.lineSpacing);
        m_lines.append(laidOut);
        // The line holding the paragraph's last real character ends the layout, so the letter's
        // line is never created.
        if (justifyLast && line.textStart() + line.textLength() >= length)
            break;
        if (top > linesUntil) {
            // The next line starts inside the prefix, so this one's break
            // stands whatever follows.
            complete = complete || line.textStart() + line.textLength() < prefix;
            break;
        }
    }
    layout->endLayout();
    // A paragraph laid out from a prefix leaves its last line unmarked, since more text follows.
    if (!m_lines.isEmpty() && whole)
        m_lines.back().paragraphEnd = !(index == m_paragraphs.size() - 1 && m_style.lastParaBreak);
    m_layouts.push_back(std::move(layout));
    return complete;
}

qreal MemoTextLayout::boxHeight() const
{
    return m_textHeight + 2 * m_style.gapY;
}

qreal MemoTextLayout::boxWidth() const
{
    return m_widest + 2 * m_style.gapX;
}

int MemoTextLayout::linesFitting(qreal boxHeight) const
{
    // fitTolerance lets a line ending 0.005 past the inner height still count, so a box measured
    // from boxHeight shows every line.
    const qreal available = sane(boxHeight) - 2 * m_style.gapY + fitTolerance;
    int count = 0;
    for (const TextLine& line : m_lines) {
        if (line.top + line.height > available)
            break;
        ++count;
    }
    return count;
}

int MemoTextLayout::sourceOffsetOfLine(int line) const
{
    if (m_lines.isEmpty() || line < 0)
        return 0;
    // An index past the last line gives the source offset held for the end of the last paragraph.
    if (line >= m_lines.size())
        return m_paragraphs.back().sourceOffsets.back();
    const TextLine& at = m_lines[line];
    // Indexing sourceOffsets by a line's start and end needs an entry for every character plus one
    // for the end of the paragraph.
    return m_paragraphs[at.paragraph].sourceOffsets[at.start];
}

int MemoTextLayout::sourceEndOfLine(int line) const
{
    if (m_lines.isEmpty() || line < 0)
        return 0;
    // Lines past the last are clamped to the last line.
    const TextLine& at = m_lines[std::min(line, int(m_lines.size()) - 1)];
    return m_paragraphs[at.paragraph].sourceOffsets[at.end];
}

qreal MemoTextLayout::textTop(qreal boxHeight) const
{
    const qreal inner = sane(boxHeight) - 2 * m_style.gapY;
    switch (m_style.vAlign) {
    case VAlign::vaTop: return m_style.gapY;
    // For a box of 100, a GapY of 2 and a text height of 40, the inner height is 96 and the text
    // starts at 58. A text taller than the box gets a top above GapY.
    case VAlign::vaBottom: return m_style.gapY + inner - m_textHeight;
    case VAlign::vaCenter: return m_style.gapY + (inner - m_textHeight) / 2;
    }
    return m_style.gapY;
}

void MemoTextLayout::draw(QPainter& painter, const QRectF& box) const
{
    if (m_lines.isEmpty())
        return;
    const QRectF visible = visiblePaintArea(painter);
    const QPointF origin(box.left() + m_style.gapX, box.top() + textTop(box.height()));
    painter.setPen(reportColorToQColor(m_style.font.color));
    // Line by line: a paragraph of megabytes shows a few of its lines.
    int first = 0;
    for (int line = 0; line < m_lines.size(); ++line) {
        const TextLine& textLine = m_lines[line];
        // first is updated before the visibility checks, so skipped lines still keep lineAt
        // indexes right for their paragraph.
        if (line > 0 && textLine.paragraph != m_lines[line - 1].paragraph)
            first = line;
        // Lines are in top order, so the first line below the visible area ends the loop.
        if (origin.y() + textLine.top > visible.bottom())
            break;
        if (origin.y() + textLine.top + textLine.height < visible.top())
            continue;
        const QTextLayout& layout = *m_layouts[std::size_t(textLine.paragraph)];
        // line - first is the line's number within its own paragraph's layout, which is what
        // lineAt expects.
        layout.lineAt(line - first).draw(&painter, origin);
    }
}
