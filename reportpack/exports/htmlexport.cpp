/*
 * Builds one self-contained HTML document from the report: each exported page becomes a div sized
 * in millimetres, text views become positioned styled boxes and other views PNG backgrounds
 * embedded as data URLs. Styles and pictures are deduplicated into numbered CSS classes gathered
 * in m_css, while finished pages go to the body store through WriteBody. Finish() then writes the
 * head with all CSS, an optional outline list and the body copied back with CopyBody, and commits
 * the file.
 */
#include "reportpack/exports/htmlexport.h"

#include "reportpack/exports/memolines.h"
#include "reportpack/exports/borderlook.h"
#include "reportpack/exports/htmltext.h"
#include "reportpack/exports/viewlink.h"
#include "reportpack/exports/viewpicture.h"

#include "reportfile/memoview.h"
#include "reportfile/report.h"
#include "reportfile/reportpage.h"
#include "reportpack/render/fontsubstitution.h"
#include "reportpack/render/pageviews.h"
#include "reportpack/render/reportstyles.h"

#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QIODevice>

#include <cmath>

namespace {

// How far the drawing of a picture, line or shape may reach beyond its box
// (a frame or a line is centred on the edge).
constexpr qreal pictureMargin = 2;

// Fixed stylesheet: on screen pages are stacked with gaps; .b text boxes are flex columns, so
// justify-content sets vertical alignment; .g boxes stretch their background picture; print drops
// the grey background and the outline and breaks after every page but the last.
const char baseCss[] =
    "body{margin:0;background:#e6e6e6}\n"
    "main{display:flex;flex-direction:column;gap:8px}\n"
    ".page{position:relative;overflow:hidden;background:#fff;flex:none}\n"
    ".b{position:absolute;box-sizing:border-box;display:flex;flex-direction:column}\n"
    ".b>div{width:100%}\n"
    ".b p{margin:0}\n"
    ".g{position:absolute;background-size:100% 100%;background-repeat:no-repeat}\n"
    "a{color:inherit;text-decoration:inherit}\n"
    "nav.outline{padding:8px 16px;font:14px sans-serif;background:#fff}\n"
    "nav.outline ul{margin:0;padding-left:1.2em}\n"
    "nav.outline a{color:#0645ad;text-decoration:underline}\n"
    "@media print{body{background:none}main{display:block}nav.outline{display:none}"
    ".page{break-after:page;page-break-after:always}.page:last-child{break-after:auto;page-break-after:auto}"
    "*{-webkit-print-color-adjust:exact;print-color-adjust:exact}}\n";

// Rounds to hundredths and prints without trailing zeros: 12.3456 gives "12.35px"; NaN or infinity
// gives "0px", keeping the CSS valid.
QString px(qreal value)
{
    if (!std::isfinite(value))
        value = 0;
    return QString::number(std::round(value * 100) / 100, 'g', 12) + QLatin1String("px");
}

QString millimetres(qreal value)
{
    // Negative sizes are clamped to 0 as well, since CSS refuses a negative width or height.
    if (!std::isfinite(value) || value < 0)
        value = 0;
    return QString::number(std::round(value * 100) / 100, 'g', 12) + QLatin1String("mm");
}

// A CSS font-family list: the report's name first, then its substitutes without case-insensitive
// repeats, each quoted, then a generic family guessed from the name. Quotes, backslashes and "<"
// are removed so a name cannot close the quoted string or the style element.
QString fontFamilies(const QString& name)
{
    QStringList families{name};
    for (const QString& family : substituteFontFamilies(name)) {
        if (!families.contains(family, Qt::CaseInsensitive))
            families.append(family);
    }
    QString css;
    for (QString family : std::as_const(families)) {
        family.remove(QLatin1Char('"')).remove(QLatin1Char('\\')).remove(QLatin1Char('<'));
        if (family.isEmpty())
            continue;
        css += QLatin1Char('"') + family + QLatin1String("\",");
    }
    // The checks run in this order, so a name matching both "mono" and "serif" gets monospace.
    const QString lower = name.toLower();
    if (lower.contains(QLatin1String("courier")) || lower.contains(QLatin1String("mono")) || lower.contains(QLatin1String("console")))
        return css + QLatin1String("monospace");
    if (lower.contains(QLatin1String("times")) || lower.contains(QLatin1String("serif")) || lower.contains(QLatin1String("cambria")))
        return css + QLatin1String("serif");
    return css + QLatin1String("sans-serif");
}

QString borderOf(const FrameLine& line)
{
    // Width and the CSS style keyword come from borderLookOf, the colour from cssColor: "1px solid
    // #000000"-like text.
    const BorderLook look = borderLookOf(line);
    return px(look.width) + QLatin1Char(' ') + QLatin1String(look.style) + QLatin1Char(' ') + cssColor(line.color);
}

QString backgroundOf(const FillStyle& fill)
{
    // A gradient needs both colours, otherwise it falls through to a plain fill of fill.color.
    // gradientStyle 0 runs left to right, 1 top to bottom, any other value becomes radial with
    // endColor at the centre.
    if (fill.kind == FillStyle::Kind::Gradient && fill.color != reportColorNone && fill.endColor != reportColorNone) {
        const char* direction = fill.gradientStyle == 1 ? "to bottom" : "to right";
        if (fill.gradientStyle == 0 || fill.gradientStyle == 1)
            return QStringLiteral("background:linear-gradient(%1,%2,%3);").arg(QLatin1String(direction), cssColor(fill.color), cssColor(fill.endColor));
        return QStringLiteral("background:radial-gradient(%1,%2);").arg(cssColor(fill.endColor), cssColor(fill.color));
    }
    // A clear brush gives no background, so the page colour shows through.
    if (fill.kind == FillStyle::Kind::Brush && fill.style == BrushStyle::bsClear)
        return QString();
    if (fill.color == reportColorNone)
        return QString();
    return QLatin1String("background:") + cssColor(fill.color) + QLatin1Char(';');
}


} // namespace

