/*
 * Writes a sheet book as a dBase table in two passes over the book. FieldSurvey plays it first to
 * count the records and to choose each column's type, width and decimals, and settle() turns these
 * into final lengths. header() writes the table header and field descriptors from the survey.
 * RecordWriter then plays the book again and writes one fixed-width record per row that has a
 * non-empty cell. Both passes skip the same rows, so the header's record count matches the records
 * written, and the file ends with a 0x1A byte before the atomic commit.
 */
#include "reportpack/exports/dbfexport.h"

#include "platform/atomicfile.h"
#include "reportfile/ansicodepage.h"
#include "reportpack/script/delphiformat.h"

#include <QDate>
#include <QIODevice>

#include <cmath>

namespace {

constexpr int maximumTextBytes = 254;
constexpr int maximumNumberBytes = 19;

struct Field {
    char type = 'N';    // until a value says otherwise
    int length = 1;
    int decimals = 0;
    bool hasValue = false;
};

// The places after the point a number needs, at most 8.
int decimalsOf(double number)
{
    // Tries 0 to 7 places: 2.5 scaled by 10 is 25, which is whole, so it needs 1. The tolerance
    // grows with the scaled value, so rounding noise in large numbers does not add places. A
    // number still not whole at 7 places gets 8.
    for (int places = 0; places < 8; ++places) {
        const double scaled = number * std::pow(10.0, places);
        if (std::abs(scaled - std::round(scaled)) < 1e-9 * std::max(1.0, std::abs(scaled)))
            return places;
    }
    return 8;
}

// The places after the point that a number format shows ("#,##0.00" 2).
int decimalsShownBy(const QString& numberFormat)
{
    const qsizetype point = numberFormat.indexOf(QLatin1Char('.'));
    if (point < 0)
        return 0;
    int places = 0;
    // Counts the 0 and # characters right after the first point and stops at any other character:
    // "0.00%" gives 2.
    for (qsizetype i = point + 1; i < numberFormat.size() && (numberFormat.at(i) == u'0' || numberFormat.at(i) == u'#'); ++i)
        ++places;
    return std::min(places, 8);
}

bool isWholeDay(double serial)
{
    return std::floor(serial) == serial;
}

QByteArray numberText(double number, int decimals)
{
    return QByteArray::number(number, 'f', decimals);
}

// What each column holds, from a first look at every row.
class FieldSurvey final : public SheetWriter
{
public:
    std::vector<Field> fields;
    int records = 0;

    void beginSheet(const QString&, const std::vector<double>& columnWidths) override
    {
        if (fields.size() < columnWidths.size())
            fields.resize(columnWidths.size());
    }

    void writeRow(int, double, const std::vector<SheetCell>& cells) override
    {
        // Rows without any non-empty text are not records; RecordWriter::writeRow skips the same
        // rows, which keeps the header's count right.
        if (!std::any_of(cells.begin(), cells.end(), [](const SheetCell& cell) { return cell.value && !cell.value->text.isEmpty(); }))
            return;
        ++records;
        for (const SheetCell& cell : cells) {
            if (!cell.value || cell.value->text.isEmpty() || std::size_t(cell.column) >= fields.size())
                continue;
            Field& field = fields[std::size_t(cell.column)];
            const SheetValue& value = *cell.value;
            // A date-time with a time part counts as text, not as a date. Once a column has seen
            // two different types it stays character: a number followed by a date gives 'C'.
            const char type = value.kind == SheetValue::Kind::Number                              ? 'N'
                            : value.kind == SheetValue::Kind::DateTime && isWholeDay(value.number) ? 'D'
                                                                                                    : 'C';
            if (!field.hasValue)
                field.type = type;
            else if (field.type != type)
                field.type = 'C';
            field.hasValue = true;
            if (type == 'N')
                field.decimals = std::max({field.decimals, decimalsOf(value.number), decimalsShownBy(value.numberFormat)});
            // The width vectors are resized to fields on each cell, because beginSheet of a later
            // sheet may have grown fields.
            m_integerDigits.resize(fields.size());
            if (type == 'N')
                m_integerDigits[std::size_t(cell.column)] = std::max(m_integerDigits[std::size_t(cell.column)],
                                                                     int(numberText(value.number, 0).size()));
            // Text widths are kept for every type, so a column that ends up as character still
            // knows its widest text.
            m_textBytes.resize(fields.size());
            m_textBytes[std::size_t(cell.column)] = std::max(m_textBytes[std::size_t(cell.column)],
                                                             int(unicodeToAnsi(value.text).size()));
        }
    }

    void endSheet() override {}

    // Lengths once every row was seen.
    void settle()
    {
        m_integerDigits.resize(fields.size());
        m_textBytes.resize(fields.size());
        for (std::size_t i = 0; i < fields.size(); ++i) {
            Field& field = fields[i];
            if (field.type == 'N') {
                // Integer digits are the number printed with no decimals, a minus sign included:
                // -12345.5 with 1 decimal gives 6 + 2 = 8.
                field.length = m_integerDigits[i] + (field.decimals > 0 ? field.decimals + 1 : 0);
                if (field.length > maximumNumberBytes) {
                    // Too long for a numeric field: kept as text rather than cut.
                    field.type = 'C';
                    field.decimals = 0;
                }
            }
            if (field.type == 'D') {
                field.length = 8;
                field.decimals = 0;
            } else if (field.type == 'C') {
                // A character field is as wide as its widest ANSI text, at least 1 and at most 254
                // bytes.
                field.length = std::clamp(m_textBytes[i], 1, maximumTextBytes);
                field.decimals = 0;
            }
            field.length = std::max(field.length, 1);
        }
    }

private:
    std::vector<int> m_integerDigits;
    std::vector<int> m_textBytes;
};

class RecordWriter final : public SheetWriter
{
public:
    RecordWriter(const std::vector<Field>& fields, QIODevice& device) : m_fields(fields), m_device(device) {}

