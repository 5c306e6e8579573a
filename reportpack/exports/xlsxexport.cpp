/*
 * Writes a SheetBook into an .xlsx workbook with libxlsxwriter. WriteBook() opens a Workbook on a
 * temporary name in constant-memory mode. The book then plays its sheets into an XlsxWriter, the
 * workbook is closed, and the result goes to the target file. XlsxWriter turns each call into
 * library calls: column widths and row heights in pixels, cells with formats made once per style
 * index, merges timed to the library's row order, pictures scaled back to their object's size, and
 * page breaks gathered until the sheet ends.
 */
#include "reportpack/exports/xlsxexport.h"

#include "platform/atomicfile.h"
#include "reportpack/exports/temporarytarget.h"

#include <QFile>

#include <xlsxwriter.h>

#include <cmath>
#include <unordered_map>

namespace {

// Maps each border style to the library's constant; a value outside the enumeration falls through
// to no border.
uint8_t borderOf(SheetBorderStyle style)
{
    switch (style) {
    case SheetBorderStyle::None:
        return LXW_BORDER_NONE;
    case SheetBorderStyle::Thin:
        return LXW_BORDER_THIN;
    case SheetBorderStyle::Medium:
        return LXW_BORDER_MEDIUM;
    case SheetBorderStyle::Thick:
        return LXW_BORDER_THICK;
    case SheetBorderStyle::Dashed:
        return LXW_BORDER_DASHED;
    case SheetBorderStyle::Dotted:
        return LXW_BORDER_DOTTED;
    case SheetBorderStyle::DashDot:
        return LXW_BORDER_DASH_DOT;
    case SheetBorderStyle::DashDotDot:
        return LXW_BORDER_DASH_DOT_DOT;
    case SheetBorderStyle::Double:
        return LXW_BORDER_DOUBLE;
    }
    return LXW_BORDER_NONE;
}

// Report units are pixels at 96 per inch, which is what Excel counts in.
uint32_t pixels(double reportUnits)
{
    // Rounds to whole pixels but never below 1: 0.4 gives 1, 37.6 gives 38, and a negative size
    // gives 1.
    return uint32_t(std::max(1L, std::lround(reportUnits)));
}

// Takes one sheet at a time: beginSheet, then its rows in rising order with pictures and breaks,
// then endSheet. It keeps the current worksheet, one format per style index for the whole
// workbook, the sheet's breaks and the merges that wait for their last row.
class XlsxWriter final : public SheetWriter
{
public:
    XlsxWriter(lxw_workbook* workbook, const SheetStyles& styles) : m_workbook(workbook), m_styles(styles) {}

    void beginSheet(const QString& name, const std::vector<double>& columnWidths) override
    {
        // The library returns null for a sheet it refuses, such as one with a repeated name, and
        // that becomes FileWriteError.
        m_sheet = workbook_add_worksheet(m_workbook, name.toUtf8().constData());
        if (!m_sheet)
            throw FileWriteError(name, QStringLiteral("the sheet cannot be added"));
        for (std::size_t column = 0; column < columnWidths.size(); ++column)
            worksheet_set_column_pixels(m_sheet, lxw_col_t(column), lxw_col_t(column), pixels(columnWidths[column]), nullptr);
        // Breaks and pending merges belong to one sheet, so each new sheet starts without them.
        m_pageBreaks.clear();
        m_pendingMerges.clear();
    }

    void writeRow(int row, double height, const std::vector<SheetCell>& cells) override
    {
        worksheet_set_row_pixels(m_sheet, lxw_row_t(row), pixels(height), nullptr);
        // In constant-memory mode a row is final once a later row is
        // touched, and a merge writes blanks over its whole area. So a merge
        // within one row is made before its cells are written over it, and a
        // merge of several rows at its last row, when the rows above are
        // final and only the blanks of this row, the same as ours, get in.
        for (const SheetCell& cell : cells) {
            // A cell at column 2 that spans 3 columns in one row is merged now over columns 2 to 4
            // of this row.
            if (cell.rowSpan == 1 && cell.columnSpan > 1)
                merge(row, cell.column, row, cell.column + cell.columnSpan - 1, cell.style);
        }
        for (const SheetCell& cell : cells)
            write(row, cell);
        for (const SheetCell& cell : cells) {
            // A cell at row 5 with rowSpan 3 is filed under row 7. It is merged over rows 5 to 7,
            // with its full column span, when row 7 is written.
            if (cell.rowSpan > 1)
                m_pendingMerges.insert({row + cell.rowSpan - 1, {row, cell.column, cell.columnSpan, cell.style}});
        }
        // Merges due at this row are made after its cells are written, then dropped from the
        // waiting list.
        const auto [first, last] = m_pendingMerges.equal_range(row);
        for (auto pending = first; pending != last; ++pending) {
            const PendingMerge& merge = pending->second;
            this->merge(merge.row, merge.column, row, merge.column + merge.columnSpan - 1, merge.style);
        }
        m_pendingMerges.erase(first, last);
    }

