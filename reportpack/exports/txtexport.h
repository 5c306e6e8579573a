#pragma once

#include "reportpack/exports/charactergrid.h"
#include "reportpack/exports/exportfilter.h"
#include "reportpack/render/pageviews.h"

#include <QList>
#include <QPointF>

#include <memory>

class PrinterCodePage;
struct PrinterLanguage;

// Export to a file for a dot-matrix printer (.prn): each page as the
// character grid the printer prints (see CharacterGrid), in the printer's
// code page, with the font styles of the page and of its dot-matrix texts
// (bold, italic, underline, super- and subscript, condensed, wide, 12 and
// 15 cpi) as commands of the printer's language. Lines and the frames of
// dot-matrix texts are drawn with box-drawing characters; printer commands
// go out before their row. Ordinary pages are mapped onto the same grid
// (their rows as TextRows gives them), their texts moving right where they
// would fall on each other. Each page
// ends with a form feed.
class TfrxTXTExport final : public TfrxCustomExportFilter
{
public:
    TfrxTXTExport();
    ~TfrxTXTExport() override;

    // The printer's code page; IBM866 is what Russian printers take.
    QString CodePage = QStringLiteral("IBM866");
    // The printer's commands (escpLanguage() or plainLanguage()); not owned.
    const PrinterLanguage* Language;
    bool InitPrinter = true; // the language's reset before the first page

    QString ClassName() const override { return QStringLiteral("TfrxTXTExport"); }
    QString GetDescription() const override;

    // False for an empty FileName; throws UnknownCodePageError for a
    // CodePage the platform does not know, FileWriteError when the target's
    // folder cannot take the file.
    bool Start() override;
    void StartPage(const TfrxReportPage& page, int index) override;
    void ExportObject(const PlacedView& view) override;
    void FinishPage(const TfrxReportPage& page, int index) override;
    void Finish() override;

private:
    std::unique_ptr<AtomicFile> m_file;
    std::unique_ptr<PrinterCodePage> m_codePage;
    CharacterGrid m_grid;
    QList<PlacedView> m_views; // of the current page
    QPointF m_origin;
    unsigned m_pageStyle = 0;
    unsigned m_printerStyle = 0; // what the printer is set to
    bool m_dotMatrixPage = false;
    int m_pagesWritten = 0;
};
