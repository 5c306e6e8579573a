/*
 * Builds an OpenDocument text file from report pages: each page's views are laid out by
 * DocumentTable and written as one table, or as a single empty paragraph when the page holds
 * nothing. Text views become styled paragraphs, and other views become embedded PNG pictures.
 * While pages are written, styles, fonts, page layouts and pictures are collected once each into
 * member maps, so ResetDocument clears them before a document and Finish reads them after the last
 * page. Each page's XML goes out through WriteBody and comes back through CopyBody inside
 * content.xml, while styles.xml carries the page layouts and master pages; Finish zips everything
 * with the mimetype entry first.
 */
#include "reportpack/exports/odtexport.h"

#include "reportpack/exports/borderlook.h"
#include "reportpack/exports/documenttable.h"
#include "reportpack/exports/odfmanifest.h"
#include "reportpack/exports/odfparagraphtext.h"
#include "reportpack/exports/sheetxmltext.h"
#include "reportpack/exports/temporarytarget.h"
#include "reportpack/exports/viewlink.h"
#include "reportpack/exports/viewpicture.h"
#include "reportpack/exports/ziparchive.h"

#include "reportfile/memoview.h"
#include "reportfile/reportpage.h"
#include "reportpack/render/memotext.h"
#include "reportpack/render/pageviews.h"
#include "reportpack/render/reportstyles.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QTemporaryFile>

#include <cmath>

namespace {

// Passed to the manifest and written as the mimetype entry, whose length is sizeof minus one so
// the terminating zero is left out.
const char mimeType[] = "application/vnd.oasis.opendocument.text";

// Shared by the root elements of content.xml and styles.xml, so every prefix used in either part
// must be declared here.
const char namespaces[] =
    "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
    "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
    "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
    "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
    "xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
    "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" office:version=\"1.2\"";

// Fixed styles: the paragraph of an empty cell and of a picture, as small as
// they get so that they never make a row taller; the frame of a picture.
const char fixedStyles[] =
    "<style:style style:name=\"Pempty\" style:family=\"paragraph\"><style:paragraph-properties fo:margin-top=\"0mm\" "
    "fo:margin-bottom=\"0mm\" fo:line-height=\"0.3mm\"/><style:text-properties fo:font-size=\"1pt\"/></style:style>\n"
    "<style:style style:name=\"Ppicture\" style:family=\"paragraph\"><style:paragraph-properties fo:margin-top=\"0mm\" "
    "fo:margin-bottom=\"0mm\" fo:line-height=\"100%\"/><style:text-properties fo:font-size=\"1pt\"/></style:style>\n"
    "<style:style style:name=\"Fpicture\" style:family=\"graphic\"><style:graphic-properties style:vertical-pos=\"top\" "
    "style:vertical-rel=\"baseline\" fo:padding=\"0mm\" fo:border=\"none\" style:wrap=\"none\"/></style:style>\n";

// Converts report units to millimetres rounded to three decimals, with "mm" appended; a value of
// 2.5 times reportUnitsPerMillimetre gives "2.500mm".
QString mm(double units)
{
    // NaN or infinite sizes become 0, so the XML never holds "nan" or "inf".
    if (!std::isfinite(units))
        units = 0;
    return QString::number(std::round(units / reportUnitsPerMillimetre * 1000) / 1000, 'f', 3) + QLatin1String("mm");
}

QString paperMm(double millimetres)
{
    // Paper sizes and margins are already in millimetres; scaling them back to report units lets
    // them share mm's rounding and finite check.
    return mm(millimetres * reportUnitsPerMillimetre);
}

QString colorOf(int reportColor)
{
    // Gives the "#rrggbb" form that fo:color, fo:background-color and borders expect.
    return reportColorToQColor(reportColor).name(QColor::HexRgb);
}

QString borderOf(const FrameLine& line)
{
    // Builds the ODF border shorthand of width, style word and colour, with the width converted
    // through mm.
    const BorderLook look = borderLookOf(line);
    return mm(look.width) + QLatin1Char(' ') + QLatin1String(look.style) + QLatin1Char(' ') + colorOf(line.color);
}

QString attribute(const char* name, const QString& value)
{
    // Yields a leading space and the quoted value exactly as given, so callers must escape text
    // themselves, as fontName and the link address do with sheetXmlText.
    return QLatin1Char(' ') + QLatin1String(name) + QLatin1String("=\"") + value + QLatin1Char('"');
}

} // namespace

