#pragma once

#include "reportpack/exports/biffproperties.h"
#include "reportpack/exports/sheetexport.h"

#include <functional>

// Export to an Excel 97-2003 workbook (.xls): BIFF8 records in a compound
// file, with shared strings, fonts, number formats and cell formats, merged
// cells, column widths and row heights, page breaks, hyperlinks and the
// document properties (stored as Unicode). A sheet holds at most 65,536
// rows and 256 columns; a report that outgrows a sheet goes on in the next.
//
// The settings are those of the options dialog (TExportBiffForm):
// - ChunkSize 0 and not SingleSheet: a sheet per report page;
// - SingleSheet: all pages on one sheet area cut into sheets of ChunkSize
//   rows, each ending at the last whole page that fits when PagesPerSheet
//   is -1;
// - otherwise a new sheet after every PagesPerSheet pages (and after
//   ChunkSize rows).
class TfrxBIFFExport final : public TfrxSheetExport
{
public:
    TfrxBIFFExport();

    bool AutoCreateFile = true; // the dialog takes a temporary file instead of asking for a name
    bool GridLines = true;      // the sheets show their grid
    int ChunkSize = 65535;      // rows per sheet; 0: see the class comment
    bool PageBreaks = false;    // a page break where each report page starts
    // The report pack calls it Pictures; that name is taken by the picture
    // cache every filter has. Pictures are not written yet.
    bool ExportPictures = true;
    // Texts that begin with "=" as formulas. Formulas are kept as the texts
    // they are: a report's text is not an Excel formula one can trust.
    bool ExportFormulas = true;
    bool SingleSheet = true;
    int ExportDataMode = 1;     // 0: no page breaks (page headers and footers left out); 1: page layout kept
    int ExportModePosition = 0; // the dialog's pages-per-sheet choice, 0 to 5
    // Title, Author, Keywords, Revision, AppName, Subject, Category, Company,
    // Manager and Comment, gathered in one value.
    BiffDocumentProperties Properties;
    // A non-empty password protects the file (RC4, as Excel 97 does); at
    // most 255 characters count.
    QString Password;

    // The options dialog, set by the layer that owns the windows; without
    // one ShowModal() confirms at once.
    std::function<bool(TfrxBIFFExport&)> OptionsDialog;

    QString ClassName() const override { return QStringLiteral("TfrxBIFFExport"); }
    QString GetDescription() const override;
    bool ShowModal() override { return OptionsDialog ? OptionsDialog(*this) : true; }

    // Leaves out page headers and footers when ExportDataMode is 0. Run for
    // another command (SlaveExport) without a FileName, it writes into the
    // system's temporary folder under the report file's name with ".xls".
    bool Start() override;

protected:
    int MaximumRows() const override { return 65536; }
    int MaximumColumns() const override { return 256; }
    SheetLayout Layout() const override;
    void WriteBook(SheetBook& book, const QString& fileName) override;
};
