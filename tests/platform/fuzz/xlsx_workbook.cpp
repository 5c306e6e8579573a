// Fuzzes the workbook reader: bytes as an xlsx file, every sheet read and
// every cell of a bounded part of its used range asked for its text,
// format, merge and borders. Damaged zips and XML may only end in a
// WorkbookError.
#include "platform/workbook.h"
#include "platform/xlsxworkbook_p.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("input.xlsx"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    try {
        // Our reader itself: other formats would start LibreOffice.
        const auto workbook = std::make_unique<XlsxWorkbook>(path, NumberFormatSymbols());
        for (int i = 0; i < std::min(workbook->sheetCount(), 8); ++i) {
            const WorkbookSheet& sheet = workbook->sheet(i);
            const WorkbookRange range = sheet.usedRange();
            for (int row = range.firstRow; row <= std::min(range.lastRow, range.firstRow + 63); ++row) {
                for (int column = range.firstColumn; column <= std::min(range.lastColumn, range.firstColumn + 63); ++column) {
                    const WorkbookCell cell = sheet.cell(row, column);
                    (void)sheet.areaEdge(sheet.mergeArea(row, column), EdgeBottom);
                    (void)sheet.columnLeft(column);
                    (void)sheet.rowTop(row);
                    (void)cell.text.size();
                }
            }
            (void)sheet.rowBreaks();
        }
    } catch (const WorkbookError&) {
    }
    return 0;
}