// The base class is given the ".odt" extension.
TfrxODTExport::TfrxODTExport() : TfrxDocumentExport(QStringLiteral(".odt")) {}

TfrxODTExport::~TfrxODTExport() = default;

QString TfrxODTExport::GetDescription() const
{
    return QStringLiteral("Текст OpenDocument");
}

void TfrxODTExport::ResetDocument()
{
    // Only per-document collections are cleared; m_bookmark and m_masterPage are set again by each
    // StartPage.
    m_styles.clear();
    m_automaticStyles.clear();
    m_pageStyles.clear();
    m_pageLayouts.clear();
    m_masterPages.clear();
    m_fonts.clear();
    m_pictureNames.clear();
    m_pictures.clear();
}

// Returns the name of an automatic style, emitting it the first time its family and properties are
// seen. properties holds any extra attributes of style:style, then the ">" that closes its tag,
// then its child elements. Names are numbered by the count of all styles so far, across families,
// so a first paragraph style P1 followed by a text style gives T2 and the next paragraph style
// gives P3.
QString TfrxODTExport::styleName(const QString& family, const QString& prefix, const QString& properties)
{
    const QString key = family + QLatin1Char('|') + properties;
    auto found = m_styles.constFind(key);
    if (found == m_styles.constEnd()) {
        const QString name = prefix + QString::number(m_styles.size() + 1);
        found = m_styles.insert(key, name);
        m_automaticStyles += QLatin1String("<style:style style:name=\"") + name + QLatin1String("\" style:family=\"") + family
            + QLatin1Char('"') + properties + QLatin1String("</style:style>\n");
    }
    return *found;
}

QString TfrxODTExport::fontName(const QString& name)
{
    // Quotes are stripped because Finish wraps the name in single quotes inside svg:font-family.
    QString clean = name;
    clean.remove(QLatin1Char('\'')).remove(QLatin1Char('"'));
    if (clean.isEmpty())
        clean = QStringLiteral("Arial");
    // Fonts are kept in order of first use and declared once each in the font-face declarations of
    // both XML parts.
    if (!m_fonts.contains(clean))
        m_fonts.append(clean);
    return sheetXmlText(clean);
}

// Keyed by the PNG bytes, so identical pictures share one zip entry; names count entries as
// image1.png, image2.png and so on.
QString TfrxODTExport::pictureName(const QByteArray& png)
{
    auto found = m_pictureNames.constFind(png);
    if (found == m_pictureNames.constEnd()) {
        const QString name = QStringLiteral("Pictures/image%1.png").arg(m_pictures.size() + 1);
        found = m_pictureNames.insert(png, name);
        m_pictures.emplace_back(name, png);
    }
    return *found;
}

void TfrxODTExport::StartPage(const TfrxReportPage& page, int index)
{
    TfrxDocumentExport::StartPage(page, index);
    // A bookmark named after the 1-based page number goes into the first paragraph written for the
    // page; page links in contentOf point to it with "#page".
    m_bookmark = QStringLiteral("<text:bookmark text:name=\"page%1\"/>").arg(index + 1);
    const QSizeF paper = paperSizeMillimetres(page);
    const QString layout = QLatin1String("<style:page-layout-properties") + attribute("fo:page-width", paperMm(paper.width()))
        + attribute("fo:page-height", paperMm(paper.height()))
        + attribute("style:print-orientation", page.Orientation == TfrxReportPage::poLandscape ? QStringLiteral("landscape") : QStringLiteral("portrait"))
        + attribute("fo:margin-left", paperMm(page.LeftMargin)) + attribute("fo:margin-right", paperMm(page.RightMargin))
        + attribute("fo:margin-top", paperMm(page.TopMargin))
        // Writer ends a document with a paragraph, which the body's last one
        // gives: a millimetre of the margin makes room for it, so that a
        // table reaching the bottom does not push it onto a page of its own.
        + attribute("fo:margin-bottom", paperMm(std::max(0.0, page.BottomMargin - 1)))
        + QLatin1String("/>");
    // The layout string is the key, so pages with the same paper, orientation and margins share
    // one master page; the numbers in Page1 and pm1 count distinct layouts, not pages.
    auto found = m_pageStyles.constFind(layout);
    if (found == m_pageStyles.constEnd()) {
        const int number = int(m_pageStyles.size()) + 1;
        const QString master = QStringLiteral("Page%1").arg(number);
        found = m_pageStyles.insert(layout, master);
        m_pageLayouts += QStringLiteral("<style:page-layout style:name=\"pm%1\">").arg(number) + layout + QLatin1String("</style:page-layout>\n");
        m_masterPages += QStringLiteral("<style:master-page style:name=\"%1\" style:page-layout-name=\"pm%2\"/>\n").arg(master).arg(number);
    }
    // FinishPage puts this master page on the first table or paragraph of the page, which makes
    // Writer start a new page with that layout.
    m_masterPage = *found;
}