TfrxHTMLExport::TfrxHTMLExport() : TfrxDocumentExport(QStringLiteral(".html")) {}

TfrxHTMLExport::~TfrxHTMLExport() = default;

QString TfrxHTMLExport::GetDescription() const
{
    return QStringLiteral("Файл HTML");
}

// Class numbers restart at 0 with an empty m_css, so nothing of a previous document carries into
// the next.
void TfrxHTMLExport::ResetDocument()
{
    m_pageHtml.clear();
    m_textClasses.clear();
    m_pictureClasses.clear();
    m_css.clear();
    m_exportedPages.clear();
}

QString TfrxHTMLExport::textClass(const TfrxCustomMemoView& memo)
{
    const MemoStyle style = memoStyleOf(memo);
    const FrameStyle frame = frameStyleOf(memo.Frame);
    const QFont font = style.font.toQFont(96);
    const QFontMetricsF metrics(font);
    QString rule = QStringLiteral("font:");
    if (style.font.style.testFlag(FontStyle::fsItalic))
        rule += QLatin1String("italic ");
    if (style.font.style.testFlag(FontStyle::fsBold))
        rule += QLatin1String("bold ");
    // Line height is ascent plus descent plus the memo's extra spacing, so lines keep the report's
    // pitch, not the browser's default.
    rule += px(font.pixelSize()) + QLatin1Char('/') + px(metrics.ascent() + metrics.descent() + style.lineSpacing)
        + QLatin1Char(' ') + fontFamilies(style.font.name) + QLatin1Char(';');
    rule += QLatin1String("color:") + cssColor(style.font.color) + QLatin1Char(';');
    if (style.font.style.testAnyFlags(FontStyle::fsUnderline | FontStyle::fsStrikeOut)) {
        rule += QLatin1String("text-decoration:");
        if (style.font.style.testFlag(FontStyle::fsUnderline))
            rule += QLatin1String(" underline");
        if (style.font.style.testFlag(FontStyle::fsStrikeOut))
            rule += QLatin1String(" line-through");
        rule += QLatin1Char(';');
    }
    static const char* const alignments[] = {"left", "right", "center", "justify"};
    // hAlign must lie in 0..3 and vAlign in 0..2, in the order of these arrays, as they are
    // indexed unchecked.
    rule += QLatin1String("text-align:") + QLatin1String(alignments[int(style.hAlign)]) + QLatin1Char(';');
    static const char* const verticals[] = {"flex-start", "flex-end", "center"};
    // Vertical alignment works through the .b flex column: justify-content puts the inner div at
    // the top, bottom or middle.
    rule += QLatin1String("justify-content:") + QLatin1String(verticals[int(style.vAlign)]) + QLatin1Char(';');
    // CSS padding takes the vertical value first, hence gapY before gapX.
    rule += QLatin1String("padding:") + px(style.gapY) + QLatin1Char(' ') + px(style.gapX) + QLatin1Char(';');
    rule += style.wordWrap ? QLatin1String("white-space:pre-wrap;") : QLatin1String("white-space:pre;");
    if (style.wordBreak)
        rule += QLatin1String("overflow-wrap:anywhere;");
    if (style.charSpacing != 0)
        rule += QLatin1String("letter-spacing:") + px(style.charSpacing) + QLatin1Char(';');
    if (style.rtlReading)
        rule += QLatin1String("direction:rtl;");
    rule += style.clipped ? QLatin1String("overflow:hidden;") : QLatin1String("overflow:visible;");
    rule += backgroundOf(style.fill);
    const struct {
        FrameSide side;
        const char* name;
    } sides[] = {{FrameSide::ftLeft, "left"}, {FrameSide::ftTop, "top"}, {FrameSide::ftRight, "right"}, {FrameSide::ftBottom, "bottom"}};
    for (const auto& side : sides) {
        if (frame.typ.testFlag(side.side))
            rule += QLatin1String("border-") + QLatin1String(side.name) + QLatin1Char(':') + borderOf(frame.line(side.side)) + QLatin1Char(';');
    }
    if (frame.dropShadow)
        rule += QLatin1String("box-shadow:") + px(frame.shadowWidth) + QLatin1Char(' ') + px(frame.shadowWidth) + QLatin1String(" 0 ")
            + cssColor(frame.shadowColor) + QLatin1Char(';');

    // The rule text is the key: memos styled alike share one class, numbered in order of first
    // use, so the first style becomes .t0 and the next different one .t1.
    auto found = m_textClasses.constFind(rule);
    if (found == m_textClasses.constEnd()) {
        const int number = int(m_textClasses.size());
        found = m_textClasses.insert(rule, number);
        const QString name = QStringLiteral(".t%1").arg(number);
        m_css += name + QLatin1Char('{') + rule + QLatin1String("}\n");
        if (style.paragraphGap != 0)
            m_css += name + QLatin1String(" p{text-indent:") + px(style.paragraphGap) + QLatin1String("}\n");
    }
    // Both classes: the shared box layout "b" and this style.
    return QStringLiteral("b t%1").arg(*found);
}

