/*
 * Turns a text object's text into paragraphs with styled spans. splitMemoText walks the source
 * once: CR, LF, CR LF and, with tags allowed, <br> end a paragraph, and every other character goes
 * to a ParagraphBuilder. Tags that parseTag recognises change nesting counts and a colour stack,
 * and updateLook turns these into the attributes and colour the builder puts on each character
 * appended afterwards. The builder opens a new span whenever that look changes and records each
 * character's source offset, closing each paragraph with one offset past its end. openingTags
 * writes the tags back for a look, so a text cut inside a span can be reopened.
 */
#include "reportpack/render/memotext.h"

#include <QColor>

#include <array>

namespace {

struct TagName {
    const char* name;
    TextAttribute attribute;
};

// The index of each entry is its slot in openCounts in splitMemoText and also sets the order in
// which openingTags writes tags.
constexpr TagName attributeTags[] = {
    {"b", TextAttribute::Bold},       {"i", TextAttribute::Italic},
    {"u", TextAttribute::Underline},  {"s", TextAttribute::StrikeOut},
    {"sub", TextAttribute::Subscript}, {"sup", TextAttribute::Superscript},
};

enum class TagKind { None, Attribute, Font, Break };

struct Tag {
    TagKind kind = TagKind::None;
    bool closing = false;
    // Index into attributeTags; meaningful only when kind is Attribute.
    int attributeIndex = 0;
    // Set only for an opening font tag. It stays empty when there is no colour attribute or the
    // name is not accepted, and such a tag still pushes an empty entry on the colour stack.
    std::optional<ReportColor> color;
};

bool isNameCharacter(QChar c)
{
    return c.isLetterOrNumber();
}

// The color attribute of a font tag's inside ("font color=red size=2").
std::optional<ReportColor> fontColor(QStringView attributes)
{
    // The first "color" anywhere in the attributes is taken, without regard to case; at + 5 skips
    // its five letters. Example: color = "red" gives rest = "red", then "red" with quotes, then
    // the value red.
    const qsizetype at = attributes.indexOf(QLatin1StringView("color"), 0, Qt::CaseInsensitive);
    if (at < 0)
        return std::nullopt;
    QStringView rest = attributes.mid(at + 5).trimmed();
    if (!rest.startsWith(u'='))
        return std::nullopt;
    rest = rest.mid(1).trimmed();
    QStringView value;
    if (!rest.isEmpty() && (rest.front() == u'"' || rest.front() == u'\'')) {
        // An unmatched quote makes the rest of the inside the value.
        const qsizetype close = rest.indexOf(rest.front(), 1);
        value = close < 0 ? rest.mid(1) : rest.mid(1, close - 1);
    } else {
        qsizetype end = 0;
        // An unquoted value ends at white space or a slash, so color=red/ yields red.
        while (end < rest.size() && !rest[end].isSpace() && rest[end] != u'/')
            ++end;
        value = rest.left(end);
    }
    return reportColorFromName(value);
}

// The tag whose inside (between < and >) is inside; kind None when it is no
// tag of the subset.
Tag parseTag(QStringView inside)
{
    Tag tag;
    QStringView body = inside.trimmed();
    if (body.startsWith(u'/')) {
        tag.closing = true;
        body = body.mid(1).trimmed();
    }
    // The name is the leading run of letters and digits after an optional slash; what follows it
    // decides the kind.
    qsizetype nameEnd = 0;
    while (nameEnd < body.size() && isNameCharacter(body[nameEnd]))
        ++nameEnd;
    const QStringView name = body.left(nameEnd);
    const QStringView rest = body.mid(nameEnd).trimmed();
    // Only a slash follows the name, as in <br/>. A closing </br> also counts as a break, because
    // its rest is empty.
    const bool selfClosing = rest == u"/";
    if (name.compare(QLatin1StringView("br"), Qt::CaseInsensitive) == 0 && (rest.isEmpty() || selfClosing)) {
        tag.kind = TagKind::Break;
        return tag;
    }
    // An opening font tag may carry any attributes; a closing one must have none after the name,
    // else it is text.
    if (name.compare(QLatin1StringView("font"), Qt::CaseInsensitive) == 0 && (!tag.closing || rest.isEmpty())) {
        tag.kind = TagKind::Font;
        if (!tag.closing)
            tag.color = fontColor(rest);
        return tag;
    }
    // Attribute tags take no attributes, so <b class=x> stays text, and so does <b/>, whose rest
    // is a slash.
    if (!rest.isEmpty())
        return tag;
    for (int index = 0; index < int(std::size(attributeTags)); ++index) {
        if (name.compare(QLatin1StringView(attributeTags[index].name), Qt::CaseInsensitive) == 0) {
            tag.kind = TagKind::Attribute;
            tag.attributeIndex = index;
            return tag;
        }
    }
    return tag;
}

// Position of the first CR or LF in [from, end), or end when there is none.
qsizetype nextLineBreak(const QString& text, qsizetype from, qsizetype end)
{
    for (qsizetype at = from; at < end; ++at) {
        if (text[at] == u'\n' || text[at] == u'\r')
            return at;
    }
    return end;
}

// Writes into the caller's list and always into its last paragraph; the constructor already opens
// the first paragraph, so back() always has a paragraph with at least one span.
class ParagraphBuilder {
public:
    explicit ParagraphBuilder(QList<MemoParagraph>& paragraphs) : m_paragraphs(paragraphs) { begin(); }

