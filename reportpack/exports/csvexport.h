#pragma once

#include "reportpack/exports/sheetexport.h"

// Export to one CSV file: a line per grid row, a field per grid column, the
// texts as the report shows them. The defaults are what a Russian
// spreadsheet user's program reads without asking: ";" between fields,
// fields with a separator, quote, line break or edge blank in double quotes
// (quotes doubled), CR LF line ends, UTF-8 with a byte order mark. Several
// sheets follow one another in the file.
class TfrxCSVExport final : public TfrxSheetExport
{
public:
    TfrxCSVExport();

    QString Separator = QStringLiteral(";");
    bool ForcedQuotes = false; // every field in quotes
    bool UTF8 = true;          // else the ANSI code page (windows-1251), no mark

    QString ClassName() const override { return QStringLiteral("TfrxCSVExport"); }
    QString GetDescription() const override;

protected:
    int MaximumRows() const override { return 2147483647; }
    void WriteBook(SheetBook& book, const QString& fileName) override;
};
