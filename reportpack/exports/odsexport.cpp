/*
 * Writes the report's sheet book as an OpenDocument spreadsheet, a ZIP package of the mimetype,
 * the manifest, content.xml and the embedded PNG pictures. WriteBook plays the book into
 * OdsWriter, which turns sheets, rows, cells, pictures and page breaks into table XML in a scratch
 * file and meanwhile collects the column and row styles and the distinct pictures. Those automatic
 * styles must stand before the table, so content.xml is assembled afterwards in a second scratch
 * file: the namespace head, the cell styles, the layout styles, then the saved body. Finally the
 * package is zipped through a temporary file into the target.
 */
#include "reportpack/exports/odsexport.h"

#include "platform/atomicfile.h"
#include "reportpack/exports/odfmanifest.h"
#include "reportpack/exports/odfparagraphtext.h"
#include "reportpack/exports/odsdatastyle.h"
#include "reportpack/exports/sheetxmltext.h"
#include "reportpack/exports/temporarytarget.h"
#include "reportpack/exports/ziparchive.h"
#include "reportpack/script/delphiformat.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryFile>


namespace {

const char mimeType[] = "application/vnd.oasis.opendocument.spreadsheet";

// Report units are 96 per inch, so 192 becomes "2.0000in"; the four decimals also let equal widths
// share one style key.
QString inches(double reportUnits)
{
    return QString::number(reportUnits / 96.0, 'f', 4) + QLatin1String("in");
}

QString borderOf(const SheetBorder& border)
{
    const QString color = sheetHtmlColor(border.color);
    // Thin, medium and thick lines are 0.75, 1.5 and 2.25 pt wide, and the three dash kinds are
    // all written as dashed.
    switch (border.style) {
    case SheetBorderStyle::None:
        return QStringLiteral("none");
    case SheetBorderStyle::Thin:
        return QStringLiteral("0.75pt solid ") + color;
    case SheetBorderStyle::Medium:
        return QStringLiteral("1.5pt solid ") + color;
    case SheetBorderStyle::Thick:
        return QStringLiteral("2.25pt solid ") + color;
    case SheetBorderStyle::Dashed:
    case SheetBorderStyle::DashDot:
    case SheetBorderStyle::DashDotDot:
        return QStringLiteral("0.75pt dashed ") + color;
    case SheetBorderStyle::Dotted:
        return QStringLiteral("0.75pt dotted ") + color;
    case SheetBorderStyle::Double:
        return QStringLiteral("2.25pt double ") + color;
    }
    return QStringLiteral("none");
}

QString cellStyle(int index, const SheetStyle& style)
{
    // The tables are indexed by the alignment enums' values, so their order must follow those
    // enums; the first two horizontal values both map to start.
    static const char* const horizontal[] = {"start", "start", "center", "end", "justify"};
    static const char* const vertical[] = {"top", "middle", "bottom"};
    static const char* const sides[] = {"left", "top", "right", "bottom"};
    QString xml;
    // Data style N<index> and cell style ce<index> share the style's index in the book, which is
    // also the style number that cells carry.
    if (const QString data = odsDataStyle(QStringLiteral("N%1").arg(index), style.numberFormat); !data.isEmpty())
        xml += data;
    xml += QStringLiteral("<style:style style:name=\"ce%1\" style:family=\"table-cell\"").arg(index);
    if (!style.numberFormat.isEmpty())
        xml += QStringLiteral(" style:data-style-name=\"N%1\"").arg(index);
    xml += QStringLiteral("><style:table-cell-properties style:vertical-align=\"%1\"").arg(QLatin1String(vertical[int(style.vAlign)]));
    if (style.filled)
        xml += QStringLiteral(" fo:background-color=\"%1\"").arg(sheetHtmlColor(style.fillColor));
    // sides follows the order of the borders array: left, top, right, bottom.
    for (int side = 0; side < 4; ++side)
        xml += QStringLiteral(" fo:border-%1=\"%2\"").arg(QLatin1String(sides[side]), borderOf(style.borders[std::size_t(side)]));
    if (style.wrap)
        xml += QLatin1String(" fo:wrap-option=\"wrap\"");
    if (style.rotation != 0)
        xml += QStringLiteral(" style:rotation-angle=\"%1\"").arg(style.rotation);
    xml += QStringLiteral("/><style:paragraph-properties fo:text-align=\"%1\"/>").arg(QLatin1String(horizontal[int(style.hAlign)]));
    xml += QStringLiteral("<style:text-properties fo:font-family=\"%1\" fo:font-size=\"%2pt\" fo:color=\"%3\"")
               .arg(sheetXmlText(style.fontName)).arg(style.fontSize).arg(sheetHtmlColor(style.fontColor));
    if (style.bold)
        xml += QLatin1String(" fo:font-weight=\"bold\"");
    if (style.italic)
        xml += QLatin1String(" fo:font-style=\"italic\"");
    if (style.underline)
        xml += QLatin1String(" style:text-underline-style=\"solid\" style:text-underline-width=\"auto\" style:text-underline-color=\"font-color\"");
    if (style.strikeOut)
        xml += QLatin1String(" style:text-line-through-style=\"solid\"");
    return xml + QLatin1String("/></style:style>\n");
}

// A line of text as a paragraph.
QString paragraph(QStringView line, const QString* url)
{
    // A URL wraps the whole line in one simple link, its target escaped as XML.
    QString body = odfParagraphText(line);
    if (url)
        body = QLatin1String("<text:a xlink:type=\"simple\" xlink:href=\"") + sheetXmlText(*url) + QLatin1String("\">") + body
             + QLatin1String("</text:a>");
    return QLatin1String("<text:p>") + body + QLatin1String("</text:p>");
}

class OdsWriter final : public SheetWriter
{
public:
    // body is held by reference and must outlive the writer.
    explicit OdsWriter(QIODevice& body) : m_body(body) {}

