/*
 * Parses one worksheet part of an xlsx file into compact tables and answers the WorkbookSheet
 * queries from them. parse runs once, from the constructor. It reads default sizes, column spans,
 * rows and cells, merged areas and page breaks, sorts and de-duplicates where the file's order is
 * out of place, and builds the offset and index tables. Afterwards positions come from the
 * defaults plus running offsets of the listed rows and columns, and cells are found through a
 * per-row index and a binary search. Formats come from the shared XlsxStyles in the context.
 */
#include "platform/xlsxsheet_p.h"

#include "platform/numberformat.h"
#include "platform/xlsxstyles_p.h"
#include "platform/xlsxxml_p.h"

#include <QDir>

#include <algorithm>
#include <cmath>

namespace {

// Merged areas up to this many cells are listed cell by cell for constant-time lookups.
constexpr qint64 kListedMergeCells = 4096;

// parse_minimal skips node kinds the sheet does not use; parse_escapes decodes entities;
// parse_ws_pcdata keeps whitespace-only text, so a value made only of spaces keeps them.
constexpr unsigned kParseFlags = pugi::parse_minimal | pugi::parse_escapes | pugi::parse_ws_pcdata;

// Reads letters as a base-26 column (A is 1, Z is 26, AA is 27) and digits as the row, with '$'
// allowed between them. It fails on a missing part, on trailing characters or on a value beyond
// the sheet's size. Example: "AB3" gives column 1*26+2 = 28 and row 3.
bool parseReference(const char* text, int& row, int& column)
{
    column = 0;
    row = 0;
    const char* p = text;
    while ((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z')) {
        column = column * 26 + ((*p | 0x20) - 'a' + 1);
        // Checking inside the loop stops a long run of letters before the int overflows.
        if (column > kWorkbookMaxColumns)
            return false;
        ++p;
    }
    while (*p == '$')
        ++p;
    while (*p >= '0' && *p <= '9') {
        row = row * 10 + (*p - '0');
        if (row > kWorkbookMaxRows)
            return false;
        ++p;
    }
    return *p == 0 && row >= 1 && column >= 1;
}

bool parseRange(const char* text, WorkbookRange& range)
{
    QByteArray ref(text);
    // Dollar signs are removed first, so "$A$1:$B$2" reads like "A1:B2".
    ref.replace("$", "");
    const int colon = int(ref.indexOf(':'));
    const QByteArray first = colon < 0 ? ref : ref.left(colon);
    const QByteArray last = colon < 0 ? ref : ref.mid(colon + 1);
    int r1, c1, r2, c2;
    if (!parseReference(first.constData(), r1, c1) || !parseReference(last.constData(), r2, c2))
        return false;
    // The corners are ordered, so "B2:A1" gives the same range as "A1:B2".
    range = {std::min(r1, r2), std::min(c1, c2), std::max(r1, r2), std::max(c1, c2)};
    return true;
}

} // namespace

bool xlsxParseCellReference(QStringView text, int& row, int& column)
{
    // A valid reference holds only ASCII letters, digits and '$', so Latin-1 loses nothing; any
    // other character fails in parseReference.
    const QByteArray bytes = text.toLatin1();
    return parseReference(bytes.constData(), row, column);
}

// Converts a width in characters to points at a maximum digit width given in pixels: the width is
// truncated to whole pixels, and a pixel is 0.75 points. Example: 8.43 characters at digitWidth 7
// gives (2158.08 + 18) / 256 * 7 = 59.5, truncated to 59 pixels, which is 44.25 points.
double xlsxColumnWidthPoints(double characters, int digitWidth)
{
    // The negated test also sends NaN to 0.
    if (!(characters > 0))
        return 0;
    characters = std::min(characters, 255.0);
    const double pixels = std::trunc(((256 * characters + std::trunc(128.0 / digitWidth)) / 256) * digitWidth);
    return pixels * 0.75;
}

XlsxSheet::XlsxSheet(const QString& name, bool visible, const XlsxSheetContext& context, QByteArray xml,
                     const QString& fileName, const QString& part)
    : m_name(name), m_visible(visible), m_context(context)
{
    parse(xml, fileName, part);
}

void XlsxSheet::parse(QByteArray& xml, const QString& fileName, const QString& part)
{
    pugi::xml_document document;
    // In place: the sheet's bytes become the tree, nothing is copied.
    const pugi::xml_parse_result result = document.load_buffer_inplace(xml.data(), size_t(xml.size()), kParseFlags);
    // The message carries the parser's description only when a worksheet root was found; otherwise
    // it says the root is missing.
    const pugi::xml_node root = xlsxChild(document, "worksheet");
    if (!result || !root)
        throw WorkbookError(QStringLiteral("Книга «%1» повреждена: лист «%2» (%3) не читается: %4.")
                                .arg(QDir::toNativeSeparators(fileName), m_name, part,
                                     QString::fromUtf8(root ? result.description() : "нет элемента worksheet")));

    const XlsxStyles& styles = *m_context.styles;
    const int digitWidth = m_context.digitWidth;

    // Row height and column width the sheet gives its rows and columns by default.
    const XlsxFont& font = styles.defaultFont();
    const bool calibri = font.name.startsWith(QLatin1String("Calibri"), Qt::CaseInsensitive);
    // The default font gives the row height: size times a line factor, rounded to whole pixels and
    // turned back into points. Example: a 10 point font that is not the one tested gives 10 *
    // 1.275 / 0.75 = 17 pixels, which is 12.75 points.
    m_defaultRowHeight = std::round(font.size * (calibri ? 1.3636 : 1.275) / 0.75) * 0.75;
    // With baseWidth 8 and digitWidth 7, the computed default column is ceil(61 / 8) * 8 = 64
    // pixels, which is 48 points.
    double baseWidth = 8;
    if (const pugi::xml_node format = xlsxChild(root, "sheetFormatPr")) {
        if (const pugi::xml_attribute height = format.attribute("defaultRowHeight"); height && height.as_double() > 0)
            m_defaultRowHeight = std::min(height.as_double(), 409.5);
        // zeroHeight makes unlisted rows 0 high, which isRowHidden reports as hidden.
        if (xlsxFlag(format, "zeroHeight", false))
            m_defaultRowHeight = 0;
        baseWidth = std::clamp(format.attribute("baseColWidth").as_double(8), 0.0, 255.0);
        // An explicit defaultColWidth is in characters and goes through the same conversion as a
        // col width.
        if (const pugi::xml_attribute width = format.attribute("defaultColWidth"); width && width.as_double() >= 0)
            m_defaultColumnWidth = xlsxColumnWidthPoints(width.as_double(), digitWidth);
        else
            m_defaultColumnWidth = std::ceil((baseWidth * digitWidth + 5) / 8) * 8 * 0.75;
    } else {
        // Eight digits and the padding, in whole steps of eight pixels.
        m_defaultColumnWidth = std::ceil((baseWidth * digitWidth + 5) / 8) * 8 * 0.75;
    }

    for (pugi::xml_node col = xlsxChild(root, "cols").first_child(); col; col = col.next_sibling()) {
        if (!xlsxIs(col, "col"))
            continue;
        const int first = std::clamp(col.attribute("min").as_int(0), 1, kWorkbookMaxColumns);
        // min is clamped to the sheet and max to at least min, so a missing or reversed max gives
        // a single-column span.
        const int last = std::clamp(col.attribute("max").as_int(0), first, kWorkbookMaxColumns);
        const bool hidden = xlsxFlag(col, "hidden", false);
        const pugi::xml_attribute width = col.attribute("width");
        // A col without a width keeps the default width; such an entry can still hide or style
        // columns.
        const double points = width ? xlsxColumnWidthPoints(width.as_double(), digitWidth) : m_defaultColumnWidth;
        m_columns.push_back({first, last, points, hidden, col.attribute("style").as_int(0)});
    }
    // Spans are sorted by first column for the binary searches in columnSpan and columnLeft.
    std::sort(m_columns.begin(), m_columns.end(), [](const ColumnSpan& a, const ColumnSpan& b) { return a.first < b.first; });
    // Overlapping spans (a damaged file) keep the part before the next span.
    for (size_t i = 0; i + 1 < m_columns.size(); ++i)
        m_columns[i].last = std::min(m_columns[i].last, m_columns[i + 1].first - 1);
    // A span that starts where its successor starts is now empty and is dropped.
    std::erase_if(m_columns, [](const ColumnSpan& span) { return span.last < span.first; });
    // m_columnOffsets[i] sums the width beyond the default of the spans before i. Example: default
    // 48 and one span over columns 2..3 at 30 points give offsets 0 and -36, and column 5's left
    // is 4*48 - 36 = 156.
    m_columnOffsets.resize(m_columns.size() + 1, 0);
    for (size_t i = 0; i < m_columns.size(); ++i) {
        const ColumnSpan& span = m_columns[i];
        const double width = span.hidden ? 0 : span.width;
        m_columnOffsets[i + 1] = m_columnOffsets[i] + (width - m_defaultColumnWidth) * (span.last - span.first + 1);
    }

    bool anyCell = false;
    // used starts at the far corner for its first row and column, so the first extend sets them;
    // anyCell tells whether any extend ran.
    WorkbookRange used{kWorkbookMaxRows, kWorkbookMaxColumns, 1, 1};
    auto extend = [&](int row, int column) {
        used.firstRow = std::min(used.firstRow, row);
        used.firstColumn = std::min(used.firstColumn, column);
        used.lastRow = std::max(used.lastRow, row);
        used.lastColumn = std::max(used.lastColumn, column);
        anyCell = true;
    };
    bool sorted = true;
    quint64 lastKey = 0;
    int previousRow = 0;
    for (pugi::xml_node rowNode = xlsxChild(root, "sheetData").first_child(); rowNode; rowNode = rowNode.next_sibling()) {
        if (!xlsxIs(rowNode, "row"))
            continue;
        // A row without r follows the previous accepted row.
        int row = rowNode.attribute("r").as_int(previousRow + 1);
        // A row out of range is skipped together with its cells.
        if (row < 1 || row > kWorkbookMaxRows)
            continue;
        previousRow = row;
        const pugi::xml_attribute height = rowNode.attribute("ht");
        const bool hidden = xlsxFlag(rowNode, "hidden", false);
        // A row's s counts only with customFormat. -1 marks a row without a style of its own, so
        // that styleAt falls back to the column.
        const int rowStyle = xlsxFlag(rowNode, "customFormat", false) ? rowNode.attribute("s").as_int(0) : -1;
        // Only rows that differ from the default in height, visibility or style are stored, which
        // keeps m_rows short.
        if (height || hidden || rowStyle >= 0) {
            const double points = height ? std::clamp(height.as_double(), 0.0, 409.5) : m_defaultRowHeight;
            if (!m_rows.empty() && m_rows.back().row >= row)
                sorted = false;
            m_rows.push_back({row, points, hidden, rowStyle});
        }
        // column restarts in each row, so a cell without r follows the previous cell of the row,
        // and the first such cell is column A.
        int column = 0;
        for (pugi::xml_node c = rowNode.first_child(); c; c = c.next_sibling()) {
            if (!xlsxIs(c, "c"))
                continue;
            int cellRow = row;
            if (const pugi::xml_attribute ref = c.attribute("r")) {
                // A cell's own reference sets both its row and its column, even when the row
                // differs from the row element's; an unreadable reference drops the cell.
                if (!parseReference(ref.value(), cellRow, column))
                    continue;
            } else if (++column > kWorkbookMaxColumns) {
                continue;
            }
            // Each c becomes a cell, Styled when no value is read, so a formatted empty cell still
            // counts for usedRange and styleAt. number holds the value, or for text an index into
            // m_strings or the shared strings.
            Cell cell{key(cellRow, column), 0, c.attribute("s").as_int(0), Kind::Styled};
            const char* type = c.attribute("t").value();
            const pugi::xml_node value = xlsxChild(c, "v");
            // Inline text is read from the is child, with or without a v.
            if (std::strcmp(type, "inlineStr") == 0) {
                cell.kind = Kind::String;
                cell.number = double(m_strings.size());
                m_strings.push_back(xlsxStringItemText(xlsxChild(c, "is")));
            } else if (value) {
                const char* text = value.child_value();
                if (std::strcmp(type, "s") == 0) {
                    const long index = std::strtol(text, nullptr, 10);
                    // A shared-string index outside the table leaves the cell Styled.
                    if (index >= 0 && size_t(index) < m_context.sharedStrings->size()) {
                        cell.kind = Kind::SharedString;
                        cell.number = double(index);
                    }
                } else if (std::strcmp(type, "str") == 0 || std::strcmp(type, "e") == 0 || std::strcmp(type, "d") == 0) {
                    // Formula strings, errors and date text are kept as text; for an error, that
                    // text is what cell shows.
                    cell.kind = type[0] == 'e' ? Kind::Error : Kind::String;
                    cell.number = double(m_strings.size());
                    m_strings.push_back(xlsxUnescape(text));
                } else if (std::strcmp(type, "b") == 0) {
                    cell.kind = Kind::Boolean;
                    // Any nonzero number counts as TRUE.
                    cell.number = std::strtod(text, nullptr) != 0 ? 1 : 0;
                } else {
                    char* end = nullptr;
                    const double number = std::strtod(text, &end);
                    // A value that is not a number, or not finite, leaves the cell Styled.
                    if (end != text && std::isfinite(number)) {
                        cell.kind = Kind::Number;
                        cell.number = number;
                    }
                }
            }
            // sorted stays true only while keys strictly increase. key puts the row above bit 16
            // and the column below it, so a file written row by row and left to right keeps it.
            if (sorted && cell.key <= lastKey && !m_cells.empty())
                sorted = false;
            lastKey = cell.key;
            m_cells.push_back(cell);
            extend(cellRow, column);
        }
    }
    // The sorts run only when the file's order was off. The stable sort keeps file order among
    // equal keys, so in the loop below the later write replaces the earlier one.
    if (!sorted) {
        std::stable_sort(m_cells.begin(), m_cells.end(), [](const Cell& a, const Cell& b) { return a.key < b.key; });
        // A cell written twice: the later one counts.
        std::vector<Cell> unique;
        unique.reserve(m_cells.size());
        for (const Cell& cell : m_cells) {
            if (!unique.empty() && unique.back().key == cell.key)
                unique.back() = cell;
            else
                unique.push_back(cell);
        }
        m_cells.swap(unique);
        std::stable_sort(m_rows.begin(), m_rows.end(), [](const RowInfo& a, const RowInfo& b) { return a.row < b.row; });
        // For a row listed twice, the first entry is kept.
        m_rows.erase(std::unique(m_rows.begin(), m_rows.end(), [](const RowInfo& a, const RowInfo& b) { return a.row == b.row; }),
                     m_rows.end());
    }
    m_cells.shrink_to_fit();
    // m_rowOffsets works like m_columnOffsets: each entry is the extra height of the stored rows
    // before that index.
    m_rowOffsets.resize(m_rows.size() + 1, 0);
    for (size_t i = 0; i < m_rows.size(); ++i)
        m_rowOffsets[i + 1] = m_rowOffsets[i] + ((m_rows[i].hidden ? 0 : m_rows[i].height) - m_defaultRowHeight);

    for (pugi::xml_node merge = xlsxChild(root, "mergeCells").first_child(); merge; merge = merge.next_sibling()) {
        WorkbookRange area;
        if (!xlsxIs(merge, "mergeCell") || !parseRange(merge.attribute("ref").value(), area))
            continue;
        // A single-cell area is no merge and is ignored.
        if (area.firstRow == area.lastRow && area.firstColumn == area.lastColumn)
            continue;
        // Overlapping areas (a damaged file): the first one keeps its cells.
        if (isMerged(area.firstRow, area.firstColumn) || isMerged(area.lastRow, area.lastColumn))
            continue;
        const int index = int(m_merges.size());
        m_merges.push_back(area);
        const qint64 cells = qint64(area.lastRow - area.firstRow + 1) * (area.lastColumn - area.firstColumn + 1);
        // Small areas go cell by cell into m_mergeAt for a hash lookup; larger ones go to
        // m_largeMerges and are tested one by one. Example: A1:Z200 has 26*200 = 5200 cells, more
        // than 4096, so it is a large merge.
        if (cells <= kListedMergeCells) {
            for (int r = area.firstRow; r <= area.lastRow; ++r) {
                for (int c = area.firstColumn; c <= area.lastColumn; ++c)
                    m_mergeAt.insert(key(r, c), index);
            }
        } else {
            m_largeMerges.push_back(index);
        }
        // A merged area widens the used range even where its cells hold nothing.
        extend(area.firstRow, area.firstColumn);
        extend(area.lastRow, area.lastColumn);
    }
    // With no cell and no merge, the used range is A1 alone.
    m_used = anyCell ? used : WorkbookRange{};
    // m_rowFirst[r - firstRow] is the index of row r's first cell in the sorted m_cells. The extra
    // slot past lastRow closes the last row, so find can take the slice between two neighbouring
    // entries.
    m_rowFirst.assign(size_t(m_used.lastRow - m_used.firstRow + 2), 0);
    {
        size_t next = 0;
        for (int row = m_used.firstRow; row <= m_used.lastRow + 1; ++row) {
            while (next < m_cells.size() && int(m_cells[next].key >> 16) < row)
                ++next;
            m_rowFirst[size_t(row - m_used.firstRow)] = quint32(next);
        }
    }

    // Breaks outside 1..limit-1 and duplicates are dropped, which leaves the result ascending as
    // WorkbookSheet states.
    auto readBreaks = [&](const char* name, int limit) {
        std::vector<int> breaks;
        for (pugi::xml_node brk = xlsxChild(root, name).first_child(); brk; brk = brk.next_sibling()) {
            const int id = brk.attribute("id").as_int(0);
            if (xlsxIs(brk, "brk") && id >= 1 && id < limit)
                breaks.push_back(id);
        }
        std::sort(breaks.begin(), breaks.end());
        breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());
        return breaks;
    };
    m_rowBreaks = readBreaks("rowBreaks", kWorkbookMaxRows);
    m_columnBreaks = readBreaks("colBreaks", kWorkbookMaxColumns);
    // Any value other than landscape leaves m_orientation as it is.
    if (std::strcmp(xlsxChild(root, "pageSetup").attribute("orientation").value(), "landscape") == 0)
        m_orientation = xl::Landscape;
}

