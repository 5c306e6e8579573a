/*
 * Writes a SheetBook as one SpreadsheetML document, the XML workbook format of Excel. WriteBook()
 * drives a SpreadsheetMlWriter over the target file's device in a fixed order. begin() writes the
 * header and every style, then the book plays its sheets through beginSheet, writeRow,
 * addPageBreak and endSheet. finish() closes the workbook and flushes, and only then is the file
 * committed. All text passes through put(), which gathers UTF-8 in a buffer and writes it out in
 * blocks.
 */
#include "reportpack/exports/xmlexport.h"

#include "reportpack/exports/sheetxmltext.h"
#include "reportpack/script/delphiformat.h"

#include <QIODevice>

namespace {

// Widths and heights of SpreadsheetML are points; report units are pixels
// at 96 per inch.
QString points(double reportUnits)
{
    // There are 0.75 points per report unit, so 40 units give "30.00".
    return QString::number(reportUnits * 0.75, 'f', 2);
}

// Returns the line name and sets weight, which stays 1 unless the style says otherwise. An empty
// name means the border is left out.
QString borderLine(SheetBorderStyle style, QString* weight)
{
    *weight = QStringLiteral("1");
    switch (style) {
    case SheetBorderStyle::None:
        return QString();
    case SheetBorderStyle::Thin:
        return QStringLiteral("Continuous");
    case SheetBorderStyle::Medium:
        *weight = QStringLiteral("2");
        return QStringLiteral("Continuous");
    case SheetBorderStyle::Thick:
        *weight = QStringLiteral("3");
        return QStringLiteral("Continuous");
    case SheetBorderStyle::Dashed:
        return QStringLiteral("Dash");
    case SheetBorderStyle::Dotted:
        return QStringLiteral("Dot");
    case SheetBorderStyle::DashDot:
        return QStringLiteral("DashDot");
    case SheetBorderStyle::DashDotDot:
        return QStringLiteral("DashDotDot");
    case SheetBorderStyle::Double:
        *weight = QStringLiteral("3");
        return QStringLiteral("Double");
    }
    return QString();
}

// The style's ID is "s" plus its index, the same form writeRow puts in ss:StyleID. The name arrays
// are indexed by the enums' values, so their order must follow the enums. positions must follow
// the order of the borders array.
QString styleElement(int index, const SheetStyle& style)
{
    static const char* const horizontal[] = {"General", "Left", "Center", "Right", "Justify"};
    static const char* const vertical[] = {"Top", "Center", "Bottom"};
    static const char* const positions[] = {"Left", "Top", "Right", "Bottom"};
    QString xml = QStringLiteral("<Style ss:ID=\"s%1\"><Alignment ss:Horizontal=\"%2\" ss:Vertical=\"%3\"")
                      .arg(index)
                      .arg(QLatin1String(horizontal[int(style.hAlign)]), QLatin1String(vertical[int(style.vAlign)]));
    if (style.wrap)
        xml += QLatin1String(" ss:WrapText=\"1\"");
    // Any rotation other than 0 and 90 is written as -90.
    if (style.rotation != 0)
        xml += QStringLiteral(" ss:Rotate=\"%1\"").arg(style.rotation == 90 ? 90 : -90);
    xml += QLatin1String("/><Borders>");
    for (int side = 0; side < 4; ++side) {
        const SheetBorder& border = style.borders[std::size_t(side)];
        QString weight;
        const QString line = borderLine(border.style, &weight);
        if (line.isEmpty())
            continue;
        xml += QStringLiteral("<Border ss:Position=\"%1\" ss:LineStyle=\"%2\" ss:Weight=\"%3\" ss:Color=\"%4\"/>")
                   .arg(QLatin1String(positions[side]), line, weight, sheetHtmlColor(border.color));
    }
    xml += QStringLiteral("</Borders><Font ss:FontName=\"%1\" ss:Size=\"%2\" ss:Color=\"%3\"")
               .arg(sheetXmlText(style.fontName)).arg(style.fontSize).arg(sheetHtmlColor(style.fontColor));
    if (style.bold)
        xml += QLatin1String(" ss:Bold=\"1\"");
    if (style.italic)
        xml += QLatin1String(" ss:Italic=\"1\"");
    if (style.underline)
        xml += QLatin1String(" ss:Underline=\"Single\"");
    if (style.strikeOut)
        xml += QLatin1String(" ss:StrikeThrough=\"1\"");
    xml += QLatin1String("/>");
    if (style.filled)
        xml += QStringLiteral("<Interior ss:Color=\"%1\" ss:Pattern=\"Solid\"/>").arg(sheetHtmlColor(style.fillColor));
    // The font name and the number format go through sheetXmlText, as every report text placed in
    // the XML does.
    if (!style.numberFormat.isEmpty())
        xml += QStringLiteral("<NumberFormat ss:Format=\"%1\"/>").arg(sheetXmlText(style.numberFormat));
    return xml + QLatin1String("</Style>\n");
}

class SpreadsheetMlWriter final : public SheetWriter
{
public:
    explicit SpreadsheetMlWriter(QIODevice& device) : m_device(device) {}

