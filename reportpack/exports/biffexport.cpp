/*
 * Writes a report book as a BIFF8 workbook in two passes over the same SheetBook. BiffSurvey plays
 * the book first to learn each sheet's name, column widths, row count and page breaks, and to fill
 * the shared string table. WriteBook then writes the globals (BOF, FILEPASS when a password is
 * set, styles, one BOUNDSHEET per sheet, SST), and BiffSheetWriter plays the book again to write
 * each sheet's records. The BOUNDSHEET offsets are patched as each sheet starts, and text cells
 * take their SST index from the survey in the order the cells come, so both passes must see the
 * same cells. The finished stream is encrypted when there is a password, then packed with two
 * property streams into a compound file.
 */
#include "reportpack/exports/biffexport.h"

#include "platform/atomicfile.h"
#include "reportfile/report.h"
#include "reportpack/exports/biffencryption.h"
#include "reportpack/exports/biffrecords.h"
#include "reportpack/exports/biffsharedstrings.h"
#include "reportpack/exports/biffstyles.h"
#include "reportpack/exports/compoundfile.h"
#include "reportpack/exports/temporarytarget.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cmath>

namespace {

// What a sheet needs before its rows: the globals list it, and its page
// breaks stand before its cells.
struct SheetSurvey {
    QString name;
    // Column widths as the book gives them, turned into COLINFO widths by columnWidthUnits.
    std::vector<double> widths;
    std::vector<int> pageBreaks;
    // One past the last row index seen, so a sheet whose final row is 41 reports 42;
    // BiffSheetWriter writes it into DIMENSIONS.
    int rows = 0;
};

// The first look at the book: sheets and shared strings.
class BiffSurvey final : public SheetWriter
{
public:
    explicit BiffSurvey(BiffSharedStrings& strings) : m_strings(strings) {}

    // One entry per beginSheet, in book order; BiffSheetWriter reads them by its own sheet
    // counter.
    std::vector<SheetSurvey> sheets;
    // Counts every text cell, duplicates included, for the SST's total of references; the table's
    // count() gives the distinct texts.
    quint32 stringCells = 0;
    // The shared string of each text cell in the order the cells come, so
    // that the second pass looks up no text again.
    std::vector<int> stringIndices;

    void beginSheet(const QString& name, const std::vector<double>& columnWidths) override
    {
        sheets.push_back({name, columnWidths, {}, 0});
    }
    void writeRow(int row, double, const std::vector<SheetCell>& cells) override
    {
        // The last row written sets the count.
        sheets.back().rows = row + 1;
        for (const SheetCell& cell : cells) {
            // Empty texts get no string and BiffSheetWriter writes them as BLANK, so this test and
            // the one there must stay alike or the index list goes out of step.
            if (cell.value && cell.value->kind == SheetValue::Kind::Text && !cell.value->text.isEmpty()) {
                stringIndices.push_back(m_strings.add(cell.value->text));
                ++stringCells;
            }
        }
    }
    void addPageBreak(int row) override
    {
        // A sheet holds at most 1,026 manual breaks.
        if (sheets.back().pageBreaks.size() < 1026)
            sheets.back().pageBreaks.push_back(row);
    }
    void endSheet() override {}

private:
    BiffSharedStrings& m_strings;
};

// Example: 70 pixels give 70 × 256 / 7 = 2,560 units; the result is clamped to the 16-bit field.
int columnWidthUnits(double pixels)
{
    // 1/256 of the width of a digit of the default font (7 pixels).
    return std::clamp(int(std::lround(pixels * 256.0 / 7.0)), 0, 65535);
}

// Row height for ROW records: 20 report units give 300, and the result is held between 1 and
// 8,191.
int twips(double reportUnits)
{
    return std::clamp(int(std::lround(reportUnits * 15.0)), 1, 8191);
}

QByteArray hyperlink(int row, int column, int lastRow, int lastColumn, const QString& url)
{
    static const unsigned char standardLink[16] = {0xD0, 0xC9, 0xEA, 0x79, 0xF9, 0xBA, 0xCE, 0x11,
                                                   0x8C, 0x82, 0x00, 0xAA, 0x00, 0x4B, 0xA9, 0x0B};
    static const unsigned char urlMoniker[16] = {0xE0, 0xC9, 0xEA, 0x79, 0xF9, 0xBA, 0xCE, 0x11,
                                                 0x8C, 0x82, 0x00, 0xAA, 0x00, 0x4B, 0xA9, 0x0B};
    BiffPayload link;
    link.add16(row).add16(lastRow).add16(column).add16(lastColumn);
    link.addBytes(QByteArray(reinterpret_cast<const char*>(standardLink), 16));
    link.add32(2).add32(0x03); // a moniker, absolute
    link.addBytes(QByteArray(reinterpret_cast<const char*>(urlMoniker), 16));
    link.add32(quint32((url.size() + 1) * 2));
    for (const QChar c : url)
        link.add16(c.unicode());
    link.add16(0);
    return link.bytes();
}

// Second pass over the book: writes each sheet's substream in the order the survey saw the sheets,
// taking from the survey what must stand before the cells and collecting merges and links to write
// after them.
class BiffSheetWriter final : public SheetWriter
{
public:
    BiffSheetWriter(BiffStream& stream, const BiffSurvey& survey, const BiffStyles& styles,
                    const std::vector<qint64>& sheetOffsets, bool gridLines)
        : m_stream(stream), m_survey(survey), m_styles(styles), m_sheets(survey.sheets), m_sheetOffsets(sheetOffsets),
          m_gridLines(gridLines)
    {
    }