    void beginSheet(const QString& name, const std::vector<double>& columnWidths) override
    {
        put(QStringLiteral("<table:table table:name=\"%1\">").arg(sheetXmlText(name)));
        for (const double width : columnWidths)
            put(QStringLiteral("<table:table-column table:style-name=\"%1\"/>").arg(columnStyle(width)));
        // A page break still pending from an earlier sheet is dropped here.
        m_breakAt = -1;
    }

    void writeRow(int row, double height, const std::vector<SheetCell>& cells) override
    {
        // The previous row is written only now, once no more pictures can be hung from it.
        flushRow();
        m_rowStart = QStringLiteral("<table:table-row table:style-name=\"%1\">").arg(rowStyle(height, row == m_breakAt));
        int column = 0;
        for (const SheetCell& cell : cells) {
            // Columns skipped between cells become one part with a repeat count: cells at columns
            // 0 and 3 give the parts {0,1}, {1,2} and {3,1}.
            if (cell.column > column)
                m_row.push_back({column, cell.column - column, QStringLiteral("<table:table-cell/>")});
            column = cell.column + 1;
            m_row.push_back({cell.column, 1, cellXml(cell)});
        }
        // A row without cells still gets one empty cell, so the row element is not empty.
        if (cells.empty())
            m_row.push_back({0, 1, QStringLiteral("<table:table-cell/>")});
    }