    void append(QChar c, int sourceOffset)
    {
        MemoParagraph& paragraph = m_paragraphs.back();
        TextSpan& last = paragraph.spans.back();
        // A change of look starts a new span at the current text length. An empty last span is
        // restyled instead, so only a paragraph without characters keeps a zero-length span.
        if (last.attributes != m_attributes || last.color != m_color) {
            if (last.length > 0)
                paragraph.spans.append(TextSpan{int(paragraph.text.size()), 0, m_attributes, m_color});
            else {
                last.attributes = m_attributes;
                last.color = m_color;
            }
        }
        paragraph.text.append(c);
        paragraph.sourceOffsets.append(sourceOffset);
        ++paragraph.spans.back().length;
    }

    // Ends the current paragraph at sourceEnd; the next begins at nextStart.
    void breakParagraph(int sourceEnd, int nextStart)
    {
        finish(sourceEnd);
        begin();
        // Set after begin() so that finish() of the new, still empty paragraph can record where it
        // starts.
        m_nextStart = nextStart;
    }

    // The closing source offset is sourceEnd after the last character. For a paragraph without
    // characters it is the offset where that paragraph began, so sourceOffsets always holds
    // text.size() + 1 entries.
    void finish(int sourceEnd)
    {
        MemoParagraph& paragraph = m_paragraphs.back();
        if (paragraph.sourceOffsets.isEmpty())
            paragraph.sourceOffsets.append(m_nextStart);
        else
            paragraph.sourceOffsets.append(sourceEnd);
    }

    void setLook(TextAttributes attributes, std::optional<ReportColor> color)
    {
        m_attributes = attributes;
        m_color = color;
    }

private:
    void begin()
    {
        MemoParagraph paragraph;
        // A new paragraph starts with the look in force, so tags opened on an earlier line carry
        // over.
        paragraph.spans.append(TextSpan{0, 0, m_attributes, m_color});
        m_paragraphs.append(std::move(paragraph));
    }

    // A reference to the caller's list; the builder must not outlive it.
    QList<MemoParagraph>& m_paragraphs;
    TextAttributes m_attributes;
    std::optional<ReportColor> m_color;
    int m_nextStart = 0;
};

} // namespace