QString TfrxHTMLExport::pictureClass(const QByteArray& png)
{
    // Identical PNG bytes are embedded once and reused by class, so a picture repeated on every
    // page costs one copy.
    auto found = m_pictureClasses.constFind(png);
    if (found == m_pictureClasses.constEnd()) {
        const int number = int(m_pictureClasses.size());
        found = m_pictureClasses.insert(png, number);
        m_css += QStringLiteral(".i%1{background-image:url(data:image/png;base64,").arg(number)
            + QString::fromLatin1(png.toBase64()) + QLatin1String(")}\n");
    }
    return QStringLiteral("g i%1").arg(*found);
}

void TfrxHTMLExport::StartPage(const TfrxReportPage& page, int index)
{
    TfrxDocumentExport::StartPage(page, index);
    // Records that this page is exported, for outlineList's membership test.
    m_exportedPages.insert(index, PagesWritten());
    const QSizeF paper = paperSizeMillimetres(page);
    // Ids are 1-based: index 0 becomes #page1, the target of page links and outline entries.
    m_pageHtml = QStringLiteral("<div class=\"page\" id=\"page%1\" style=\"width:%2;height:%3").arg(index + 1).arg(
        millimetres(paper.width()), millimetres(paper.height()));
    if (page.Color != reportColorNone)
        m_pageHtml += QLatin1String(";background:") + cssColor(page.Color);
    m_pageHtml += QLatin1String("\">\n");
    // Only the first page's paper becomes the print size of all pages; @page is emitted once.
    if (PagesWritten() == 0)
        m_css += QStringLiteral("@page{size:%1 %2;margin:0}\n").arg(millimetres(paper.width()), millimetres(paper.height()));
}

QString TfrxHTMLExport::textBox(const TfrxCustomMemoView& memo, QRectF box)
{
    // CSS draws borders inside the box, the report centres them on its edge:
    // the box grows by half of each border, so that the lines of two boxes
    // side by side fall on each other as they do on paper.
    const FrameStyle frame = frameStyleOf(memo.Frame);
    // Half the width of a side that has a line, 0 for one that has none.
    const auto half = [&frame](FrameSide side) {
        return frame.typ.testFlag(side) ? borderLookOf(frame.line(side)).width / 2 : 0.0;
    };
    // A 1px left and right line widens a 100px box to 101px, starting 0.5px further left.
    box.adjust(-half(FrameSide::ftLeft), -half(FrameSide::ftTop), half(FrameSide::ftRight), half(FrameSide::ftBottom));
    return QLatin1String("<div class=\"") + textClass(memo) + QLatin1String("\" style=\"left:") + px(box.left())
        + QLatin1String(";top:") + px(box.top()) + QLatin1String(";width:") + px(box.width()) + QLatin1String(";height:")
        + px(box.height()) + QLatin1String("\"><div>") + htmlParagraphs(memo) + QLatin1String("</div></div>");
}