    // The row argument is not used: the picture goes into the row still pending, the one written
    // last.
    void addPicture(int, int column, const QPointF& offset, const QSizeF& size, const QByteArray& png) override
    {
        const QString frame = QStringLiteral("<draw:frame draw:z-index=\"0\" draw:name=\"Picture %1\" svg:x=\"%2\" svg:y=\"%3\" "
                                             "svg:width=\"%4\" svg:height=\"%5\"><draw:image xlink:href=\"%6\" "
                                             "xlink:type=\"simple\" xlink:show=\"embed\" xlink:actuate=\"onLoad\"/></draw:frame>")
                                  .arg(++m_pictureCount)
                                  .arg(inches(offset.x()), inches(offset.y()), inches(size.width()), inches(size.height()),
                                       pictureName(png));
        // The frame goes into the cell of its column, made where the row
        // has only a gap or nothing there.
        const int last = m_row.empty() ? 0 : m_row.back().column + m_row.back().repeat;
        // Example: the pending parts end at column 2 and the picture is at column 4, so a gap part
        // {2,2} and a cell {4,1} are added.
        if (column >= last) {
            if (column > last)
                m_row.push_back({last, column - last, QStringLiteral("<table:table-cell/>")});
            m_row.push_back({column, 1, QStringLiteral("<table:table-cell/>")});
        }
        for (std::size_t i = 0; i < m_row.size(); ++i) {
            RowPart& part = m_row[i];
            if (column < part.column || column >= part.column + part.repeat)
                continue;
            if (part.repeat > 1) {
                const RowPart gap = part;
                std::vector<RowPart> split;
                if (column > gap.column)
                    split.push_back({gap.column, column - gap.column, gap.xml});
                split.push_back({column, 1, gap.xml});
                if (gap.column + gap.repeat > column + 1)
                    split.push_back({column + 1, gap.column + gap.repeat - column - 1, gap.xml});
                m_row.erase(m_row.begin() + qsizetype(i));
                m_row.insert(m_row.begin() + qsizetype(i), split.begin(), split.end());
                continue; // the single cell comes up next
            }
            // A self-closing cell is opened up: its "/>" is replaced by ">", the frame and the end
            // tag that matches a covered or a normal cell.
            if (part.xml.endsWith(QLatin1String("/>"))) {
                const bool covered = part.xml.startsWith(QLatin1String("<table:covered-table-cell"));
                part.xml.chop(2);
                part.xml += QLatin1Char('>') + frame
                          + (covered ? QLatin1String("</table:covered-table-cell>") : QLatin1String("</table:table-cell>"));
            } else {
                // A cell with content takes the frame right after its opening tag, before its
                // paragraphs.
                part.xml.insert(part.xml.indexOf(QLatin1Char('>')) + 1, frame);
            }
            break;
        }
    }

    // The break is applied when writeRow meets that row number.
    void addPageBreak(int row) override { m_breakAt = row; }

    void endSheet() override
    {
        flushRow();
        put(QStringLiteral("</table:table>\n"));
    }

    // The pictures of the book, each distinct image once, by its name in
    // the archive.
    const std::vector<std::pair<QString, QByteArray>>& pictures() const { return m_pictures; }

    // The automatic styles of columns and rows that the sheets used.
    QString layoutStyles() const { return m_layoutStyles; }

    // Writes all that is pending.
    void flush()
    {
        flushRow();
        writeBuffer();
    }

private:
    // A cell of the pending row, or a run of empty cells (repeat > 1).
    struct RowPart {
        int column;
        int repeat;
        QString xml;
    };

    // A row stays open until the next one, so that pictures hanging from
    // it can go into its cells.
    void flushRow()
    {
        // An empty m_rowStart means that no row is open, which lets endSheet and flush call this
        // with no row pending.
        if (m_rowStart.isEmpty())
            return;
        QString xml = m_rowStart;
        for (const RowPart& part : m_row) {
            // Only a gap still in its plain form is written with number-columns-repeated; a part
            // that got a frame is written as it is.
            if (part.repeat > 1 && part.xml == QLatin1String("<table:table-cell/>"))
                xml += QStringLiteral("<table:table-cell table:number-columns-repeated=\"%1\"/>").arg(part.repeat);
            else
                xml += part.xml;
        }
        put(xml + QLatin1String("</table:table-row>\n"));
        m_rowStart.clear();
        m_row.clear();
    }

    QString pictureName(const QByteArray& png)
    {
        // Pictures are told apart by the SHA-1 of their PNG bytes: an image used twice is stored
        // once and keeps its first name, Pictures/image1.png, image2.png and so on.
        const QByteArray digest = QCryptographicHash::hash(png, QCryptographicHash::Sha1);
        // operator[] inserts an empty name for a new digest, which is how a new picture is
        // recognised.
        QString& name = m_pictureNames[digest];
        if (name.isEmpty()) {
            name = QStringLiteral("Pictures/image%1.png").arg(m_pictures.size() + 1);
            m_pictures.push_back({name, png});
        }
        return name;
    }

