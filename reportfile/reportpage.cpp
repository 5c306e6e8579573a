/*
 * Declares and registers the properties of the page classes, and gives report pages their default
 * paper from a process-wide printer source. A host installs a TfrxPrinterInfo with SetCurrent;
 * SetDefaults reads it through Current and falls back to TfrxPrinterPaper's own values when none
 * is installed or it reports no paper. Each staticClassInfo builds its declaration once, naming
 * the base class as the second template argument, so TfrxReportPage builds on TfrxPage and
 * TfrxDMPPage on TfrxReportPage.
 */
#include "reportfile/reportpage.h"

#include "reportfile/classregistry.h"
#include "reportfile/dataset.h"

#include <atomic>

namespace {
// Not owned: storing a new pointer leaves the old instance to whoever installed it, and nullptr
// means no printer source. Being atomic, it may be read and replaced from different threads.
std::atomic<TfrxPrinterInfo*> currentPrinterInfo{nullptr};

// Makes a property accessor that hands out the page's font object; it is a template so the lambda
// takes the exact page class of the declaration it is used in.
template <class C>
auto pageFont()
{
    return [](C& p) { return &p.Font(); };
}
} // namespace

TfrxPrinterInfo* TfrxPrinterInfo::Current()
{
    return currentPrinterInfo.load();
}

void TfrxPrinterInfo::SetCurrent(TfrxPrinterInfo* info)
{
    // Affects only later SetDefaults calls; pages that were already set keep their paper.
    currentPrinterInfo.store(info);
}

void TfrxReportPage::SetDefaults()
{
    // The margins are set the same way whether or not a printer is known.
    LeftMargin = RightMargin = TopMargin = BottomMargin = 10;
    // Starts from A4 portrait (PaperSize 9, 210 by 297, orientation 0), which stays when Current
    // is null or DefaultPaper returns none.
    TfrxPrinterPaper paper;
    if (const TfrxPrinterInfo* printer = TfrxPrinterInfo::Current())
        if (const auto found = printer->DefaultPaper())
            paper = *found;
    PaperSize = paper.PaperSize;
    PaperWidth = paper.PaperWidth;
    PaperHeight = paper.PaperHeight;
    Orientation = paper.Orientation;
}

const TfrxClassInfo& TfrxPage::staticClassInfo()
{
    // Font is stored only when the page does not take its parent's font.
    static const TfrxClassInfo& info = TfrxClassDeclaration<TfrxPage, TfrxComponent>("TfrxPage")
        .Object("Font", pageFont<TfrxPage>())
        .StoredWhen([](const TfrxPage& p) { return !p.ParentFont(); })
        .Boolean("Visible", &TfrxPage::Visible, true)
        .Register();
    return info;
}

const TfrxClassInfo& TfrxReportPage::staticClassInfo()
{
    // The index order matches the class's Orientation enumeration: 0 is poPortrait and 1 is
    // poLandscape.
    static const TfrxEnumInfo orientations(QStringLiteral("TPrinterOrientation"), {"poPortrait", "poLandscape"});
    static const TfrxEnumInfo duplexes(QStringLiteral("TfrxDuplexMode"), {"dmNone", "dmVertical", "dmHorizontal", "dmSimplex"});
    using P = TfrxReportPage;
    // DataSet and DataSetName are assigned through SetDataSet and SetDataSetName rather than by
    // writing the members directly. The defaults given for Bin, BinOtherPages and PageCount are
    // the same values the header starts with.
    static const TfrxClassInfo& info = TfrxClassDeclaration<P, TfrxPage>("TfrxReportPage")
        .Enumeration("Orientation", orientations, &P::Orientation, 0)
        .Float("PaperWidth", &P::PaperWidth)
        .Float("PaperHeight", &P::PaperHeight)
        .Integer("PaperSize", &P::PaperSize)
        .Float("LeftMargin", &P::LeftMargin)
        .Float("RightMargin", &P::RightMargin)
        .Float("TopMargin", &P::TopMargin)
        .Float("BottomMargin", &P::BottomMargin)
        .Boolean("MirrorMargins", &P::MirrorMargins, false)
        .Integer("Columns", &P::Columns, 0)
        .Float("ColumnWidth", &P::ColumnWidth)
        .StringList("ColumnPositions", [](P& p) { return &p.ColumnPositions; })
        .Integer("Bin", &P::Bin, 7)
        .Integer("BinOtherPages", &P::BinOtherPages, 7)
        .Object("BackPicture", [](P& p) { return &p.BackPicture; })
        .Boolean("BackPictureVisible", &P::BackPictureVisible, true)
        .Boolean("BackPicturePrintable", &P::BackPicturePrintable, true)
        .Integer("PageCount", &P::PageCount, 1)
        .Integer("Color", &P::Color, clNone)
        .Reference<TfrxDataSet>("DataSet", &P::DataSet, &P::SetDataSet)
        .String("DataSetName", &P::DataSetName, &P::SetDataSetName)
        .Enumeration("Duplex", duplexes, &P::Duplex, 0)
        .Object("Frame", [](P& p) { return &p.Frame; })
        .Boolean("EndlessHeight", &P::EndlessHeight, false)
        .Boolean("EndlessWidth", &P::EndlessWidth, false)
        .Boolean("LargeDesignHeight", &P::LargeDesignHeight, false)
        .String("OutlineText", &P::OutlineText)
        .Boolean("PrintIfEmpty", &P::PrintIfEmpty, true)
        .Boolean("PrintOnPreviousPage", &P::PrintOnPreviousPage, false)
        .Boolean("ResetPageNumbers", &P::ResetPageNumbers, false)
        .Boolean("TitleBeforeHeader", &P::TitleBeforeHeader, true)
        .StringList("HGuides", [](P& p) { return &p.HGuides; })
        .StringList("VGuides", [](P& p) { return &p.VGuides; })
        .String("OnAfterPrint", &P::OnAfterPrint)
        .String("OnBeforePrint", &P::OnBeforePrint)
        .String("OnManualBuild", &P::OnManualBuild)
        .String("PageName", &P::PageName)
        .Register();
    return info;
}