    // Must be called once, before the first sheet, so that all styles come before any worksheet.
    void begin(const SheetStyles& styles)
    {
        put(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?mso-application progid=\"Excel.Sheet\"?>\n"
                           "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
                           "xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
                           "xmlns:x=\"urn:schemas-microsoft-com:office:excel\" "
                           "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\" "
                           "xmlns:html=\"http://www.w3.org/TR/REC-html40\">\n<Styles>\n"));
        // Every style of the book is written in index order, whether any cell uses it or not.
        for (int index = 0; index < styles.count(); ++index)
            put(styleElement(index, styles.at(index)));
        put(QStringLiteral("</Styles>\n"));
    }

    void beginSheet(const QString& name, const std::vector<double>& columnWidths) override
    {
        put(QStringLiteral("<Worksheet ss:Name=\"%1\">\n<Table>\n").arg(sheetXmlText(name)));
        // One Column element per width, in order; AutoFitWidth="0" keeps the width as given.
        for (const double width : columnWidths)
            put(QStringLiteral("<Column ss:AutoFitWidth=\"0\" ss:Width=\"%1\"/>\n").arg(points(width)));
        m_pageBreaks.clear();
    }

    void writeRow(int row, double height, const std::vector<SheetCell>& cells) override
    {
        // The index counts from 1, so row 0 is ss:Index="1". Rows that never come are left out,
        // and the index keeps the later rows in place.
        QString xml = QStringLiteral("<Row ss:Index=\"%1\" ss:AutoFitHeight=\"0\" ss:Height=\"%2\">").arg(row + 1).arg(points(height));
        for (const SheetCell& cell : cells) {
            // Cells inside a merge are not written: the merge covers them.
            if (cell.covered)
                continue;
            xml += QStringLiteral("<Cell ss:Index=\"%1\" ss:StyleID=\"s%2\"").arg(cell.column + 1).arg(cell.style);
            // The span counts only the extra cells, so a columnSpan of 3 gives MergeAcross="2".
            if (cell.columnSpan > 1)
                xml += QStringLiteral(" ss:MergeAcross=\"%1\"").arg(cell.columnSpan - 1);
            if (cell.rowSpan > 1)
                xml += QStringLiteral(" ss:MergeDown=\"%1\"").arg(cell.rowSpan - 1);
            // Only web links are kept: empty URLs, "@" page links and "#" preview links are left
            // out.
            if (cell.url && !cell.url->isEmpty() && !cell.url->startsWith(QLatin1Char('@')) && !cell.url->startsWith(QLatin1Char('#')))
                xml += QStringLiteral(" ss:HRef=\"%1\"").arg(sheetXmlText(*cell.url));
            xml += QLatin1Char('>');
            // A cell without a value stays empty but keeps its style.
            if (cell.value)
                xml += data(*cell.value);
            xml += QLatin1String("</Cell>");
        }
        put(xml + QLatin1String("</Row>\n"));
    }

