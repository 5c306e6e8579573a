#pragma once

#include "reportfile/fill.h"
#include "reportfile/lazypart.h"
#include "reportfile/reportcomponent.h"

class TfrxChild;

// Base of bands. The band-specific flags live here; each band class publishes
// the ones it carries.
class TfrxBand : public TfrxReportComponent
{
    LARKSPUR_PERSISTENT(TfrxBand)
public:
    bool Vertical = false;
    int FillType = 0;
    // The background of newer versions; none in older files.
    LazyPart<TfrxFill> Fill;
    QString OnAfterCalcHeight;
    QString OnAfterPrint;
    QString OnBeforePrint;

    bool AllowSplit = false;
    TfrxChild* Child = nullptr;
    bool KeepChild = false;
    bool PrintChildIfInvisible = false;
    bool StartNewPage = false;
    bool Stretched = false;
    bool KeepTogether = false;
    bool ReprintOnNewPage = false;
    QString OutlineText;
    bool ResetPageNumbers = false;
    bool PrintOnFirstPage = true;
    bool PrintOnLastPage = true;
    bool StickFooter = false;
    bool HideIfSingleDataRecord = false;
};

// A band repeated per record of a data set (RowCount rows without one).
class TfrxDataBand : public TfrxBand, public TfrxDataLinked
{
    LARKSPUR_PERSISTENT(TfrxDataBand)
public:
    TfrxDataBand() : TfrxDataLinked(this) {}
    int Columns = 0;
    double ColumnWidth = 0;
    double ColumnGap = 0;
    bool FooterAfterEach = false;
    bool KeepFooter = false;
    bool KeepHeader = false;
    bool PrintIfDetailEmpty = false;
    int RowCount = 1;
    QString OnMasterDetail;

    TfrxDataLink* DataLink() override { return &m_dataLink; }
    void Loaded() override { m_dataLink.Relink(); }
};

#define LARKSPUR_BAND(Class, Base)           \
    class Class : public Base                \
    {                                        \
        LARKSPUR_PERSISTENT(Class)           \
    };

LARKSPUR_BAND(TfrxMasterData, TfrxDataBand)
LARKSPUR_BAND(TfrxDetailData, TfrxDataBand)
LARKSPUR_BAND(TfrxSubdetailData, TfrxDataBand)
LARKSPUR_BAND(TfrxDataBand4, TfrxDataBand)
LARKSPUR_BAND(TfrxDataBand5, TfrxDataBand)
LARKSPUR_BAND(TfrxDataBand6, TfrxDataBand)
LARKSPUR_BAND(TfrxGroupFooter, TfrxBand)
LARKSPUR_BAND(TfrxHeader, TfrxBand)
LARKSPUR_BAND(TfrxFooter, TfrxBand)
LARKSPUR_BAND(TfrxPageHeader, TfrxBand)
LARKSPUR_BAND(TfrxPageFooter, TfrxBand)
LARKSPUR_BAND(TfrxReportTitle, TfrxBand)
LARKSPUR_BAND(TfrxReportSummary, TfrxBand)
LARKSPUR_BAND(TfrxChild, TfrxBand)
LARKSPUR_BAND(TfrxColumnHeader, TfrxBand)
LARKSPUR_BAND(TfrxColumnFooter, TfrxBand)
LARKSPUR_BAND(TfrxOverlay, TfrxBand)
// The band of objects that belong to no band of the design (cross-tab
// cells of newer versions); it has no role of its own when a report is
// prepared, and prepared pages draw it where it stands.
LARKSPUR_BAND(TfrxNullBand, TfrxBand)

#undef LARKSPUR_BAND

// Group header: Condition is the grouping expression.
class TfrxGroupHeader : public TfrxBand
{
    LARKSPUR_PERSISTENT(TfrxGroupHeader)
public:
    QString Condition;
    bool DrillDown = false;
    bool ExpandDrillDown = false;
    bool ShowFooterIfDrillDown = false;
    bool ShowChildIfDrillDown = false;
    QString DrillName;
};