QString TfrxODTExport::contentOf(const DocumentTableItem& item)
{
    // Any view other than a memo is rendered to a PNG with no margin; an empty result leaves a
    // minimal paragraph holding only the bookmark.
    const auto* memo = dynamic_cast<const TfrxCustomMemoView*>(item.view);
    if (!memo) {
        const QByteArray png = viewPictureWithMargin(*item.view, item.drawBounds, 0, Pictures, PictureScale);
        if (png.isEmpty())
            return QStringLiteral("<text:p text:style-name=\"Pempty\">") + m_bookmark + QLatin1String("</text:p>");
        // The frame takes the item's laid-out size and is anchored as a character inside the
        // paragraph, so it sits in the table cell.
        return QStringLiteral("<text:p text:style-name=\"Ppicture\">") + m_bookmark
            + QLatin1String("<draw:frame draw:style-name=\"Fpicture\" text:anchor-type=\"as-char\" draw:z-index=\"0\"")
            + attribute("svg:width", mm(item.bounds.width())) + attribute("svg:height", mm(item.bounds.height()))
            + QLatin1String("><draw:image xlink:href=\"") + pictureName(png)
            + QLatin1String("\" xlink:type=\"simple\" xlink:show=\"embed\" xlink:actuate=\"onLoad\"/></draw:frame></text:p>");
    }
    const MemoStyle style = memoStyleOf(*memo);
    // The font is built for 96 dpi, so pixelSize times 0.75 gives points: 16 px becomes 12pt.
    const QFont font = style.font.toQFont(96);
    const QFontMetricsF metrics(font);
    // Indexed by int(style.hAlign), so this relies on the enum values matching these four words in
    // this order.
    static const char* const alignments[] = {"start", "end", "center", "justify"};
    // The line height is the font's ascent plus descent plus the memo's line spacing, which fixes
    // each line's height to the report's spacing.
    QString properties = QLatin1String("><style:paragraph-properties fo:margin-top=\"0mm\" fo:margin-bottom=\"0mm\"")
        + attribute("fo:text-align", QLatin1String(alignments[int(style.hAlign)]))
        + attribute("fo:line-height", mm(metrics.ascent() + metrics.descent() + style.lineSpacing));
    if (style.paragraphGap != 0)
        properties += attribute("fo:text-indent", mm(style.paragraphGap));
    if (style.rtlReading)
        properties += attribute("style:writing-mode", QStringLiteral("rl-tb"));
    properties += QLatin1String("/><style:text-properties") + attribute("style:font-name", fontName(style.font.name))
        + attribute("fo:font-size", QString::number(font.pixelSize() * 0.75) + QLatin1String("pt"))
        + attribute("fo:color", colorOf(style.font.color));
    if (style.font.style.testFlag(FontStyle::fsBold))
        properties += QLatin1String(" fo:font-weight=\"bold\"");
    if (style.font.style.testFlag(FontStyle::fsItalic))
        properties += QLatin1String(" fo:font-style=\"italic\"");
    if (style.font.style.testFlag(FontStyle::fsUnderline))
        properties += QLatin1String(" style:text-underline-style=\"solid\" style:text-underline-width=\"auto\" style:text-underline-color=\"font-color\"");
    if (style.font.style.testFlag(FontStyle::fsStrikeOut))
        properties += QLatin1String(" style:text-line-through-style=\"solid\"");
    if (style.charSpacing != 0)
        properties += attribute("fo:letter-spacing", mm(style.charSpacing));
    properties += QLatin1String("/>");
    const QString paragraphStyle = styleName(QStringLiteral("paragraph"), QStringLiteral("P"), properties);

    // Page links target the bookmark of the 1-based page, and address links are escaped. The
    // opening tag is repeated inside each paragraph and closed before the paragraph ends, so a
    // multi-paragraph text gives one link per paragraph.
    const ViewLink link = viewLinkOf(memo->URL);
    QString linkOpen;
    if (link.kind == ViewLink::Kind::Page)
        linkOpen = QStringLiteral("<text:a xlink:type=\"simple\" xlink:href=\"#page%1\">").arg(link.page + 1);
    else if (link.kind == ViewLink::Kind::Address)
        linkOpen = QLatin1String("<text:a xlink:type=\"simple\" xlink:href=\"") + sheetXmlText(link.address) + QLatin1String("\">");

    QString xml;
    QList<MemoParagraph> paragraphs = splitMemoText(memo->Text(), memo->AllowHTMLTags);
    // An empty text still gets one paragraph, so the cell keeps the memo's paragraph style and can
    // carry the page bookmark.
    if (paragraphs.isEmpty())
        paragraphs.append(MemoParagraph());
    bool first = true;
    for (const MemoParagraph& paragraph : std::as_const(paragraphs)) {
        xml += QLatin1String("<text:p text:style-name=\"") + paragraphStyle + QLatin1String("\">");
        // Only the first paragraph carries the bookmark; cellXml clears it after the cell, so only
        // the page's first cell gets it.
        if (first)
            xml += m_bookmark;
        first = false;
        xml += linkOpen;
        // Spans with no attribute and no colour are written bare; the rest get a deduplicated text
        // style named with the "T" prefix.
        for (const TextSpan& span : paragraph.spans) {
            const QStringView piece = QStringView(paragraph.text).mid(span.start, span.length);
            QString spanProperties;
            if (span.attributes.testFlag(TextAttribute::Bold))
                spanProperties += QLatin1String(" fo:font-weight=\"bold\"");
            if (span.attributes.testFlag(TextAttribute::Italic))
                spanProperties += QLatin1String(" fo:font-style=\"italic\"");
            if (span.attributes.testFlag(TextAttribute::Underline))
                spanProperties += QLatin1String(" style:text-underline-style=\"solid\" style:text-underline-width=\"auto\" style:text-underline-color=\"font-color\"");
            if (span.attributes.testFlag(TextAttribute::StrikeOut))
                spanProperties += QLatin1String(" style:text-line-through-style=\"solid\"");
            // When both are set, superscript wins over subscript.
            if (span.attributes.testFlag(TextAttribute::Superscript))
                spanProperties += QLatin1String(" style:text-position=\"super 58%\"");
            else if (span.attributes.testFlag(TextAttribute::Subscript))
                spanProperties += QLatin1String(" style:text-position=\"sub 58%\"");
            if (span.color)
                spanProperties += attribute("fo:color", colorOf(*span.color));
            if (spanProperties.isEmpty()) {
                xml += odfParagraphText(piece);
                continue;
            }
            const QString spanStyle = styleName(QStringLiteral("text"), QStringLiteral("T"),
                                                QLatin1String("><style:text-properties") + spanProperties + QLatin1String("/>"));
            xml += QLatin1String("<text:span text:style-name=\"") + spanStyle + QLatin1String("\">") + odfParagraphText(piece)
                + QLatin1String("</text:span>");
        }
        if (!linkOpen.isEmpty())
            xml += QLatin1String("</text:a>");
        xml += QLatin1String("</text:p>");
    }
    return xml;
}

