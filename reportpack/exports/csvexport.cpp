/*
 * Writes the rows of a sheet book as CSV lines through a CsvWriter that the book plays. Each row
 * becomes one line with as many fields as the sheet has columns. Lines are encoded as UTF-8 after
 * a byte order mark, or in the ANSI code page. They collect in a buffer that goes to the device
 * whenever it reaches 64 KiB. WriteBook creates the target, plays the book, flushes the rest and
 * commits.
 */
#include "reportpack/exports/csvexport.h"

#include "reportfile/ansicodepage.h"

#include <QIODevice>

namespace {

class CsvWriter final : public SheetWriter
{
public:
    CsvWriter(const TfrxCSVExport& filter, QIODevice& device) : m_filter(filter), m_device(device)
    {
        if (m_filter.UTF8)
            m_buffer = QByteArray("\xEF\xBB\xBF");
    }

    void beginSheet(const QString&, const std::vector<double>& columnWidths) override
    {
        m_columns = int(columnWidths.size());
    }

    // Cells are walked once alongside the columns, so they must come in ascending column order. A
    // column with no cell, or a cell without a value, gives an empty field. With three columns and
    // a single cell in column 1 holding "a;b", the line is ;"a;b"; followed by CR LF.
    void writeRow(int, double, const std::vector<SheetCell>& cells) override
    {
        QString line;
        auto cell = cells.begin();
        for (int column = 0; column < m_columns; ++column) {
            if (column > 0)
                line += m_filter.Separator;
            while (cell != cells.end() && cell->column < column)
                ++cell;
            const QString text = cell != cells.end() && cell->column == column && cell->value ? cell->value->text : QString();
            line += field(text);
        }
        line += QLatin1String("\r\n");
        m_buffer += m_filter.UTF8 ? line.toUtf8() : unicodeToAnsi(line);
        if (m_buffer.size() >= 1 << 16)
            flush();
    }

    void endSheet() override {}

    void flush()
    {
        // The atomic file checks every write when it is committed.
        m_device.write(m_buffer);
        m_buffer.clear();
    }

private:
    QString field(const QString& text) const
    {
        // An empty Separator is never searched for, so an empty-separator export only quotes for
        // the other reasons.
        const bool quote = m_filter.ForcedQuotes || (!m_filter.Separator.isEmpty() && text.contains(m_filter.Separator))
                        || text.contains(QLatin1Char('"')) || text.contains(QLatin1Char('\n'))
                        || text.contains(QLatin1Char('\r')) || text.startsWith(QLatin1Char(' '))
                        || text.endsWith(QLatin1Char(' '));
        if (!quote)
            return text;
        QString quoted = text;
        quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
        return QLatin1Char('"') + quoted + QLatin1Char('"');
    }

    const TfrxCSVExport& m_filter;
    QIODevice& m_device;
    QByteArray m_buffer;
    int m_columns = 0;
};

} // namespace

TfrxCSVExport::TfrxCSVExport() : TfrxSheetExport(QStringLiteral(".csv"))
{
    // A CSV file has no page breaks, and lines without a field are only
    // noise to the programs that read it.
    ExportPageBreaks = false;
    DeleteEmptyRows = true;
}

QString TfrxCSVExport::GetDescription() const
{
    return QStringLiteral("Файл CSV");
}

void TfrxCSVExport::WriteBook(SheetBook& book, const QString& fileName)
{
    std::unique_ptr<AtomicFile> file = CreateTargetFile(fileName);
    CsvWriter writer(*this, file->device());
    book.play(writer);
    // The flush after play is needed because the rows since the last 64 KiB block are still only
    // in the buffer.
    writer.flush();
    AddWrittenFile(file->commit());
}
