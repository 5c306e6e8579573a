#include "reportpack/render/textlayout.h"

#include "reportpack/render/paintarea.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

namespace {

// Widths are sums of measured pieces; a line that fits to within this is
// taken to fit, so that a text measured at exactly its own width keeps its
// lines.
constexpr qreal fitTolerance = 0.01;
constexpr qreal maximumLength = 1e7;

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
    style.charSpacing = sane(style.charSpacing, -100);
    return style;
}

struct StyleEntry {
    TextAttributes attributes;
    std::optional<ReportColor> color;
    QFontMetricsF metrics;
    qreal ascent;  // with the baseline shift
    qreal descent;
    qreal spaceAdvance;
};

class Builder {
public:
    Builder(const MemoStyle& style, QList<TextRunStyle>& runStyles, QList<TextLine>& lines)
        : m_style(style), m_runStyles(runStyles), m_lines(lines)
    {
        m_baseFont = style.font.toQFont();
        if (style.charSpacing != 0)
            m_baseFont.setLetterSpacing(QFont::AbsoluteSpacing, style.charSpacing);
        m_baseColor = reportColorToQColor(style.font.color);
    }

    void layoutParagraph(const MemoParagraph& paragraph, int index, qreal innerWidth, bool continuesParagraph,
                         bool continuesAfter);

private:
    int styleIndex(const TextSpan& span);
    qreal advance(const QString& text, int from, int to, int style) const;
    qreal width(int from, int to) const;
    bool fits(int from, int to, qreal available) const;
    qreal spacesWidth(int from, int to) const;
    int trimmedEnd(int from, int to) const;
    int fittingEnd(int from, int to, qreal available);
    void emitLine(int from, int to, bool wrapped, qreal indent, qreal available);
    void lineMetrics(int from, int to, TextLine& line) const;
    void addRuns(int from, int to, TextLine& line, qreal extraPerSpace) const;

    const MemoStyle& m_style;
    QList<TextRunStyle>& m_runStyles;
    QList<TextLine>& m_lines;
    QList<StyleEntry> m_entries;
    QFont m_baseFont;
    QColor m_baseColor;

    // The paragraph being laid out, with the style of each of its spans.
    const MemoParagraph* m_paragraph = nullptr;
    int m_paragraphIndex = 0;
    QList<int> m_spanStyles;
    QList<int> m_graphemeBoundaries; // of the paragraph, found when first needed
    bool m_firstLine = true;
};

int Builder::styleIndex(const TextSpan& span)
{
    for (int index = 0; index < m_entries.size(); ++index) {
        if (m_entries[index].attributes == span.attributes && m_entries[index].color == span.color)
            return index;
    }
    QFont font = m_baseFont;
    const TextAttributes attributes = span.attributes;
    if (attributes.testFlag(TextAttribute::Bold))
        font.setBold(true);
    if (attributes.testFlag(TextAttribute::Italic))
        font.setItalic(true);
    if (attributes.testFlag(TextAttribute::Underline))
        font.setUnderline(true);
    if (attributes.testFlag(TextAttribute::StrikeOut))
        font.setStrikeOut(true);
    const QFontMetricsF baseMetrics(m_baseFont);
    qreal shift = 0;
    if (attributes & (TextAttribute::Subscript | TextAttribute::Superscript)) {
        // Two thirds of the size, raised by a third of the ascent or lowered
        // by a fifth of it, as word processors do.
        font.setPixelSize(std::max(1, int(std::lround(m_baseFont.pixelSize() * 2.0 / 3.0))));
        shift = attributes.testFlag(TextAttribute::Superscript) ? baseMetrics.ascent() / 3 : -baseMetrics.ascent() / 5;
    }
    const QFontMetricsF metrics(font);
    QColor color = span.color ? reportColorToQColor(*span.color) : m_baseColor;
    m_runStyles.append(TextRunStyle{font, color, shift});
    m_entries.append(StyleEntry{attributes, span.color, metrics, metrics.ascent() + shift, metrics.descent() - shift,
                                metrics.horizontalAdvance(QStringLiteral(" "))});
    return int(m_entries.size()) - 1;
}

qreal Builder::advance(const QString& text, int from, int to, int style) const
{
    if (to <= from)
        return 0;
    return m_entries[style].metrics.horizontalAdvance(QString::fromRawData(text.constData() + from, to - from));
}