QString TfrxODTExport::cellXml(const DocumentTable& table, int row, int column)
{
    const DocumentTableCell& cell = table.cell(row, column);
    // A cell under another cell's span must be written as a covered cell so that each row keeps
    // its column count.
    if (cell.covered)
        return QStringLiteral("<table:covered-table-cell/>");
    const bool owner = cell.item >= 0;
    // Only a cell that owns an item carries spans; an empty cell counts as one by one.
    const int rowSpan = owner ? cell.rowSpan : 1;
    const int columnSpan = owner ? cell.columnSpan : 1;
    const DocumentTableItem* item = owner ? &table.items()[std::size_t(cell.item)] : nullptr;
    QString properties = QLatin1String("><style:table-cell-properties");
    if (item && item->isText) {
        // isText is taken to mean the view is a memo, so the static_cast depends on that flag.
        const MemoStyle style = memoStyleOf(*static_cast<const TfrxCustomMemoView*>(item->view));
        // Indexed by int(style.vAlign), relying on the enum order top, bottom, middle.
        static const char* const verticals[] = {"top", "bottom", "middle"};
        properties += attribute("style:vertical-align", QLatin1String(verticals[int(style.vAlign)]))
            + attribute("fo:padding-left", mm(style.gapX)) + attribute("fo:padding-right", mm(style.gapX))
            + attribute("fo:padding-top", mm(style.gapY)) + attribute("fo:padding-bottom", mm(style.gapY));
        // The background is written only when a colour is set and the fill is not a clear brush,
        // so transparent memos show no cell colour.
        if (style.fill.color != reportColorNone && !(style.fill.kind == FillStyle::Kind::Brush && style.fill.style == BrushStyle::bsClear))
            properties += attribute("fo:background-color", colorOf(style.fill.color));
    } else {
        // Cells without text get zero padding and top alignment, so pictures start at the cell's
        // corner.
        properties += QLatin1String(" style:vertical-align=\"top\" fo:padding=\"0mm\"");
    }
    static const char* const sides[] = {"fo:border-left", "fo:border-top", "fo:border-right", "fo:border-bottom"};
    // Borders are asked for over the whole spanned area; their order left, top, right, bottom must
    // match sides.
    const DocumentBorders borders = table.borders(row, column, rowSpan, columnSpan);
    for (int side = 0; side < 4; ++side) {
        const std::optional<FrameLine>& line = borders[std::size_t(side)];
        properties += attribute(sides[side], line ? borderOf(*line) : QStringLiteral("none"));
    }
    properties += QLatin1String("/>");
    QString xml = QLatin1String("<table:table-cell table:style-name=\"")
        + styleName(QStringLiteral("table-cell"), QStringLiteral("ce"), properties) + QLatin1Char('"');
    if (columnSpan > 1)
        xml += QStringLiteral(" table:number-columns-spanned=\"%1\"").arg(columnSpan);
    if (rowSpan > 1)
        xml += QStringLiteral(" table:number-rows-spanned=\"%1\"").arg(rowSpan);
    xml += QLatin1Char('>');
    // Empty cells use Pempty so they never make a row taller than the table's row height.
    xml += item ? contentOf(*item) : QLatin1String("<text:p text:style-name=\"Pempty\">") + m_bookmark + QLatin1String("</text:p>");
    m_bookmark.clear();
    return xml + QLatin1String("</table:table-cell>");
}

