#pragma once

#include "reportpack/exports/sheetexport.h"

// Export to an OpenDocument spreadsheet (.ods), zipped through libzip with
// the "mimetype" entry first and stored. Cells are typed (float, date) with
// data styles that show them as the report did, styled (font, fill,
// borders, alignment, wrap, rotation) and merged where an object spans
// cells; pictures and bar codes float in the cells where they lie; a page
// starts with a page break when ExportPageBreaks is set. A
// text's lines become paragraphs, empty lines included, so a text keeps the
// look it has in the report.
class TfrxODSExport final : public TfrxSheetExport
{
public:
    TfrxODSExport();

    QString ClassName() const override { return QStringLiteral("TfrxODSExport"); }
    QString GetDescription() const override;

protected:
    bool HoldsPictures() const override { return true; }
    void WriteBook(SheetBook& book, const QString& fileName) override;
};