    // Breaks are held until endSheet, because WorksheetOptions come after the Table.
    void addPageBreak(int row) override { m_pageBreaks.push_back(row); }

    void endSheet() override
    {
        put(QStringLiteral("</Table>\n<WorksheetOptions xmlns=\"urn:schemas-microsoft-com:office:excel\">"));
        if (!m_pageBreaks.empty()) {
            // A page that starts at row 10 gives <Row>9</Row>.
            put(QStringLiteral("<PageBreaks><RowBreaks>"));
            // A row break names the last row of a page, counted from 0.
            for (const int row : m_pageBreaks)
                put(QStringLiteral("<RowBreak><Row>%1</Row></RowBreak>").arg(row - 1));
            put(QStringLiteral("</RowBreaks></PageBreaks>"));
        }
        put(QStringLiteral("</WorksheetOptions>\n</Worksheet>\n"));
    }

    void finish()
    {
        // Without finish() the buffered tail never reaches the device.
        put(QStringLiteral("</Workbook>\n"));
        flush();
    }

private:
    static QString data(const SheetValue& value)
    {
        // Numbers use 17 significant digits, enough to read back the same double. Date-times go
        // through fromDelphiDateTime into the ISO form with milliseconds.
        switch (value.kind) {
        case SheetValue::Kind::Number:
            return QStringLiteral("<Data ss:Type=\"Number\">%1</Data>").arg(QString::number(value.number, 'g', 17));
        case SheetValue::Kind::DateTime:
            return QStringLiteral("<Data ss:Type=\"DateTime\">%1</Data>")
                .arg(fromDelphiDateTime(value.number).toString(QStringLiteral("yyyy-MM-ddThh:mm:ss.zzz")));
        case SheetValue::Kind::Text:
            break;
        }
        // Empty text gives no Data element.
        if (value.text.isEmpty())
            return QString();
        QString text = sheetXmlText(value.text);
        // Each CRLF or lone LF becomes one &#10; reference, so the line break survives in the XML;
        // any stray CR is dropped.
        text.replace(QLatin1String("\r\n"), QLatin1String("&#10;"));
        text.replace(QLatin1Char('\n'), QLatin1String("&#10;"));
        text.remove(QLatin1Char('\r'));
        return QStringLiteral("<Data ss:Type=\"String\">%1</Data>").arg(text);
    }

    void put(const QString& text)
    {
        // Text gathers in the buffer until it reaches 65,536 bytes (1 << 16), then goes out in one
        // write.
        m_buffer += text.toUtf8();
        if (m_buffer.size() >= 1 << 16)
            flush();
    }

    void flush()
    {
        // The atomic file checks every write when it is committed.
        m_device.write(m_buffer);
        m_buffer.clear();
    }

    QIODevice& m_device;
    QByteArray m_buffer;
    std::vector<int> m_pageBreaks;
};

} // namespace

TfrxXMLExport::TfrxXMLExport() : TfrxSheetExport(QStringLiteral(".xls")) {}

QString TfrxXMLExport::GetDescription() const
{
    return QStringLiteral("Таблица Excel (XML)");
}

void TfrxXMLExport::WriteBook(SheetBook& book, const QString& fileName)
{
    // begin, play, finish and commit must run in this order. An exception before commit leaves the
    // file uncommitted and unreported.
    std::unique_ptr<AtomicFile> file = CreateTargetFile(fileName);
    SpreadsheetMlWriter writer(file->device());
    writer.begin(book.styles());
    book.play(writer);
    writer.finish();
    AddWrittenFile(file->commit());
}
