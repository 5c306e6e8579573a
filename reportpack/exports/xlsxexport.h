#pragma once

#include "reportpack/exports/sheetexport.h"

// Export to an Excel 2007 workbook (.xlsx) through libxlsxwriter in its
// constant-memory mode: rows go to the file as they come, so a report of any
// length takes the memory of a page. The library writes to a temporary file
// beside the target, which then reaches its name through the atomic file,
// so a failed run leaves nothing behind and replaces nothing.
//
// Cells keep their values typed (numbers and dates with the number format
// that shows them as the report did), fonts, fills, borders, alignment, word
// wrap and rotation; objects spanning several cells are merged; a link
// (URL) of an object becomes the cell's hyperlink; pictures and bar codes
// float where they lie; a page starts with a page break when
// ExportPageBreaks is set.
class TfrxXLSXExport final : public TfrxSheetExport
{
public:
    TfrxXLSXExport();

    // The options dialog names the file itself (a temporary one) instead of
    // asking for a name.
    bool AutoCreateFile = true;

    QString ClassName() const override { return QStringLiteral("TfrxXLSXExport"); }
    QString GetDescription() const override;

protected:
    bool HoldsPictures() const override { return true; }
    void WriteBook(SheetBook& book, const QString& fileName) override;
};