const XlsxSheet::Cell* XlsxSheet::find(int row, int column) const
{
    // A row outside the used range has no cells, and this check also keeps slot inside m_rowFirst.
    if (row < m_used.firstRow || row > m_used.lastRow || m_cells.empty())
        return nullptr;
    // The row's cells first, then the column among them: a few steps, not a search of the sheet.
    const size_t slot = size_t(row - m_used.firstRow);
    const auto begin = m_cells.begin() + m_rowFirst[slot];
    const auto end = m_cells.begin() + m_rowFirst[slot + 1];
    const quint64 wanted = key(row, column);
    auto it = std::lower_bound(begin, end, wanted, [](const Cell& cell, quint64 k) { return cell.key < k; });
    return it != end && it->key == wanted ? &*it : nullptr;
}

const XlsxSheet::ColumnSpan* XlsxSheet::columnSpan(int column) const
{
    // upper_bound finds the first span that starts after column. Only the span before it can hold
    // column, and it does so only if column is no greater than its last.
    auto it = std::upper_bound(m_columns.begin(), m_columns.end(), column, [](int c, const ColumnSpan& span) { return c < span.first; });
    if (it == m_columns.begin())
        return nullptr;
    --it;
    return column <= it->last ? &*it : nullptr;
}

const XlsxSheet::RowInfo* XlsxSheet::rowInfo(int row) const
{
    auto it = std::lower_bound(m_rows.begin(), m_rows.end(), row, [](const RowInfo& info, int r) { return info.row < r; });
    return it != m_rows.end() && it->row == row ? &*it : nullptr;
}

