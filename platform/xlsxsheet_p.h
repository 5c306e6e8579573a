#pragma once

#include "platform/workbook.h"

#include <QByteArray>
#include <QHash>

#include <vector>

class XlsxStyles;
struct NumberFormatSymbols;

// What the sheets of one workbook share: its styles, shared strings and
// date system, and the width of a digit of its default font.
struct XlsxSheetContext
{
    const XlsxStyles* styles = nullptr;
    const std::vector<QString>* sharedStrings = nullptr;
    const NumberFormatSymbols* symbols = nullptr;
    bool date1904 = false;
    int digitWidth = 7; // pixels
};

// One worksheet part, read once into a compact table of its cells sorted by
// position, the sizes of its rows and columns, merged areas, breaks and page
// setup. The XML is dropped after the read. Not API.
class XlsxSheet final : public WorkbookSheet
{
public:
    // Throws WorkbookError (naming fileName and part) when xml is no sheet.
    XlsxSheet(const QString& name, bool visible, const XlsxSheetContext& context, QByteArray xml,
              const QString& fileName, const QString& part);

    QString name() const override { return m_name; }
    bool isVisible() const override { return m_visible; }
    WorkbookRange usedRange() const override { return m_used; }
    std::vector<int> rowBreaks() const override { return m_rowBreaks; }
    std::vector<int> columnBreaks() const override { return m_columnBreaks; }
    int orientation() const override { return m_orientation; }
    double columnLeft(int column) const override;
    double columnWidth(int column) const override;
    double rowTop(int row) const override;
    double rowHeight(int row) const override;
    bool isColumnHidden(int column) const override;
    bool isRowHidden(int row) const override;
    WorkbookRange mergeArea(int row, int column) const override;
    bool isMerged(int row, int column) const override;
    WorkbookCell cell(int row, int column) const override;
    WorkbookBorderEdge areaEdge(const WorkbookRange& area, WorkbookEdge edge) const override;

private:
    enum class Kind : quint8 { Styled, Number, SharedString, String, Boolean, Error };
    struct Cell
    {
        quint64 key;
        double number; // the value, or the index of the string
        int style;
        Kind kind;
    };
    // Columns first..last share a width (points) and a style.
    struct ColumnSpan
    {
        int first;
        int last;
        double width;
        bool hidden;
        int style;
    };
    struct RowInfo
    {
        int row;
        double height;
        bool hidden;
        int style; // -1 without a row format
    };

    static quint64 key(int row, int column) { return (quint64(quint32(row)) << 16) | quint32(column); }
    const Cell* find(int row, int column) const;
    int styleAt(int row, int column, const Cell* cell) const;
    const ColumnSpan* columnSpan(int column) const;
    const RowInfo* rowInfo(int row) const;
    std::array<WorkbookBorderEdge, 4> ownBorders(int row, int column) const;
    void parse(QByteArray& xml, const QString& fileName, const QString& part);

    QString m_name;
    bool m_visible;
    XlsxSheetContext m_context;
    std::vector<Cell> m_cells;
    std::vector<QString> m_strings;
    // Where each row of the used range starts in m_cells, and one past the last.
    std::vector<quint32> m_rowFirst;
    std::vector<ColumnSpan> m_columns;
    std::vector<double> m_columnOffsets; // extra width of the spans before each span
    std::vector<RowInfo> m_rows;
    std::vector<double> m_rowOffsets;    // extra height of the rows before each row
    double m_defaultRowHeight = 15;
    double m_defaultColumnWidth = 48;
    std::vector<WorkbookRange> m_merges;
    QHash<quint64, int> m_mergeAt;       // every cell of a small area
    std::vector<int> m_largeMerges;      // areas too big to list cell by cell
    WorkbookRange m_used;
    std::vector<int> m_rowBreaks;
    std::vector<int> m_columnBreaks;
    int m_orientation = xl::Portrait;
};

// Parses "AB12" into row and column; false for anything else or a cell
// outside the largest sheet.
bool xlsxParseCellReference(QStringView text, int& row, int& column);
// The points a column width in characters of the default font's digit
// takes, as the spreadsheet program rounds it to whole pixels.
double xlsxColumnWidthPoints(double characters, int digitWidth);