void TfrxHTMLExport::ExportObject(const PlacedView& view)
{
    // Normalized, so a view with negative width or height still gets a box of positive size.
    const QRectF box = view.bounds.normalized();
    QString html;
    if (const auto* memo = dynamic_cast<const TfrxCustomMemoView*>(view.view)) {
        if (!memoDrawsSomething(*memo) || box.width() <= 0 || box.height() <= 0)
            return;
        html = textBox(*memo, box);
    } else {
        // Other views are drawn with pictureMargin room on each side, and the div grows by the
        // same margin so the image lands back on the view's place.
        const QByteArray png = viewPictureWithMargin(*view.view, view.bounds, pictureMargin, Pictures, PictureScale);
        if (png.isEmpty())
            return;
        const QRectF area = box.adjusted(-pictureMargin, -pictureMargin, pictureMargin, pictureMargin);
        html = QLatin1String("<div class=\"") + pictureClass(png) + QLatin1String("\" style=\"left:") + px(area.left())
            + QLatin1String(";top:") + px(area.top()) + QLatin1String(";width:") + px(area.width()) + QLatin1String(";height:")
            + px(area.height()) + QLatin1String("\"></div>");
    }
    // A link wraps the whole box: page links jump to that page's id in this document, address
    // links to the escaped target.
    const ViewLink link = viewLinkOf(view.view->URL);
    if (link.kind == ViewLink::Kind::Page)
        html = QStringLiteral("<a href=\"#page%1\">").arg(link.page + 1) + html + QLatin1String("</a>");
    else if (link.kind == ViewLink::Kind::Address)
        html = QLatin1String("<a href=\"") + htmlLinkTarget(link.address) + QLatin1String("\">") + html + QLatin1String("</a>");
    m_pageHtml += html;
    m_pageHtml += QLatin1Char('\n');
}

void TfrxHTMLExport::FinishPage(const TfrxReportPage&, int)
{
    m_pageHtml += QLatin1String("</div>\n");
    // Each page is flushed as it ends, so only the current page is held as a string.
    WriteBody(m_pageHtml.toUtf8());
    m_pageHtml.clear();
    PageWritten();
}

QString TfrxHTMLExport::title() const
{
    // The report name first; otherwise the target's name without its last suffix, "a.b.html"
    // giving "a.b".
    if (Report && !Report->ReportOptions.Name.isEmpty())
        return Report->ReportOptions.Name;
    return QFileInfo(TargetFileName()).completeBaseName();
}

QString TfrxHTMLExport::outlineList(const std::vector<ExportOutlineItem>& items) const
{
    QString html;
    for (const ExportOutlineItem& item : items) {
        // Recursion follows the outline tree, whose depth readOutline caps at 1000 levels.
        if (!m_exportedPages.contains(item.page)) {
            html += outlineList(item.children);
            continue;
        }
        html += QStringLiteral("<li><a href=\"#page%1\">").arg(item.page + 1) + htmlEscaped(item.text) + QLatin1String("</a>");
        const QString children = outlineList(item.children);
        // A nested list only when the children left at least one entry.
        if (!children.isEmpty())
            html += QLatin1String("<ul>") + children + QLatin1String("</ul>");
        html += QLatin1String("</li>\n");
    }
    return html;
}

void TfrxHTMLExport::Finish()
{
    // When TakeTarget gives no file, nothing is written.
    std::unique_ptr<AtomicFile> file = TakeTarget();
    if (!file)
        return;
    QIODevice& out = file->device();
    // The head is built only now, as m_css holds the classes of every page; that is why page
    // markup went to the body store apart from it.
    QString head = QStringLiteral("<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n"
                                  "<meta name=\"generator\" content=\"Larkspur\">\n<title>")
        + htmlEscaped(title()) + QLatin1String("</title>\n<style>\n") + QLatin1String(baseCss) + m_css
        + QLatin1String("</style>\n</head>\n<body>\n");
    if (Outline) {
        const QString list = outlineList(OutlineItems);
        if (!list.isEmpty())
            head += QLatin1String("<nav class=\"outline\"><ul>\n") + list + QLatin1String("</ul></nav>\n");
    }
    head += QLatin1String("<main>\n");
    out.write(head.toUtf8());
    // The page divs follow in the order they were written.
    CopyBody(out);
    out.write("</main>\n</body>\n</html>\n");
    // The name the file got, numbered under KeepAndNumber, is recorded for opening and for
    // discarding.
    AddWrittenFile(file->commit());
}