    // Built by appending: a report has many cells, and arg() parses its
    // pattern every time.
    static QString cellXml(const SheetCell& cell)
    {
        const QString style = QString::number(cell.style);
        if (cell.covered)
            return QLatin1String("<table:covered-table-cell table:style-name=\"ce") + style + QLatin1String("\"/>");
        QString xml = QLatin1String("<table:table-cell table:style-name=\"ce") + style + QLatin1Char('"');
        // Both span attributes are written when either exceeds one, so a merge two columns wide
        // states rows-spanned 1.
        if (cell.columnSpan > 1 || cell.rowSpan > 1)
            xml += QLatin1String(" table:number-columns-spanned=\"") + QString::number(cell.columnSpan)
                 + QLatin1String("\" table:number-rows-spanned=\"") + QString::number(cell.rowSpan) + QLatin1Char('"');
        // A cell with no value or an empty text closes itself; addPicture relies on that "/>"
        // ending to open it up.
        if (!cell.value || cell.value->text.isEmpty())
            return xml + QLatin1String("/>");
        const SheetValue& value = *cell.value;
        // 17 significant digits let a double survive the round trip to text; a date-time becomes
        // an ISO date-value without a time zone, and anything else is a string.
        if (value.kind == SheetValue::Kind::Number)
            xml += QLatin1String(" office:value-type=\"float\" office:value=\"") + QString::number(value.number, 'g', 17)
                 + QLatin1Char('"');
        else if (value.kind == SheetValue::Kind::DateTime)
            xml += QStringLiteral(" office:value-type=\"date\" office:date-value=\"%1\"")
                       .arg(fromDelphiDateTime(value.number).toString(QStringLiteral("yyyy-MM-ddThh:mm:ss")));
        else
            xml += QLatin1String(" office:value-type=\"string\"");
        xml += QLatin1Char('>');
        // Targets starting with @ or # are not made links; any other non-empty URL links every
        // line of the cell, and "a\n\nb" gives three paragraphs.
        const QString* url = cell.url && !cell.url->isEmpty() && !cell.url->startsWith(QLatin1Char('@'))
                                     && !cell.url->startsWith(QLatin1Char('#'))
                                 ? cell.url
                                 : nullptr;
        // Every line is a paragraph, the empty ones too.
        for (const QStringView line : QStringView(value.text).split(u'\n'))
            xml += paragraph(line, url);
        return xml + QLatin1String("</table:table-cell>");
    }

    QString columnStyle(double width)
    {
        const QString size = inches(width);
        // Styles are keyed by the formatted width; operator[] inserts first, so the size already
        // counts the new entry and the names run co1, co2 and so on.
        QString& name = m_columnStyles[size];
        if (name.isEmpty()) {
            name = QStringLiteral("co%1").arg(m_columnStyles.size());
            m_layoutStyles += QStringLiteral("<style:style style:name=\"%1\" style:family=\"table-column\">"
                                             "<style:table-column-properties style:column-width=\"%2\"/></style:style>\n")
                                  .arg(name, size);
        }
        return name;
    }

    QString rowStyle(double height, bool pageBreak)
    {
        // Rows of a report mostly repeat the height of the row before.
        if (height == m_lastRowHeight && !pageBreak)
            return m_lastRowStyle;
        const QString size = inches(height);
        // A row that starts a page gets its own key with a "b" suffix and fo:break-before, so it
        // never shares a style with a plain row of the same height.
        QString& name = m_rowStyles[size + (pageBreak ? QLatin1String("b") : QLatin1String(""))];
        if (name.isEmpty()) {
            name = QStringLiteral("ro%1").arg(m_rowStyles.size());
            m_layoutStyles += QStringLiteral("<style:style style:name=\"%1\" style:family=\"table-row\">"
                                             "<style:table-row-properties style:row-height=\"%2\" "
                                             "style:use-optimal-row-height=\"false\"%3/></style:style>\n")
                                  .arg(name, size, pageBreak ? QLatin1String(" fo:break-before=\"page\"") : QLatin1String(""));
        }
        // A break row does not become the cached last style, so the next plain row of the same
        // height does not inherit the break.
        if (!pageBreak) {
            m_lastRowHeight = height;
            m_lastRowStyle = name;
        }
        return name;
    }

    void put(const QString& text)
    {
        m_buffer += text.toUtf8();
        // The output goes to the device in chunks of 64 KiB or more rather than row by row.
        if (m_buffer.size() >= 1 << 16)
            writeBuffer();
    }

    void writeBuffer()
    {
        // The temporary file's errors are checked when it is read back.
        m_body.write(m_buffer);
        m_buffer.clear();
    }