    void addPicture(int row, int column, const QPointF& offset, const QSizeF& size, const QByteArray& png) override
    {
        lxw_image_options options = {};
        options.x_offset = int32_t(std::lround(offset.x()));
        options.y_offset = int32_t(std::lround(offset.y()));
        // The image has whole pixels and says 3,780 dots a metre (96.01 per
        // inch), which the library turns into its size: the scale brings it
        // back to the object's size.
        const double dpiCorrection = 3780 * 0.0254 / 96;
        // For a width of 10.4 the image has 11 pixels, so the scale is 10.4 / 11 ≈ 0.945, times a
        // correction of about 1.000125.
        options.x_scale = size.width() / std::ceil(size.width()) * dpiCorrection;
        options.y_scale = size.height() / std::ceil(size.height()) * dpiCorrection;
        // The library copies the image; a picture it cannot take is left out.
        worksheet_insert_image_buffer_opt(m_sheet, lxw_row_t(row), lxw_col_t(column),
                                          reinterpret_cast<const unsigned char*>(png.constData()), std::size_t(png.size()),
                                          &options);
    }

    void addPageBreak(int row) override
    {
        // Excel keeps at most 1023 manual breaks a sheet.
        if (m_pageBreaks.size() < 1023)
            m_pageBreaks.push_back(lxw_row_t(row));
    }

    void endSheet() override
    {
        if (!m_pageBreaks.empty()) {
            // The library reads the break list up to a 0 entry, so one is appended. A sheet
            // without breaks makes no call.
            m_pageBreaks.push_back(0);
            worksheet_set_h_pagebreaks(m_sheet, m_pageBreaks.data());
        }
    }

private:
    // A merge waiting for its last row: its first row, its first column, its width in columns and
    // its style index.
    struct PendingMerge {
        int row;
        int column;
        int columnSpan;
        int style;
    };

    void merge(int firstRow, int firstColumn, int lastRow, int lastColumn, int style)
    {
        // The merged area gets an empty string in the cell's format; the cell's content is written
        // on its own.
        worksheet_merge_range(m_sheet, lxw_row_t(firstRow), lxw_col_t(firstColumn), lxw_row_t(lastRow),
                              lxw_col_t(lastColumn), "", format(style));
    }

    void write(int row, const SheetCell& cell)
    {
        lxw_format* cellFormat = format(cell.style);
        const auto r = lxw_row_t(row);
        const auto c = lxw_col_t(cell.column);
        // A cell with no value is still written as a blank, so its borders and fill show.
        if (!cell.value) {
            worksheet_write_blank(m_sheet, r, c, cellFormat);
            return;
        }
        const SheetValue& value = *cell.value;
        // Only web links become hyperlinks. When the library rejects the URL, the cell falls
        // through to its plain value below.
        if (cell.url && isWebLink(*cell.url)) {
            // The library escapes the address itself, so it gets it as it is.
            const QByteArray text = cellText(value.text);
            if (worksheet_write_url_opt(m_sheet, r, c, cell.url->toUtf8().constData(), cellFormat,
                                        text.constData(), nullptr) == LXW_NO_ERROR)
                return;
        }
        // Numbers and date-times are written as numbers, which the style's number format shows.
        // Empty text becomes a blank that keeps its format.
        if (value.kind != SheetValue::Kind::Text)
            worksheet_write_number(m_sheet, r, c, value.number, cellFormat);
        else if (value.text.isEmpty())
            worksheet_write_blank(m_sheet, r, c, cellFormat);
        else
            worksheet_write_string(m_sheet, r, c, cellText(value.text).constData(), cellFormat);
    }

    // A cell holds at most 32,767 characters; the library refuses longer
    // texts outright, which would lose all of it.
    static QByteArray cellText(const QString& text)
    {
        // Longer texts are cut to their first 32,767 UTF-16 units before they are converted.
        return (text.size() > 32767 ? text.left(32767) : text).toUtf8();
    }

    // "@3" (a page of the report) and "#name" (a place in the preview) lead
    // nowhere in a workbook.
    static bool isWebLink(const QString& url)
    {
        return !url.isEmpty() && !url.startsWith(QLatin1Char('@')) && !url.startsWith(QLatin1Char('#'));
    }