    void beginSheet(const QString&, const std::vector<double>& columnWidths) override
    {
        // m_sheet counts finished sheets, so the n-th beginSheet reads the n-th survey entry and
        // the n-th offset.
        const SheetSurvey& sheet = m_sheets[std::size_t(m_sheet)];
        // Fills the BOUNDSHEET field written as 0 in the globals with the position where this
        // sheet's BOF starts.
        m_stream.patch32(m_sheetOffsets[std::size_t(m_sheet)], quint32(m_stream.position()));
        // Differs from the globals BOF only in its second field.
        m_stream.record(biff::BOF, BiffPayload().add16(0x0600).add16(0x0010).add16(0x0DBB).add16(0x07CC).add32(0).add32(6));
        if (!sheet.pageBreaks.empty()) {
            BiffPayload breaks;
            // Body: the count, then for each break its row, first column 0 and last column 255.
            breaks.add16(int(sheet.pageBreaks.size()));
            for (const int row : sheet.pageBreaks)
                breaks.add16(row).add16(0).add16(255);
            m_stream.record(biff::HORIZONTALPAGEBREAKS, breaks);
        }
        // One COLINFO per column, each covering only that column, with the default XF.
        for (std::size_t column = 0; column < columnWidths.size(); ++column) {
            m_stream.record(biff::COLINFO, BiffPayload().add16(int(column)).add16(int(column))
                                               .add16(columnWidthUnits(columnWidths[column]))
                                               .add16(BiffStyles::defaultXf).add16(0).add16(0));
        }
        // First row 0, then the surveyed row count, first column 0, then the number of columns.
        m_stream.record(biff::DIMENSIONS, BiffPayload().add32(0).add32(quint32(sheet.rows)).add16(0)
                                              .add16(int(columnWidths.size())).add16(0));
        // Merges and links are gathered per sheet and written by endSheet.
        m_merges.clear();
        m_links.clear();
    }

    void writeRow(int row, double height, const std::vector<SheetCell>& cells) override
    {
        // One past the last cell's column, or 0 for a row without cells; a row whose last cell is
        // in column 4 gives 5.
        const int lastColumn = cells.empty() ? 0 : cells.back().column + 1;
        // m_body is reused for every record; record() appends its bytes to the stream buffer
        // before the next clear().
        m_stream.record(biff::ROW, m_body.clear().add16(row).add16(0).add16(lastColumn).add16(twips(height))
                                       .add16(0).add16(0).add16(0x0140).add16(BiffStyles::defaultXf));
        for (const SheetCell& cell : cells) {
            const int xf = m_styles.xfIndex(cell.style);
            const SheetValue* value = cell.value;
            m_body.clear().add16(row).add16(cell.column).add16(xf);
            // A missing value or an empty text becomes BLANK, which keeps the cell's format; these
            // are the cells the survey skipped.
            if (!value || (value->kind == SheetValue::Kind::Text && value->text.isEmpty())) {
                m_stream.record(biff::BLANK, m_body);
            } else if (value->kind == SheetValue::Kind::Text) {
                // Takes the next stored index; the cursor runs on across all sheets and is never
                // reset.
                m_stream.record(biff::LABELSST, m_body.add32(quint32(m_survey.stringIndices[m_nextString++])));
            } else {
                // Any kind other than text is written as a NUMBER from value->number.
                m_stream.record(biff::NUMBER, m_body.addDouble(value->number));
            }
            // Spans give inclusive bounds: a cell at row 3, column 2 spanning 2 rows and 3 columns
            // merges rows 3 to 4 and columns 2 to 4.
            if (cell.rowSpan > 1 || cell.columnSpan > 1)
                m_merges.push_back({row, row + cell.rowSpan - 1, cell.column, cell.column + cell.columnSpan - 1});
            // A link needs a value and a URL that does not start with '@' or '#'; it covers the
            // same range the cell spans.
            if (value && cell.url && !cell.url->isEmpty() && !cell.url->startsWith(QLatin1Char('@'))
                && !cell.url->startsWith(QLatin1Char('#')))
                m_links.push_back(hyperlink(row, cell.column, row + cell.rowSpan - 1, cell.column + cell.columnSpan - 1, *cell.url));
        }
    }