double XlsxSheet::columnLeft(int column) const
{
    // column may be one past the last, so that the left edge past the final column is the sheet's
    // right edge.
    column = std::clamp(column, 1, kWorkbookMaxColumns + 1);
    // Spans starting at or before column - 1 lie to the left. All but the last of them are covered
    // by m_columnOffsets, and the last adds only the columns it covers up to column - 1.
    auto it = std::upper_bound(m_columns.begin(), m_columns.end(), column - 1, [](int c, const ColumnSpan& span) { return c < span.first; });
    const size_t before = size_t(it - m_columns.begin());
    double left = (column - 1) * m_defaultColumnWidth;
    if (before == 0)
        return left;
    left += m_columnOffsets[before - 1];
    const ColumnSpan& span = m_columns[before - 1];
    const int inside = std::min(column - 1, span.last) - span.first + 1;
    left += ((span.hidden ? 0 : span.width) - m_defaultColumnWidth) * inside;
    return left;
}

double XlsxSheet::columnWidth(int column) const
{
    const ColumnSpan* span = columnSpan(column);
    if (!span)
        return m_defaultColumnWidth;
    return span->hidden ? 0 : span->width;
}

double XlsxSheet::rowTop(int row) const
{
    // The lower_bound index counts the stored rows above row, and m_rowOffsets holds their extra
    // height. Example: default 15 with row 3 stored at 30 gives rowTop(5) = 4*15 + 15 = 75.
    row = std::clamp(row, 1, kWorkbookMaxRows + 1);
    auto it = std::lower_bound(m_rows.begin(), m_rows.end(), row, [](const RowInfo& info, int r) { return info.row < r; });
    return (row - 1) * m_defaultRowHeight + m_rowOffsets[size_t(it - m_rows.begin())];
}