void TfrxODTExport::FinishPage(const TfrxReportPage&, int)
{
    // Places the page's views, relative to the page origin, into rows and columns.
    const DocumentTable table(PageViews(), PageOrigin());
    QString xml;
    // A page with nothing on it still needs a paragraph that carries the master page, or its page
    // break and layout would be lost.
    if (table.rowCount() == 0) {
        const QString style = styleName(QStringLiteral("paragraph"), QStringLiteral("P"),
                                        attribute("style:master-page-name", m_masterPage) + QLatin1String(">"));
        xml = QLatin1String("<text:p text:style-name=\"") + style + QLatin1String("\">") + m_bookmark + QLatin1String("</text:p>\n");
        m_bookmark.clear();
        WriteBody(xml.toUtf8());
        PageWritten();
        return;
    }
    // The table width is the sum of the column widths, so Writer does not stretch the columns to
    // the text area.
    double width = 0;
    for (const double column : table.columnWidths())
        width += column;
    // The page style on the table starts a new page in it.
    const QString tableStyle = styleName(QStringLiteral("table"), QStringLiteral("Ta"),
        attribute("style:master-page-name", m_masterPage) + QLatin1String("><style:table-properties")
            + attribute("style:width", mm(width)) + QLatin1String(" table:align=\"left\" fo:margin-left=\"0mm\"/>"));
    // Table names count written pages, so they stay unique even when empty pages produced no
    // table.
    xml = QStringLiteral("<table:table table:name=\"Page%1\" table:style-name=\"%2\">\n").arg(PagesWritten() + 1).arg(tableStyle);
    for (const double column : table.columnWidths()) {
        xml += QLatin1String("<table:table-column table:style-name=\"")
            + styleName(QStringLiteral("table-column"), QStringLiteral("co"),
                        QLatin1String("><style:table-column-properties") + attribute("style:column-width", mm(column)) + QLatin1String("/>"))
            + QLatin1String("\"/>");
    }
    xml += QLatin1Char('\n');
    for (int row = 0; row < table.rowCount(); ++row) {
        // The row style pins the table's row height and keeps each row together, so a row is not
        // split across two pages.
        xml += QLatin1String("<table:table-row table:style-name=\"")
            + styleName(QStringLiteral("table-row"), QStringLiteral("ro"),
                        QLatin1String("><style:table-row-properties") + attribute("style:row-height", mm(table.rowHeights()[std::size_t(row)]))
                            + QLatin1String(" fo:keep-together=\"always\"/>"))
            + QLatin1String("\">");
        for (int column = 0; column < table.columnCount(); ++column)
            xml += cellXml(table, row, column);
        xml += QLatin1String("</table:table-row>\n");
    }
    xml += QLatin1String("</table:table>\n");
    WriteBody(xml.toUtf8());
    PageWritten();
}

