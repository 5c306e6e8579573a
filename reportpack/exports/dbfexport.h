#pragma once

#include "reportpack/exports/sheetexport.h"

// Export to a dBase III table (.dbf): a record per grid row that has a cell,
// a field per grid column, named FIELD1, FIELD2, ... (at most 10 characters,
// unique). A column whose every value is a number is a numeric field, one
// whose every value is a date a date field, any other a character field as
// wide as its longest text (up to the format's 254 bytes). Texts are in the
// ANSI code page (windows-1251), which the header's code page byte names.
class TfrxDBFExport final : public TfrxSheetExport
{
public:
    TfrxDBFExport();

    QString ClassName() const override { return QStringLiteral("TfrxDBFExport"); }
    QString GetDescription() const override;

protected:
    int MaximumRows() const override { return 2147483647; }
    // dBase III programs read at most 128 fields.
    int MaximumColumns() const override { return 128; }
    void WriteBook(SheetBook& book, const QString& fileName) override;
};