double XlsxSheet::rowHeight(int row) const
{
    const RowInfo* info = rowInfo(row);
    if (!info)
        return m_defaultRowHeight;
    return info->hidden ? 0 : info->height;
}

bool XlsxSheet::isColumnHidden(int column) const
{
    const ColumnSpan* span = columnSpan(column);
    // A width of 0 counts as hidden just as the flag does, and for an unlisted column a zero
    // default does the same.
    return span ? span->hidden || span->width == 0 : m_defaultColumnWidth == 0;
}

bool XlsxSheet::isRowHidden(int row) const
{
    const RowInfo* info = rowInfo(row);
    return info ? info->hidden || info->height == 0 : m_defaultRowHeight == 0;
}

WorkbookRange XlsxSheet::mergeArea(int row, int column) const
{
    // An empty m_merges answers every cell without a hash lookup.
    if (!m_merges.empty()) {
        const auto listed = m_mergeAt.constFind(key(row, column));
        if (listed != m_mergeAt.constEnd())
            return m_merges[size_t(*listed)];
        for (int index : m_largeMerges) {
            if (m_merges[size_t(index)].contains(row, column))
                return m_merges[size_t(index)];
        }
    }
    return {row, column, row, column};
}

bool XlsxSheet::isMerged(int row, int column) const
{
    if (m_merges.empty())
        return false;
    if (m_mergeAt.contains(key(row, column)))
        return true;
    for (int index : m_largeMerges) {
        if (m_merges[size_t(index)].contains(row, column))
            return true;
    }
    return false;
}