// The advance of characters [from, to) of the paragraph, piece by piece.
qreal Builder::width(int from, int to) const
{
    qreal sum = 0;
    const QList<TextSpan>& spans = m_paragraph->spans;
    for (int index = 0; index < spans.size(); ++index) {
        const int start = std::max(from, spans[index].start);
        const int end = std::min(to, spans[index].start + spans[index].length);
        if (start < end)
            sum += advance(m_paragraph->text, start, end, m_spanStyles[index]);
    }
    return sum;
}

// Whether [from, to) fits into available. A long piece is measured in
// chunks first and rejected as soon as it is clearly too wide, so that a word
// broken into many lines is not measured whole for every one of them.
bool Builder::fits(int from, int to, qreal available) const
{
    constexpr int chunk = 64;
    if (to - from > 2 * chunk) {
        const qreal clearly = available * 1.1 + 10;
        qreal sum = 0;
        for (int at = from; at < to; at += chunk) {
            sum += width(at, std::min(to, at + chunk));
            if (sum > clearly)
                return false;
        }
    }
    return width(from, to) <= available + fitTolerance;
}

// The advance of the spaces [from, to): plain spaces from the space's
// advance of their style, anything else measured.
qreal Builder::spacesWidth(int from, int to) const
{
    if (to <= from)
        return 0;
    const QList<TextSpan>& spans = m_paragraph->spans;
    for (int index = 0; index < spans.size(); ++index) {
        const TextSpan& span = spans[index];
        if (from < span.start || from >= span.start + span.length)
            continue;
        if (to > span.start + span.length)
            break;
        for (int at = from; at < to; ++at) {
            if (m_paragraph->text[at] != u' ')
                return width(from, to);
        }
        return (to - from) * m_entries[m_spanStyles[index]].spaceAdvance;
    }
    return width(from, to);
}

int Builder::trimmedEnd(int from, int to) const
{
    while (to > from && m_paragraph->text[to - 1].isSpace())
        --to;
    return to;
}

// The last grapheme boundary in (from, to] whose piece from from fits, and at
// least the first boundary so that every line takes something. Pieces are
// summed grapheme by grapheme, so a long word costs its length once.
int Builder::fittingEnd(int from, int to, qreal available)
{
    if (m_graphemeBoundaries.isEmpty()) {
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, m_paragraph->text);
        for (qsizetype next = finder.toNextBoundary(); next > 0; next = finder.toNextBoundary())
            m_graphemeBoundaries.append(int(next));
    }
    auto at = std::upper_bound(m_graphemeBoundaries.cbegin(), m_graphemeBoundaries.cend(), from);
    int fitting = -1;
    int previous = from;
    qreal sum = 0;
    for (; at != m_graphemeBoundaries.cend() && *at <= to; ++at) {
        sum += width(previous, *at);
        if (sum > available + fitTolerance && fitting >= 0)
            break;
        fitting = *at;
        previous = *at;
    }
    return fitting < 0 ? to : fitting;
}

void Builder::lineMetrics(int from, int to, TextLine& line) const
{
    qreal ascent = 0;
    qreal descent = 0;
    bool any = false;
    const QList<TextSpan>& spans = m_paragraph->spans;
    for (int index = 0; index < spans.size(); ++index) {
        const int start = spans[index].start;
        const int end = start + spans[index].length;
        // An empty line takes the look of where it stands.
        const bool touches = from == to ? (start <= from && from <= end) : (start < to && end > from);
        if (!touches)
            continue;
        const StyleEntry& entry = m_entries[m_spanStyles[index]];
        ascent = std::max(ascent, entry.ascent);
        descent = std::max(descent, entry.descent);
        any = true;
        if (from == to)
            break;
    }
    if (!any) {
        const QFontMetricsF metrics(m_baseFont);
        ascent = metrics.ascent();
        descent = metrics.descent();
    }
    line.ascent = ascent;
    line.height = ascent + descent;
}

