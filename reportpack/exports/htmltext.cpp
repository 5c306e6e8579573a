/*
 * Escapes text for HTML and turns a text object's paragraphs and formatting spans into HTML
 * markup, with report colours written as CSS colours. appendEscaped is the one escaping routine
 * behind both public escapers and the span writer. htmlParagraphs splits the text with the shared
 * memo splitter and hands each formatted span to appendSpan.
 */
#include "reportpack/exports/htmltext.h"

#include "reportfile/memoview.h"
#include "reportpack/render/memotext.h"
#include "reportpack/render/reportcolor.h"

#include <QColor>

namespace {

void appendEscaped(QString& out, QStringView text, bool linkTarget)
{
    out.reserve(out.size() + text.size());
    for (const QChar character : text) {
        switch (character.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        // Only a link target turns blanks into %20, so that an href with spaces stays one URL; in
        // text a blank stays as it is.
        case ' ':
            if (linkTarget)
                out += QLatin1String("%20");
            else
                out += character;
            break;
        case '\t': out += character; break;
        default:
            // Line breaks, every other character below 0x20 and DEL are dropped here; paragraphs
            // come from htmlParagraphs, not from line breaks in the text.
            if (character.unicode() >= 0x20 && character.unicode() != 0x7F)
                out += character;
            break;
        }
    }
}

void appendSpan(QString& out, QStringView text, const TextSpan& span)
{
    struct Tag {
        TextAttribute attribute;
        const char* open;
        const char* close;
    };
    static const Tag tags[] = {
        {TextAttribute::Bold, "<b>", "</b>"},          {TextAttribute::Italic, "<i>", "</i>"},
        {TextAttribute::Underline, "<u>", "</u>"},     {TextAttribute::StrikeOut, "<s>", "</s>"},
        {TextAttribute::Superscript, "<sup>", "</sup>"}, {TextAttribute::Subscript, "<sub>", "</sub>"},
    };
    // Each closing tag is prepended as its tag opens, so the tags close in reverse order and nest:
    // colour, bold and italic give <span ...><b><i>text</i></b></span>.
    QString close;
    if (span.color) {
        out += QLatin1String("<span style=\"color:") + cssColor(*span.color) + QLatin1String("\">");
        close.prepend(QLatin1String("</span>"));
    }
    for (const Tag& tag : tags) {
        if (!span.attributes.testFlag(tag.attribute))
            continue;
        // Superscript wins where both are open.
        if (tag.attribute == TextAttribute::Subscript && span.attributes.testFlag(TextAttribute::Superscript))
            continue;
        out += QLatin1String(tag.open);
        close.prepend(QLatin1String(tag.close));
    }
    appendEscaped(out, text, false);
    out += close;
}

} // namespace

QString htmlEscaped(QStringView text)
{
    QString out;
    appendEscaped(out, text, false);
    return out;
}

QString htmlLinkTarget(QStringView url)
{
    QString out;
    appendEscaped(out, url, true);
    return out;
}

QString htmlParagraphs(const TfrxCustomMemoView& memo)
{
    QString out;
    const QString text = memo.Text();
    // An empty text gives no paragraph at all, not one empty <p>.
    if (text.isEmpty())
        return out;
    for (const MemoParagraph& paragraph : splitMemoText(text, memo.AllowHTMLTags)) {
        out += QLatin1String("<p>");
        // An empty line gets a <br> so that its paragraph keeps the height of a line.
        if (paragraph.text.isEmpty())
            out += QLatin1String("<br>");
        for (const TextSpan& span : paragraph.spans) {
            const QStringView piece = QStringView(paragraph.text).mid(span.start, span.length);
            // A span with no attributes and no colour is written as plain escaped text, with no
            // wrapping markup.
            if (span.attributes == TextAttributes() && !span.color)
                appendEscaped(out, piece, false);
            else
                appendSpan(out, piece, span);
        }
        out += QLatin1String("</p>");
    }
    return out;
}

QString cssColor(int reportColor)
{
    const QColor color = reportColorToQColor(reportColor);
    // A fully transparent colour becomes the CSS keyword; any other colour is written as #rrggbb
    // and its alpha is dropped.
    if (color.alpha() == 0)
        return QStringLiteral("transparent");
    return color.name(QColor::HexRgb);
}