// The cell's own style wins, then a row's custom style, then the column's; without any of them the
// style is 0.
int XlsxSheet::styleAt(int row, int column, const Cell* cell) const
{
    if (cell)
        return cell->style;
    if (const RowInfo* info = rowInfo(row); info && info->style >= 0)
        return info->style;
    if (const ColumnSpan* span = columnSpan(column))
        return span->style;
    return 0;
}

std::array<WorkbookBorderEdge, 4> XlsxSheet::ownBorders(int row, int column) const
{
    // A neighbour off the sheet has no borders, so a cell on the sheet's edge takes no line from
    // outside it.
    if (row < 1 || column < 1 || row > kWorkbookMaxRows || column > kWorkbookMaxColumns)
        return {};
    const XlsxStyles& styles = *m_context.styles;
    return styles.border(styles.cellStyle(styleAt(row, column, find(row, column))).border);
}

WorkbookCell XlsxSheet::cell(int row, int column) const
{
    const XlsxStyles& styles = *m_context.styles;
    const Cell* stored = find(row, column);
    const XlsxCellStyle& style = styles.cellStyle(styleAt(row, column, stored));
    WorkbookCell out;
    const XlsxFont& font = styles.font(style.font);
    out.fontName = font.name;
    out.fontSize = font.size;
    out.bold = font.bold;
    out.italic = font.italic;
    out.underline = font.underline;
    out.strikeOut = font.strikeOut;
    out.fontRgb = font.rgb;
    const XlsxFill& fill = styles.fill(style.fill);
    out.fillPattern = fill.pattern;
    out.fillColorIndex = fill.pattern == 0 ? xl::None : fill.isAutomatic ? xl::Automatic : 1;
    out.fillRgb = fill.pattern == 0 ? 0xFFFFFF : fill.rgb;
    out.patternRgb = fill.patternRgb;
    out.borders = styles.border(style.border);
    // An edge that the neighbour draws is the same line on the sheet.
    const std::array<WorkbookBorderEdge, 4> left = ownBorders(row, column - 1);
    const std::array<WorkbookBorderEdge, 4> above = ownBorders(row - 1, column);
    const std::array<WorkbookBorderEdge, 4> right = ownBorders(row, column + 1);
    const std::array<WorkbookBorderEdge, 4> below = ownBorders(row + 1, column);
    // The cell's own line wins over the neighbour's. Example: a cell with no left line, next to a
    // cell with a thin right line, shows that thin line on its left.
    if (!out.borders[EdgeLeft].isLine())
        out.borders[EdgeLeft] = left[EdgeRight];
    if (!out.borders[EdgeTop].isLine())
        out.borders[EdgeTop] = above[EdgeBottom];
    if (!out.borders[EdgeRight].isLine())
        out.borders[EdgeRight] = right[EdgeLeft];
    if (!out.borders[EdgeBottom].isLine())
        out.borders[EdgeBottom] = below[EdgeTop];
    out.horizontalAlignment = style.horizontal;
    out.verticalAlignment = style.vertical;
    out.wrapText = style.wrap;
    out.orientation = style.orientation;
    out.indent = style.indent;
    // A cell with no stored entry gets its format only, with kind Empty and empty text.
    if (!stored)
        return out;

    const NumberFormat& format = styles.numberFormat(style.numberFormat);
    FormattedText shown;
    switch (stored->kind) {
    case Kind::Styled:
        return out;
    case Kind::Number:
        out.kind = WorkbookValueKind::Number;
        out.number = stored->number;
        // The number format makes the text and may pick a colour, which goes into hasFormatColor
        // below.
        shown = format.format(stored->number, *m_context.symbols, m_context.date1904);
        break;
    case Kind::SharedString:
    case Kind::String: {
        out.kind = WorkbookValueKind::Text;
        const QString& text = stored->kind == Kind::SharedString ? (*m_context.sharedStrings)[size_t(stored->number)]
                                                                 : m_strings[size_t(stored->number)];
        // quotePrefix shows the text as it stands, without the number format's text section.
        shown = style.quotePrefix ? FormattedText{text} : format.formatText(text);
        break;
    }
    case Kind::Boolean:
        out.kind = WorkbookValueKind::Boolean;
        out.number = stored->number;
        // Booleans show as TRUE and FALSE whatever the symbols are.
        shown.text = stored->number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        break;
    case Kind::Error:
        out.kind = WorkbookValueKind::Error;
        shown.text = m_strings[size_t(stored->number)];
        break;
    }
    out.text = shown.text;
    out.hasFormatColor = shown.hasColor;
    out.formatRgb = shown.rgb;
    return out;
}

