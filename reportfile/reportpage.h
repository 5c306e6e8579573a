#pragma once

#include "reportfile/picture.h"
#include "reportfile/reportcomponent.h"
#include "reportfile/stringlist.h"

#include <optional>

// Base of pages.
class TfrxPage : public TfrxComponent
{
    LARKSPUR_PERSISTENT(TfrxPage)
public:
    bool Visible = true;
    QString BaseName() const override { return QStringLiteral("Page"); }
};

// Paper of the default printer, as SetDefaults takes it.
struct TfrxPrinterPaper
{
    int PaperSize = 9;
    double PaperWidth = 210;
    double PaperHeight = 297;
    int Orientation = 0;
};

// Answers what the default printer uses; none when there is no printer. The GUI
// installs one; without it pages default to A4 portrait.
class TfrxPrinterInfo
{
public:
    virtual ~TfrxPrinterInfo() = default;
    virtual std::optional<TfrxPrinterPaper> DefaultPaper() const = 0;
    // The process-wide instance (not owned), or none.
    static TfrxPrinterInfo* Current();
    static void SetCurrent(TfrxPrinterInfo* info);
};

// A printed page with bands: A4 portrait, margins 0, bins 7, one page.
class TfrxReportPage : public TfrxPage, public TfrxDataLinked
{
    LARKSPUR_PERSISTENT(TfrxReportPage)
public:
    TfrxReportPage() : TfrxDataLinked(this) {}
    enum Orientation { poPortrait, poLandscape };

    int Orientation = poPortrait;
    double PaperWidth = 210;
    double PaperHeight = 297;
    int PaperSize = 9;
    double LeftMargin = 0;
    double RightMargin = 0;
    double TopMargin = 0;
    double BottomMargin = 0;
    bool MirrorMargins = false;
    int Columns = 0;
    double ColumnWidth = 0;
    TfrxStrings ColumnPositions;
    int Bin = 7;
    int BinOtherPages = 7;
    TfrxPicture BackPicture;
    bool BackPictureVisible = true;
    bool BackPicturePrintable = true;
    int PageCount = 1;
    int Color = clNone;
    int Duplex = 0;
    TfrxFrame Frame;
    bool EndlessHeight = false;
    bool EndlessWidth = false;
    bool LargeDesignHeight = false;
    QString OutlineText;
    bool PrintIfEmpty = true;
    bool PrintOnPreviousPage = false;
    bool ResetPageNumbers = false;
    bool TitleBeforeHeader = true;
    TfrxStrings HGuides;
    TfrxStrings VGuides;
    QString OnAfterPrint;
    QString OnBeforePrint;
    QString OnManualBuild;
    QString PageName;

    // Margins 10 mm; paper and orientation of the default printer, else A4 portrait.
    void SetDefaults();

    TfrxDataLink& DataLink() { return m_dataLink; }
    void Loaded() override { m_dataLink.Relink(); }
};

// A page for dot-matrix printing.
class TfrxDMPPage : public TfrxReportPage
{
    LARKSPUR_PERSISTENT(TfrxDMPPage)
public:
    qint64 FontStyle = 0;
};

// The page that holds the data components; one per report, first of its objects.
class TfrxDataPage : public TfrxPage
{
    LARKSPUR_PERSISTENT(TfrxDataPage)
public:
    double Height = 1000;
    double Left = 0;
    double Top = 0;
    double Width = 1000;
    QString BaseName() const override { return QStringLiteral("DataPage"); }
};

// A dialog form shown before the report runs (carried through).
class TfrxDialogPage : public TfrxPage
{
    LARKSPUR_PERSISTENT(TfrxDialogPage)
public:
    int BorderStyle = 2;
    QString Caption;
    int Color = -16777201;
    double Height = 0;
    double ClientHeight = 0;
    double Left = 0;
    int Position = 4;
    double Top = 0;
    double Width = 0;
    double ClientWidth = 0;
    int WindowState = 0;
    QString OnActivate, OnClick, OnCloseQuery, OnDeactivate, OnHide, OnKeyDown, OnKeyPress, OnKeyUp, OnShow, OnResize;
};