void TfrxODTExport::Finish()
{
    // Without a target there is nothing to write, so the method returns quietly.
    std::unique_ptr<AtomicFile> file = TakeTarget();
    if (!file)
        return;
    const QString fileName = TargetFileName();
    QString fonts = QStringLiteral("<office:font-face-decls>\n");
    for (const QString& font : std::as_const(m_fonts))
        fonts += QLatin1String("<style:font-face style:name=\"") + sheetXmlText(font) + QLatin1String("\" svg:font-family=\"'")
            + sheetXmlText(font) + QLatin1String("'\"/>\n");
    fonts += QLatin1String("</office:font-face-decls>\n");

    // content.xml is built in a scratch file because the page bodies are copied in with CopyBody
    // rather than held in memory.
    const std::unique_ptr<QTemporaryFile> content = createScratchFile(fileName);
    // A short write throws FileWriteError with the target's name, which stops the export before
    // anything is zipped.
    const auto put = [&](const QByteArray& bytes) {
        if (content->write(bytes) != bytes.size())
            throw FileWriteError(fileName, content->errorString());
    };
    put(QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-content ") + namespaces + ">\n");
    put(fonts.toUtf8());
    put(QByteArray("<office:automatic-styles>\n") + fixedStyles + m_automaticStyles.toUtf8() + "</office:automatic-styles>\n");
    put("<office:body><office:text>\n");
    CopyBody(*content);
    // The closing paragraph is the one that the one-millimetre margin cut in StartPage leaves room
    // for, so the last table does not push it onto a page of its own.
    put("<text:p text:style-name=\"Pempty\"/>\n");
    put("</office:text></office:body>\n</office:document-content>\n");
    if (!content->flush())
        throw FileWriteError(fileName, content->errorString());

    // styles.xml sets zero paragraph margins by default and holds the page layouts and master
    // pages gathered in StartPage.
    const QByteArray styles = QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-styles ") + namespaces
        + ">\n" + fonts.toUtf8()
        + "<office:styles><style:default-style style:family=\"paragraph\"><style:paragraph-properties fo:margin-top=\"0mm\" "
          "fo:margin-bottom=\"0mm\"/></style:default-style></office:styles>\n<office:automatic-styles>\n"
        + m_pageLayouts.toUtf8() + "</office:automatic-styles>\n<office:master-styles>\n" + m_masterPages.toUtf8()
        + "</office:master-styles>\n</office:document-styles>\n";
    const QByteArray manifest = odfManifest(mimeType, {QStringLiteral("styles.xml")}, m_pictures);
    // The archive is written to a temporary name and then handed to writeThroughTemporaryFile,
    // which uses it in place of the target.
    AddWrittenFile(writeThroughTemporaryFile(std::move(file), fileName, [&](const QString& temporaryName) {
        ZipArchive archive(temporaryName, fileName);
        // The mimetype entry is added first, and it is added with the same final flag as the
        // pictures, while the XML parts are added with false.
        archive.addBytes("mimetype", mimeType, sizeof mimeType - 1, true);
        archive.addBytes("META-INF/manifest.xml", manifest.constData(), std::size_t(manifest.size()), false);
        archive.addFile("content.xml", content->fileName());
        archive.addBytes("styles.xml", styles.constData(), std::size_t(styles.size()), false);
        for (const auto& [name, png] : m_pictures)
            archive.addBytes(name.toUtf8().constData(), png.constData(), std::size_t(png.size()), true);
        archive.close();
    }));
    // Pictures are dropped once zipped; the other collections stay until ResetDocument.
    m_pictures.clear();
    m_pictureNames.clear();
}