    // Closes the sheet substream with WINDOW2, merges, links and EOF, then moves the counter on to
    // the next survey entry and offset.
    void endSheet() override
    {
        // Grid lines, row and column headings, zeros shown; the first sheet selected.
        const int flags = 0x04 | 0x10 | 0x20 | 0x80 | (m_gridLines ? 0x02 : 0) | (m_sheet == 0 ? 0x0600 : 0);
        m_stream.record(biff::WINDOW2, BiffPayload().add16(flags).add16(0).add16(0).add16(64).add16(0)
                                           .add16(0).add16(0).add32(0));
        // A record holds at most 1,026 ranges.
        for (std::size_t first = 0; first < m_merges.size(); first += 1026) {
            // 1,026 ranges take 2 + 1,026 × 8 = 8,210 bytes, under the 8,224-byte body limit;
            // 2,100 merges become records of 1,026, 1,026 and 48.
            const std::size_t last = std::min(m_merges.size(), first + 1026);
            BiffPayload merges;
            merges.add16(int(last - first));
            for (std::size_t i = first; i < last; ++i)
                merges.add16(m_merges[i].firstRow).add16(m_merges[i].lastRow).add16(m_merges[i].firstColumn).add16(m_merges[i].lastColumn);
            m_stream.record(biff::MERGEDCELLS, merges);
        }
        for (const QByteArray& link : m_links)
            m_stream.record(biff::HLINK, link);
        // An empty body still gives a record header.
        m_stream.record(biff::EOF_, QByteArray());
        ++m_sheet;
    }

private:
    struct Merge {
        int firstRow;
        int lastRow;
        int firstColumn;
        int lastColumn;
    };

    BiffStream& m_stream;
    const BiffSurvey& m_survey;
    const BiffStyles& m_styles;
    BiffPayload m_body; // of the record being made
    // Position in survey.stringIndices, one step per text cell.
    std::size_t m_nextString = 0;
    const std::vector<SheetSurvey>& m_sheets;
    const std::vector<qint64>& m_sheetOffsets;
    bool m_gridLines;
    // Index of the sheet being written; it also picks the sheet's offset and whether the sheet is
    // selected.
    int m_sheet = 0;
    std::vector<Merge> m_merges;
    std::vector<QByteArray> m_links;
};

} // namespace

// PagesPerSheet starts at -1, so a single-sheet layout keeps pages whole unless it is changed.
TfrxBIFFExport::TfrxBIFFExport() : TfrxSheetExport(QStringLiteral(".xls"))
{
    OpenAfterExport = true;
    PagesPerSheet = -1;
}

QString TfrxBIFFExport::GetDescription() const
{
    return QStringLiteral("Таблица Excel (BIFF)");
}

bool TfrxBIFFExport::Start()
{
    SuppressPageHeadersFooters = ExportDataMode == 0;
    // Run for another command (mail) without a name: the report's name in
    // the temporary folder, as that command takes the file from there.
    if (SlaveExport && FileName.isEmpty()) {
        // Without a report, or with one whose file name gives no base name, the name "report" is
        // used with DefaultExt.
        const QString reportName = Report ? QFileInfo(Report->FileName()).completeBaseName() : QString();
        FileName = QDir(QDir::tempPath()).filePath((reportName.isEmpty() ? QStringLiteral("report") : reportName) + DefaultExt);
        // A file of that name already there is kept and the new one numbered.
        ExistingTarget = ExistingFile::KeepAndNumber;
    }
    return TfrxSheetExport::Start();
}