WorkbookBorderEdge XlsxSheet::areaEdge(const WorkbookRange& area, WorkbookEdge edge) const
{
    // The first line found along the edge stands for it.
    const bool vertical = edge == EdgeLeft || edge == EdgeRight;
    // fixed is the row or column the edge runs along, and i walks along it.
    const int fixed = edge == EdgeLeft ? area.firstColumn : edge == EdgeRight ? area.lastColumn
                    : edge == EdgeTop  ? area.firstRow : area.lastRow;
    const int from = vertical ? area.firstRow : area.firstColumn;
    // At most 256 cells along the edge are checked.
    const int to = std::min(vertical ? area.lastRow : area.lastColumn, from + 255);
    for (int i = from; i <= to; ++i) {
        const int row = vertical ? i : fixed;
        const int column = vertical ? fixed : i;
        WorkbookBorderEdge line = ownBorders(row, column)[edge];
        if (!line.isLine()) {
            // With no line of its own, the cell's neighbour across the edge is asked for its
            // opposite side: (edge + 2) % 4 turns left into right and top into bottom in the
            // WorkbookEdge order.
            const int nr = edge == EdgeTop ? row - 1 : edge == EdgeBottom ? row + 1 : row;
            const int nc = edge == EdgeLeft ? column - 1 : edge == EdgeRight ? column + 1 : column;
            line = ownBorders(nr, nc)[(edge + 2) % 4];
        }
        if (line.isLine())
            return line;
    }
    // With no line anywhere, the default edge is returned, whose style is xl::None.
    return {};
}
