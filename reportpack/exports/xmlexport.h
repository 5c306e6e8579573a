#pragma once

#include "reportpack/exports/sheetexport.h"

// Export to an Excel 2003 XML workbook (SpreadsheetML, .xls): one style per
// distinct look, typed cells, merges (MergeAcross, MergeDown), hyperlinks,
// column widths and row heights, and a row page break where each page starts
// when ExportPageBreaks is set. A sheet holds at most 65,536 rows and 256
// columns, as Excel 2003 reads no more; a longer report goes on in new sheets.
class TfrxXMLExport final : public TfrxSheetExport
{
public:
    TfrxXMLExport();

    QString ClassName() const override { return QStringLiteral("TfrxXMLExport"); }
    QString GetDescription() const override;

protected:
    int MaximumRows() const override { return 65536; }
    int MaximumColumns() const override { return 256; }
    void WriteBook(SheetBook& book, const QString& fileName) override;
};