    void beginSheet(const QString&, const std::vector<double>&) override {}

    void writeRow(int, double, const std::vector<SheetCell>& cells) override
    {
        if (!std::any_of(cells.begin(), cells.end(), [](const SheetCell& cell) { return cell.value && !cell.value->text.isEmpty(); }))
            return;
        // Each record starts with the one-byte deletion flag, a blank for a live record, then each
        // field padded to its length. Every record is therefore the header's record length, and
        // cells must come in ascending column order.
        QByteArray record(" ");
        auto cell = cells.begin();
        for (std::size_t column = 0; column < m_fields.size(); ++column) {
            while (cell != cells.end() && std::size_t(cell->column) < column)
                ++cell;
            const SheetValue* value = cell != cells.end() && std::size_t(cell->column) == column ? cell->value : nullptr;
            record += fieldBytes(m_fields[column], value);
        }
        m_buffer += record;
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
    static QByteArray fieldBytes(const Field& field, const SheetValue* value)
    {
        QByteArray bytes;
        if (value && !value->text.isEmpty()) {
            switch (field.type) {
            case 'N':
                // Numbers are printed with the column's decimals and right-aligned within the
                // field length.
                bytes = numberText(value->number, field.decimals).rightJustified(field.length, ' ');
                break;
            case 'D':
                bytes = fromDelphiDateTime(value->number).date().toString(QStringLiteral("yyyyMMdd")).toLatin1();
                break;
            default:
                bytes = unicodeToAnsi(value->text);
                // Line breaks become blanks so the field stays a single line of text.
                bytes.replace('\r', ' ').replace('\n', ' ');
                break;
            }
        }
        // An empty or missing cell gives all blanks; the true argument truncates longer bytes to
        // the field length.
        return bytes.leftJustified(field.length, ' ', true);
    }

    const std::vector<Field>& m_fields;
    QIODevice& m_device;
    QByteArray m_buffer;
};

void putLittleEndian(QByteArray& bytes, int offset, quint32 value, int size)
{
    // Stores the low size bytes of value, least significant first.
    for (int i = 0; i < size; ++i)
        bytes[offset + i] = char((value >> (8 * i)) & 0xFF);
}

// The language driver byte of the ANSI code page in force.
char languageDriver()
{
    const QByteArray codePage = ansiCodePageName().toLower();
    if (codePage == "windows-1251")
        return char(0xC9);
    if (codePage == "windows-1252")
        return char(0x03);
    if (codePage == "windows-1250")
        return char(0xC8);
    // Any other code page leaves the header's language driver byte at 0.
    return 0;
}

QByteArray header(const std::vector<Field>& fields, int records, const QDate& today)
{
    // The record length starts at 1 for the deletion flag byte.
    int recordLength = 1;
    for (const Field& field : fields)
        recordLength += field.length;
    QByteArray bytes(32, '\0');
    bytes[0] = 0x03;
    // The last update date is stored as years since 1900, month and day.
    bytes[1] = char(today.year() - 1900);
    bytes[2] = char(today.month());
    bytes[3] = char(today.day());
    putLittleEndian(bytes, 4, quint32(records), 4);
    // The header length covers the 32-byte header, one 32-byte descriptor per field and the
    // closing 0x0D byte: 3 fields give 32 + 96 + 1 = 129.
    putLittleEndian(bytes, 8, quint32(32 + 32 * fields.size() + 1), 2);
    putLittleEndian(bytes, 10, quint32(recordLength), 2);
    bytes[29] = languageDriver();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        QByteArray descriptor(32, '\0');
        // Names are FIELD1, FIELD2 and so on; the descriptor's zero fill ends and pads them.
        const QByteArray name = "FIELD" + QByteArray::number(qulonglong(i + 1));
        descriptor.replace(0, name.size(), name);
        descriptor[11] = fields[i].type;
        descriptor[16] = char(fields[i].length);
        descriptor[17] = char(fields[i].decimals);
        bytes += descriptor;
    }
    bytes += '\x0D';
    return bytes;
}

} // namespace

TfrxDBFExport::TfrxDBFExport() : TfrxSheetExport(QStringLiteral(".dbf"))
{
    // A table has neither page breaks nor empty records.
    ExportPageBreaks = false;
    DeleteEmptyRows = true;
}

QString TfrxDBFExport::GetDescription() const
{
    return QStringLiteral("Файл DBF");
}

void TfrxDBFExport::WriteBook(SheetBook& book, const QString& fileName)
{
    std::unique_ptr<AtomicFile> file = CreateTargetFile(fileName);
    FieldSurvey survey;
    book.play(survey);
    survey.settle();
    // A table needs at least one field, so a book without columns gets a single one-byte character
    // field.
    if (survey.fields.empty())
        survey.fields.push_back({'C', 1, 0, false});
    // A valid CreationTime dates the header in place of the current date.
    const QDate today = (CreationTime.isValid() ? CreationTime : QDateTime::currentDateTime()).date();
    file->device().write(header(survey.fields, survey.records, today));
    RecordWriter records(survey.fields, file->device());
    book.play(records);
    records.flush();
    file->device().write("\x1A", 1);
    AddWrittenFile(file->commit());
}
