#pragma once

#include "platform/numberformat.h"
#include "platform/workbook.h"

#include <memory>
#include <vector>

class XlsxPackage;
class XlsxSheet;
class XlsxStyles;

// An xlsx workbook read with our own reader: the workbook part, shared
// strings and styles at open, each sheet on first use. Not API.
class XlsxWorkbook final : public Workbook
{
public:
    // Throws WorkbookError when fileName is no readable xlsx workbook.
    XlsxWorkbook(const QString& fileName, const NumberFormatSymbols& symbols);
    ~XlsxWorkbook() override;

    int sheetCount() const override { return int(m_sheets.size()); }
    const WorkbookSheet& sheet(int position) const override;

private:
    struct SheetEntry
    {
        QString name;
        QString part;
        bool visible = true;
        // Read on first use; the workbook stays logically const.
        mutable std::unique_ptr<XlsxSheet> sheet;
    };

    std::unique_ptr<XlsxPackage> m_package;
    std::unique_ptr<XlsxStyles> m_styles;
    std::vector<QString> m_sharedStrings;
    NumberFormatSymbols m_symbols;
    bool m_date1904 = false;
    int m_digitWidth = 7;
    std::vector<SheetEntry> m_sheets;
};

// The pixels the widest digit of a font takes at 96 dpi, as the spreadsheet
// program measures its column widths with.
int xlsxMaximumDigitWidth(const QString& fontName, double points);