// Runs of [from, to) in logical order, each piece of a span; with
// extraPerSpace, words are separate runs spread by that much per space.
void Builder::addRuns(int from, int to, TextLine& line, qreal extraPerSpace) const
{
    const QString& text = m_paragraph->text;
    const QList<TextSpan>& spans = m_paragraph->spans;
    qreal x = 0;
    int spacesBefore = 0;
    for (int index = 0; index < spans.size(); ++index) {
        const int start = std::max(from, spans[index].start);
        const int end = std::min(to, spans[index].start + spans[index].length);
        if (start >= end)
            continue;
        const int style = m_spanStyles[index];
        if (extraPerSpace == 0) {
            const qreal pieceWidth = advance(text, start, end, style);
            line.runs.append(TextRun{text.mid(start, end - start), style, x, pieceWidth});
            x += pieceWidth;
            continue;
        }
        int wordStart = start;
        while (wordStart < end) {
            int wordEnd = wordStart;
            while (wordEnd < end && !text[wordEnd].isSpace())
                ++wordEnd;
            int spaceEnd = wordEnd;
            while (spaceEnd < end && text[spaceEnd].isSpace())
                ++spaceEnd;
            if (wordEnd > wordStart) {
                const qreal wordWidth = advance(text, wordStart, wordEnd, style);
                line.runs.append(TextRun{text.mid(wordStart, wordEnd - wordStart), style,
                                         x + spacesBefore * extraPerSpace, wordWidth});
            }
            x += advance(text, wordStart, spaceEnd, style);
            spacesBefore += spaceEnd - wordEnd;
            wordStart = spaceEnd;
        }
    }
    line.width = x + spacesBefore * extraPerSpace;
}

void Builder::emitLine(int from, int to, bool wrapped, qreal indent, qreal available)
{
    TextLine line;
    line.paragraph = m_paragraphIndex;
    line.start = from;
    line.end = to;
    line.paragraphStart = m_firstLine;
    line.paragraphEnd = !wrapped;
    lineMetrics(from, to, line);
    const int inkEnd = trimmedEnd(from, to);
    addRuns(from, inkEnd, line, 0);

    HAlign align = m_style.hAlign;
    if (m_style.rtlReading && align == HAlign::haLeft)
        align = HAlign::haRight;
    else if (m_style.rtlReading && align == HAlign::haRight)
        align = HAlign::haLeft;
    if (align == HAlign::haBlock && wrapped && line.width < available) {
        int spaces = 0;
        for (int at = from; at < inkEnd; ++at)
            spaces += m_paragraph->text[at].isSpace();
        if (spaces > 0) {
            line.runs.clear();
            addRuns(from, inkEnd, line, (available - line.width) / spaces);
        }
    }
    qreal offset = 0;
    switch (align) {
    case HAlign::haLeft:
    case HAlign::haBlock: offset = 0; break;
    case HAlign::haRight: offset = available - line.width; break;
    case HAlign::haCenter: offset = (available - line.width) / 2; break;
    }
    // Right to left, runs go from the right end of the line, and the first
    // line's indent is at the right, so the line's room starts at 0.
    for (TextRun& run : line.runs) {
        if (m_style.rtlReading)
            run.x = line.width - (run.x + run.width) + offset;
        else
            run.x += offset + indent;
    }
    if (m_style.rtlReading)
        std::reverse(line.runs.begin(), line.runs.end());
    m_lines.append(std::move(line));
    m_firstLine = false;
}