// Examples: ChunkSize 0 without SingleSheet gives 65,536 rows and one page per sheet; ChunkSize
// 100,000 is capped at 65,536; ChunkSize 1,000 with PagesPerSheet -1 and no SingleSheet gives one
// page per sheet, as max(1, -1) is 1.
SheetLayout TfrxBIFFExport::Layout() const
{
    SheetLayout layout = TfrxSheetExport::Layout();
    const int rows = ChunkSize > 0 ? std::min(ChunkSize, MaximumRows()) : MaximumRows();
    layout.maximumRows = rows;
    layout.pageBreaks = PageBreaks;
    if (SingleSheet) {
        layout.pagesPerSheet = 0;
        // Pages are kept whole only when PagesPerSheet is -1.
        layout.keepPagesWhole = PagesPerSheet == -1;
    } else if (ChunkSize <= 0) {
        layout.pagesPerSheet = 1;
    } else {
        layout.pagesPerSheet = std::max(1, PagesPerSheet);
    }
    return layout;
}

// The survey pass runs first because the globals list every sheet and hold the whole SST, and both
// come before any sheet record.
void TfrxBIFFExport::WriteBook(SheetBook& book, const QString& fileName)
{
    std::unique_ptr<AtomicFile> target = CreateTargetFile(fileName);
    BiffSharedStrings strings;
    BiffSurvey survey(strings);
    book.play(survey);
    const BiffStyles styles(book.styles());

    // The workbook stream is built in a scratch file, as its size is needed for the compound file
    // and encryption rewrites it in place.
    const std::unique_ptr<QTemporaryFile> workbook = createScratchFile(fileName);
    BiffStream stream(*workbook);
    // FILEPASS must follow this BOF directly, before any other record.
    stream.record(biff::BOF, BiffPayload().add16(0x0600).add16(0x0005).add16(0x0DBB).add16(0x07CC).add32(0).add32(6));
    std::unique_ptr<BiffEncryption> encryption;
    // Only the first 255 characters of the password are used.
    if (!Password.isEmpty()) {
        encryption = std::make_unique<BiffEncryption>(Password.left(255));
        stream.record(biff::FILEPASS, encryption->filePassBody());
    }
    stream.record(biff::CODEPAGE, BiffPayload().add16(1200));
    stream.record(biff::WINDOW1, BiffPayload().add16(0).add16(0).add16(0x4000).add16(0x2000).add16(0x0038)
                                     .add16(0).add16(0).add16(1).add16(600));
    stream.record(biff::DATEMODE, BiffPayload().add16(0));
    styles.write(stream);
    std::vector<qint64> sheetOffsets;
    for (const SheetSurvey& sheet : survey.sheets) {
        // +4 skips the record header, so the offset points at the BOUNDSHEET's first body field,
        // the 32-bit sheet position that BiffSheetWriter patches later.
        sheetOffsets.push_back(stream.position() + 4);
        // Sheet names are cut to 31 characters.
        stream.record(biff::BOUNDSHEET, BiffPayload().add32(0).add8(0).add8(0).addShortString(sheet.name.left(31)));
    }
    // stringCells gives the references, the table its distinct strings.
    strings.write(stream, survey.stringCells);
    stream.record(biff::EOF_, QByteArray());

    BiffSheetWriter sheets(stream, survey, styles, sheetOffsets, GridLines);
    book.play(sheets);
    // Every byte must be on the device before encryptStream reads it back.
    stream.flush();
    // Both failures throw FileWriteError with the scratch file's error text, so commit() is never
    // reached.
    if (encryption && !encryption->encryptStream(*workbook))
        throw FileWriteError(fileName, workbook->errorString());
    if (!workbook->flush())
        throw FileWriteError(fileName, workbook->errorString());

    // The property streams are built in memory and read through QBuffer, opened first so that
    // writeCompoundFile can read them.
    QByteArray summary = summaryInformation(Properties);
    QByteArray documentSummary = documentSummaryInformation(Properties);
    QBuffer summaryBuffer(&summary);
    QBuffer documentSummaryBuffer(&documentSummary);
    summaryBuffer.open(QIODevice::ReadOnly);
    documentSummaryBuffer.open(QIODevice::ReadOnly);
    writeCompoundFile(target->device(),
                      {{QStringLiteral("Workbook"), workbook.get(), workbook->size()},
                       {QStringLiteral("\x05SummaryInformation"), &summaryBuffer, summary.size()},
                       {QStringLiteral("\x05" "DocumentSummaryInformation"), &documentSummaryBuffer, documentSummary.size()}},
                      fileName);
    // commit()'s result is passed to AddWrittenFile.
    AddWrittenFile(target->commit());
}