const TfrxClassInfo& TfrxDMPPage::staticClassInfo()
{
    // FontStyle is a qint64 declared as a set over these nine style names.
    static const TfrxEnumInfo styles(QStringLiteral("TfrxDMPFontStyles"),
        {"fsxBold", "fsxItalic", "fsxUnderline", "fsxSuperScript", "fsxSubScript", "fsxCondensed", "fsxWide",
            "fsx12cpi", "fsx15cpi"});
    static const TfrxClassInfo& info = TfrxClassDeclaration<TfrxDMPPage, TfrxReportPage>("TfrxDMPPage")
        .Set("FontStyle", styles, &TfrxDMPPage::FontStyle)
        .Register();
    return info;
}

const TfrxClassInfo& TfrxDataPage::staticClassInfo()
{
    // Only position and size are declared; the header starts Width and Height at 1000 and Left and
    // Top at 0.
    static const TfrxClassInfo& info = TfrxClassDeclaration<TfrxDataPage, TfrxPage>("TfrxDataPage")
        .Float("Height", &TfrxDataPage::Height)
        .Float("Left", &TfrxDataPage::Left)
        .Float("Top", &TfrxDataPage::Top)
        .Float("Width", &TfrxDataPage::Width)
        .Register();
    return info;
}

const TfrxClassInfo& TfrxDialogPage::staticClassInfo()
{
    // BorderStyle's default of 2 is index 2 of this list, bsSizeable.
    static const TfrxEnumInfo borders(QStringLiteral("TFormBorderStyle"),
        {"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin"});
    // Position's default of 4 is index 4 of this list, poScreenCenter.
    static const TfrxEnumInfo positions(QStringLiteral("TPosition"),
        {"poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly", "poScreenCenter", "poDesktopCenter",
            "poMainFormCenter", "poOwnerFormCenter"});
    static const TfrxEnumInfo states(QStringLiteral("TWindowState"), {"wsNormal", "wsMinimized", "wsMaximized"});
    using P = TfrxDialogPage;
    // WindowState is declared without a default, unlike the other enumerations; each On* property
    // is an event handler name kept as a plain string.
    static const TfrxClassInfo& info = TfrxClassDeclaration<P, TfrxPage>("TfrxDialogPage")
        .Enumeration("BorderStyle", borders, &P::BorderStyle, 2)
        .String("Caption", &P::Caption)
        .Integer("Color", &P::Color, -16777201)
        .Float("Height", &P::Height)
        .Float("ClientHeight", &P::ClientHeight)
        .Float("Left", &P::Left)
        .Enumeration("Position", positions, &P::Position, 4)
        .Float("Top", &P::Top)
        .Float("Width", &P::Width)
        .Float("ClientWidth", &P::ClientWidth)
        .Enumeration("WindowState", states, &P::WindowState)
        .String("OnActivate", &P::OnActivate)
        .String("OnClick", &P::OnClick)
        .String("OnCloseQuery", &P::OnCloseQuery)
        .String("OnDeactivate", &P::OnDeactivate)
        .String("OnHide", &P::OnHide)
        .String("OnKeyDown", &P::OnKeyDown)
        .String("OnKeyPress", &P::OnKeyPress)
        .String("OnKeyUp", &P::OnKeyUp)
        .String("OnShow", &P::OnShow)
        .String("OnResize", &P::OnResize)
        .Register();
    return info;
}

LARKSPUR_REGISTER_CLASS(TfrxPage);
LARKSPUR_REGISTER_CLASS(TfrxReportPage);
LARKSPUR_REGISTER_CLASS(TfrxDMPPage);
LARKSPUR_REGISTER_CLASS(TfrxDataPage);
LARKSPUR_REGISTER_CLASS(TfrxDialogPage);