void Builder::layoutParagraph(const MemoParagraph& paragraph, int index, qreal innerWidth, bool continuesParagraph,
                              bool continuesAfter)
{
    m_paragraph = &paragraph;
    m_paragraphIndex = index;
    m_firstLine = true;
    m_spanStyles.clear();
    m_graphemeBoundaries.clear();
    for (const TextSpan& span : paragraph.spans)
        m_spanStyles.append(styleIndex(span));

    const int length = int(paragraph.text.size());
    const qreal firstIndent = continuesParagraph ? 0 : std::clamp(m_style.paragraphGap, qreal(0), innerWidth);
    const auto indent = [&] { return m_firstLine ? firstIndent : qreal(0); };
    const auto available = [&] { return std::max(qreal(0), innerWidth - indent()); };
    if (!m_style.wordWrap || length == 0) {
        emitLine(0, length, continuesAfter, indent(), available());
        m_lines.back().paragraphStart = !continuesParagraph;
        return;
    }

    QList<int> breaks;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, paragraph.text);
    for (qsizetype next = finder.toNextBoundary(); next > 0; next = finder.toNextBoundary())
        breaks.append(int(next));
    if (breaks.isEmpty() || breaks.back() != length)
        breaks.append(length);

    // Each unit between break opportunities is measured once; a line's width
    // is the sum of its units, its last one without trailing spaces.
    int lineStart = 0;
    int lastFit = -1;
    qreal used = 0; // units [lineStart, lastFit) with their spaces
    int measuredAt = -1;
    qreal measuredInk = 0;
    bool firstOfParagraph = true;
    for (int at = 0; at < breaks.size();) {
        const int end = breaks[at];
        if (end <= lineStart) {
            ++at;
            continue;
        }
        const int unitBegin = at > 0 ? breaks[at - 1] : 0;
        const int unitStart = std::max(lineStart, unitBegin);
        const int inkEnd = trimmedEnd(unitStart, end);
        bool unitFits = false;
        if (unitStart == unitBegin) {
            if (measuredAt != at) {
                measuredInk = width(unitStart, inkEnd);
                measuredAt = at;
            }
            unitFits = used + measuredInk <= available() + fitTolerance;
        } else {
            // What is left of a word broken between characters.
            unitFits = fits(unitStart, inkEnd, available() - used);
            measuredInk = unitFits ? width(unitStart, inkEnd) : 0;
        }
        if (unitFits) {
            used += measuredInk + spacesWidth(inkEnd, end);
            lastFit = end;
            ++at;
            continue;
        }
        used = 0;
        if (lastFit > lineStart) {
            emitLine(lineStart, lastFit, true, indent(), available());
            lineStart = lastFit;
        } else if (m_style.wordBreak) {
            const int split = fittingEnd(lineStart, inkEnd, available());
            emitLine(lineStart, split, true, indent(), available());
            lineStart = split;
        } else {
            emitLine(lineStart, end, true, indent(), available());
            lineStart = end;
            ++at;
        }
        if (firstOfParagraph) {
            m_lines.back().paragraphStart = !continuesParagraph;
            firstOfParagraph = false;
        }
    }
    if (lineStart < length || m_lines.isEmpty() || m_lines.back().paragraph != index) {
        emitLine(lineStart, length, continuesAfter, indent(), available());
        if (firstOfParagraph)
            m_lines.back().paragraphStart = !continuesParagraph;
    } else {
        m_lines.back().paragraphEnd = !continuesAfter;
    }
}

} // namespace

MemoTextLayout::MemoTextLayout(const QString& text, const MemoStyle& style, qreal boxWidth)
    : m_style(saneStyle(style))
{
    // An empty text has no line at all, so an empty object stretches to its
    // gaps only.
    if (text.isEmpty())
        return;
    m_paragraphs = splitMemoText(text, m_style.allowHTMLTags);
    m_innerWidth = std::max(qreal(0), sane(boxWidth) - 2 * m_style.gapX);
    Builder builder(m_style, m_runStyles, m_lines);
    for (int index = 0; index < m_paragraphs.size(); ++index)
        builder.layoutParagraph(m_paragraphs[index], index, m_innerWidth, index == 0 && m_style.firstParaBreak,
                                index == m_paragraphs.size() - 1 && m_style.lastParaBreak);
    qreal top = 0;
    for (TextLine& line : m_lines) {
        line.top = top;
        top += std::max(qreal(0), line.height + m_style.lineSpacing);
        const qreal indent = line.paragraphStart ? std::clamp(m_style.paragraphGap, qreal(0), m_innerWidth) : 0;
        m_widest = std::max(m_widest, line.width + indent);
    }
    m_textHeight = top;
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
    if (line <= 0 || m_lines.isEmpty())
        return 0;
    if (line >= m_lines.size())
        return m_paragraphs.isEmpty() ? 0 : int(m_paragraphs.back().sourceOffsets.back());
    const TextLine& at = m_lines[line];
    return m_paragraphs[at.paragraph].sourceOffsets[at.start];
}

qreal MemoTextLayout::textTop(qreal boxHeight) const
{
    const qreal inner = sane(boxHeight) - 2 * m_style.gapY;
    switch (m_style.vAlign) {
    case VAlign::vaTop: return m_style.gapY;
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
    const qreal left = box.left() + m_style.gapX;
    const qreal top = box.top() + textTop(box.height());
    if (m_style.rtlReading)
        painter.setLayoutDirection(Qt::RightToLeft);
    int currentStyle = -1;
    for (const TextLine& line : m_lines) {
        const qreal lineTop = top + line.top;
        if (lineTop > visible.bottom())
            break;
        if (lineTop + line.height < visible.top())
            continue;
        const qreal baseline = lineTop + line.ascent;
        for (const TextRun& run : line.runs) {
            if (run.style != currentStyle) {
                const TextRunStyle& runStyle = m_runStyles[run.style];
                painter.setFont(runStyle.font);
                painter.setPen(runStyle.color);
                currentStyle = run.style;
            }
            painter.drawText(QPointF(left + run.x, baseline - m_runStyles[run.style].baselineShift), run.text);
        }
    }
}