QList<MemoParagraph> splitMemoText(const QString& text, bool allowHTMLTags)
{
    QList<MemoParagraph> paragraphs;
    ParagraphBuilder builder(paragraphs);
    // How many of each attribute tag are open, indexed like attributeTags.
    std::array<int, std::size(attributeTags)> openCounts{};
    // A stack of open font tags. An entry without a colour keeps the colour of the nearest
    // enclosing font tag that has one.
    QList<std::optional<ReportColor>> colors;
    const auto updateLook = [&] {
        TextAttributes attributes;
        for (std::size_t index = 0; index < openCounts.size(); ++index) {
            if (openCounts[index] > 0)
                attributes |= attributeTags[index].attribute;
        }
        if (attributes.testFlag(TextAttribute::Superscript))
            attributes &= ~TextAttributes(TextAttribute::Subscript);
        std::optional<ReportColor> color;
        // The innermost entry with a colour wins: <font color=red> followed by a colourless <font>
        // still gives red.
        for (auto it = colors.crbegin(); it != colors.crend() && !color; ++it)
            color = *it;
        builder.setLook(attributes, color);
    };

    // end leaves out one trailing line break. So "a\r\n" gives one paragraph, and "a\r\n\r\n"
    // gives two, the second one empty.
    int end = int(text.size());
    // A string list's text ends with its last line's break.
    if (text.endsWith(QLatin1StringView("\r\n")))
        end -= 2;
    else if (text.endsWith(u'\n') || text.endsWith(u'\r'))
        end -= 1;

    // Cached positions of the next > and the next line break. nextClose becomes -1 once no > is
    // left and is then never searched again.
    qsizetype nextClose = 0;
    qsizetype nextBreak = 0;
    for (int at = 0; at < end;) {
        const QChar c = text[at];
        if (c == u'\r' || c == u'\n') {
            // CR LF counts as one break of length 2, and the next paragraph begins after both
            // characters.
            const int length = c == u'\r' && at + 1 < end && text[at + 1] == u'\n' ? 2 : 1;
            builder.breakParagraph(at, at + length);
            at += length;
            continue;
        }
        if (allowHTMLTags && c == u'<') {
            // The next > and the next line break, found once and kept while
            // they lie ahead, so that a text of many < costs its length once.
            if (nextClose >= 0 && nextClose <= at)
                nextClose = text.indexOf(u'>', at + 1);
            if (nextBreak <= at)
                nextBreak = nextLineBreak(text, at + 1, end);
            const qsizetype close = nextClose;
            // A line break inside makes it text: tags do not span lines.
            if (close >= 0 && close < end && close < nextBreak) {
                const Tag tag = parseTag(QStringView(text).mid(at + 1, close - at - 1));
                const int next = int(close) + 1;
                switch (tag.kind) {
                // Not a tag of the subset: the < falls through, is appended as text, and scanning
                // resumes at the next character.
                case TagKind::None:
                    break;
                case TagKind::Break:
                    // The paragraph ends at the <, and the next one begins after the >.
                    builder.breakParagraph(at, next);
                    at = next;
                    continue;
                case TagKind::Attribute: {
                    int& count = openCounts[std::size_t(tag.attributeIndex)];
                    // Stray closing tags are dropped: </b> with no <b> open leaves the count at
                    // zero.
                    count = tag.closing ? std::max(0, count - 1) : count + 1;
                    updateLook();
                    at = next;
                    continue;
                }
                case TagKind::Font:
                    // A </font> with no font tag open changes nothing.
                    if (!tag.closing)
                        colors.append(tag.color);
                    else if (!colors.isEmpty())
                        colors.removeLast();
                    updateLook();
                    at = next;
                    continue;
                }
            }
        }
        // at is the source offset, so offsets jump over removed tags: in "<b>x", x maps to 3.
        builder.append(c, at);
        ++at;
    }
    // Tags still open simply stop here. The last paragraph ends at end, before any dropped
    // trailing break.
    builder.finish(end);
    return paragraphs;
}

// Writes tags in attributeTags order, then the font tag, with the colour as QColor::name().
// Example: Bold and Underline with a colour give <b><u><font color="#rrggbb">.
QString openingTags(TextAttributes attributes, const std::optional<ReportColor>& color)
{
    QString tags;
    for (const TagName& tag : attributeTags) {
        if (attributes.testFlag(tag.attribute))
            tags += u'<' + QLatin1StringView(tag.name) + u'>';
    }
    if (color) {
        const QColor qColor = reportColorToQColor(*color);
        tags += QStringLiteral("<font color=\"%1\">").arg(qColor.name());
    }
    return tags;
}