    lxw_format* format(int style)
    {
        // Formats are made once per style index and then reused. The workbook holds them, so the
        // map keeps only pointers.
        const auto found = m_formats.find(style);
        if (found != m_formats.end())
            return found->second;
        const SheetStyle& look = m_styles.at(style);
        lxw_format* made = workbook_add_format(m_workbook);
        format_set_font_name(made, look.fontName.toUtf8().constData());
        format_set_font_size(made, look.fontSize);
        format_set_font_color(made, look.fontColor);
        if (look.bold)
            format_set_bold(made);
        if (look.italic)
            format_set_italic(made);
        if (look.underline)
            format_set_underline(made, LXW_UNDERLINE_SINGLE);
        if (look.strikeOut)
            format_set_font_strikeout(made);
        if (look.filled) {
            format_set_pattern(made, LXW_PATTERN_SOLID);
            format_set_bg_color(made, look.fillColor);
        }
        const SheetBorder& left = look.borders[SheetStyle::Left];
        const SheetBorder& top = look.borders[SheetStyle::Top];
        const SheetBorder& right = look.borders[SheetStyle::Right];
        const SheetBorder& bottom = look.borders[SheetStyle::Bottom];
        format_set_left(made, borderOf(left.style));
        format_set_left_color(made, left.color);
        format_set_top(made, borderOf(top.style));
        format_set_top_color(made, top.color);
        format_set_right(made, borderOf(right.style));
        format_set_right_color(made, right.color);
        format_set_bottom(made, borderOf(bottom.style));
        format_set_bottom_color(made, bottom.color);
        // General sets no horizontal alignment, which leaves the spreadsheet's default.
        switch (look.hAlign) {
        case SheetHAlign::General:
            break;
        case SheetHAlign::Left:
            format_set_align(made, LXW_ALIGN_LEFT);
            break;
        case SheetHAlign::Center:
            format_set_align(made, LXW_ALIGN_CENTER);
            break;
        case SheetHAlign::Right:
            format_set_align(made, LXW_ALIGN_RIGHT);
            break;
        case SheetHAlign::Justify:
            format_set_align(made, LXW_ALIGN_JUSTIFY);
            break;
        }
        // Any vertical alignment other than Top or Center becomes bottom.
        format_set_align(made, look.vAlign == SheetVAlign::Top      ? LXW_ALIGN_VERTICAL_TOP
                               : look.vAlign == SheetVAlign::Center ? LXW_ALIGN_VERTICAL_CENTER
                                                                    : LXW_ALIGN_VERTICAL_BOTTOM);
        if (look.wrap)
            format_set_text_wrap(made);
        // Only 90 and 270 rotate the text. 270 is given as -90, because the library takes angles
        // from -90 to 90. Any other value leaves the text level.
        if (look.rotation == 90)
            format_set_rotation(made, 90);
        else if (look.rotation == 270)
            format_set_rotation(made, -90);
        if (!look.numberFormat.isEmpty())
            format_set_num_format(made, look.numberFormat.toUtf8().constData());
        m_formats.emplace(style, made);
        return made;
    }

    lxw_workbook* m_workbook;
    const SheetStyles& m_styles;
    lxw_worksheet* m_sheet = nullptr;
    std::unordered_map<int, lxw_format*> m_formats;
    std::vector<lxw_row_t> m_pageBreaks;
    // Several merges may share one key row.
    std::unordered_multimap<int, PendingMerge> m_pendingMerges; // by last row
};

// The workbook, closed (and freed) on every path; close() reports how.
class Workbook
{
public:
    // In constant-memory mode each row is written out once a later row starts, which is why
    // XlsxWriter orders its merges as it does. QFile::encodeName gives the file name in the
    // platform's encoding.
    explicit Workbook(const QString& fileName)
    {
        lxw_workbook_options options = {};
        options.constant_memory = LXW_TRUE;
        m_workbook = workbook_new_opt(QFile::encodeName(fileName).constData(), &options);
        if (!m_workbook)
            throw FileWriteError(fileName, QStringLiteral("the workbook cannot be created"));
    }
    // On an exception path the workbook is closed here and the result of closing is not read. On
    // the normal path close() has already cleared the pointer.
    ~Workbook()
    {
        if (m_workbook)
            workbook_close(m_workbook);
    }
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    lxw_workbook* get() const { return m_workbook; }
    // std::exchange clears the pointer first, so the destructor does not close the workbook a
    // second time.
    lxw_error close() { return workbook_close(std::exchange(m_workbook, nullptr)); }

private:
    lxw_workbook* m_workbook = nullptr;
};

} // namespace

TfrxXLSXExport::TfrxXLSXExport() : TfrxSheetExport(QStringLiteral(".xlsx")) {}

QString TfrxXLSXExport::GetDescription() const
{
    return QStringLiteral("Таблица Excel 2007 (XLSX)");
}

void TfrxXLSXExport::WriteBook(SheetBook& book, const QString& fileName)
{
    // The workbook is closed inside the callback, so the temporary file is complete before the
    // callback returns. An error from closing becomes FileWriteError.
    AddWrittenFile(writeThroughTemporaryFile(CreateTargetFile(fileName), fileName, [&](const QString& temporaryName) {
        Workbook workbook(temporaryName);
        // The writer keeps a reference to the book's styles, which outlive it in this scope.
        XlsxWriter writer(workbook.get(), book.styles());
        book.play(writer);
        if (const lxw_error error = workbook.close(); error != LXW_NO_ERROR)
            throw FileWriteError(fileName, QString::fromUtf8(lxw_strerror(error)));
    }));
}