    QIODevice& m_body;
    QByteArray m_buffer;
    QHash<QString, QString> m_columnStyles;
    QHash<QString, QString> m_rowStyles;
    QString m_layoutStyles;
    // -1: no page break pending.
    int m_breakAt = -1;
    // -1 before any row, so the first row looks up its style.
    double m_lastRowHeight = -1;
    QString m_lastRowStyle;
    // The opening tag of the pending row; empty when no row is open.
    QString m_rowStart;
    // The parts of the pending row, kept until flushRow writes them.
    std::vector<RowPart> m_row;
    // Numbers the draw:frame names across the whole book.
    int m_pictureCount = 0;
    // File names in the archive, keyed by the SHA-1 digest of the PNG bytes.
    QHash<QByteArray, QString> m_pictureNames;
    std::vector<std::pair<QString, QByteArray>> m_pictures;
};

// The head stops inside office:automatic-styles; WriteBook adds the styles and closes the element.
const char contentHead[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
    "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
    "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
    "xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\" "
    "xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
    "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
    "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" office:version=\"1.2\">\n"
    "<office:automatic-styles>\n";

void checkedWrite(QIODevice& device, const QByteArray& bytes, const QString& fileName)
{
    // A short write counts as a failure and throws with the device's message.
    if (device.write(bytes) != bytes.size())
        throw FileWriteError(fileName, device.errorString());
}

} // namespace

TfrxODSExport::TfrxODSExport() : TfrxSheetExport(QStringLiteral(".ods")) {}

QString TfrxODSExport::GetDescription() const
{
    return QStringLiteral("Таблица OpenDocument");
}

void TfrxODSExport::WriteBook(SheetBook& book, const QString& fileName)
{
    // The target is obtained first and handed on only at the end, to writeThroughTemporaryFile.
    std::unique_ptr<AtomicFile> target = CreateTargetFile(fileName);
    // The styles of rows come to light only as the rows are written, and they
    // stand before the table: the table goes into a file of its own first.
    const std::unique_ptr<QTemporaryFile> body = createScratchFile(fileName);
    OdsWriter writer(*body);
    // play feeds the book to the writer's callbacks; flush then writes the row still pending and
    // the rest of the buffer.
    book.play(writer);
    writer.flush();

    const std::unique_ptr<QTemporaryFile> content = createScratchFile(fileName);
    QString styles;
    for (int index = 0; index < book.styles().count(); ++index)
        styles += cellStyle(index, book.styles().at(index));
    checkedWrite(*content, QByteArray(contentHead) + (styles + writer.layoutStyles()).toUtf8()
                               + "</office:automatic-styles>\n<office:body><office:spreadsheet>\n", fileName);
    if (!body->seek(0))
        throw FileWriteError(fileName, body->errorString());
    QByteArray chunk;
    // The body is copied in chunks of 1 MiB. An empty read means either the end or an error, so
    // the device's error state is checked after the loop.
    while (!(chunk = body->read(1 << 20)).isEmpty())
        checkedWrite(*content, chunk, fileName);
    if (body->error() != QFileDevice::NoError)
        throw FileWriteError(fileName, body->errorString());
    checkedWrite(*content, "</office:spreadsheet></office:body>\n</office:document-content>\n", fileName);
    // The content file is flushed so that the archive, which reads it by name, sees all of it.
    if (!content->flush())
        throw FileWriteError(fileName, content->errorString());

    // The manifest is built after the body, when the list of pictures is complete.
    const QByteArray manifest = odfManifest(mimeType, {}, writer.pictures());
    AddWrittenFile(writeThroughTemporaryFile(std::move(target), fileName, [&](const QString& temporaryName) {
        ZipArchive archive(temporaryName, fileName);
        // The mimetype entry is added first, as OpenDocument requires it to be the package's first
        // file.
        archive.addBytes("mimetype", mimeType, sizeof mimeType - 1, true);
        archive.addBytes("META-INF/manifest.xml", manifest.constData(), std::size_t(manifest.size()), false);
        archive.addFile("content.xml", content->fileName());
        // Each picture is stored under the name that content.xml refers to.
        for (const auto& [name, png] : writer.pictures())
            archive.addBytes(name.toUtf8().constData(), png.constData(), std::size_t(png.size()), true);
        archive.close();
    }));
}
