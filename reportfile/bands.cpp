#include "reportfile/bands.h"

#include "reportfile/classregistry.h"
#include "reportfile/dataset.h"

namespace {
// Declares the flags a band class publishes, in the order given.
template <class C, class B>
TfrxClassDeclaration<C, B>& flags(TfrxClassDeclaration<C, B>& d, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        const QString n = QString::fromLatin1(name);
        if (n == QLatin1String("Child"))
            d.template Reference<TfrxChild>(n, &C::Child);
        else if (n == QLatin1String("OutlineText"))
            d.String(n, &C::OutlineText);
        else if (n == QLatin1String("PrintOnFirstPage"))
            d.Boolean(n, &C::PrintOnFirstPage, true);
        else if (n == QLatin1String("PrintOnLastPage"))
            d.Boolean(n, &C::PrintOnLastPage, true);
        else {
            bool TfrxBand::* member = nullptr;
            if (n == QLatin1String("AllowSplit")) member = &TfrxBand::AllowSplit;
            else if (n == QLatin1String("KeepChild")) member = &TfrxBand::KeepChild;
            else if (n == QLatin1String("PrintChildIfInvisible")) member = &TfrxBand::PrintChildIfInvisible;
            else if (n == QLatin1String("StartNewPage")) member = &TfrxBand::StartNewPage;
            else if (n == QLatin1String("Stretched")) member = &TfrxBand::Stretched;
            else if (n == QLatin1String("KeepTogether")) member = &TfrxBand::KeepTogether;
            else if (n == QLatin1String("ReprintOnNewPage")) member = &TfrxBand::ReprintOnNewPage;
            else if (n == QLatin1String("ResetPageNumbers")) member = &TfrxBand::ResetPageNumbers;
            else if (n == QLatin1String("StickFooter")) member = &TfrxBand::StickFooter;
            else if (n == QLatin1String("HideIfSingleDataRecord")) member = &TfrxBand::HideIfSingleDataRecord;
            Q_ASSERT(member);
            d.Boolean(n, [member](const C& c) { return c.*member; }, [member](C& c, bool v) { c.*member = v; }, false);
        }
    }
    return d;
}

template <class C>
const TfrxClassInfo& band(const char* name, std::initializer_list<const char*> names)
{
    TfrxClassDeclaration<C, TfrxBand> d(name);
    return flags(d, names).Register();
}

template <class C>
const TfrxClassInfo& dataBand(const char* name)
{
    return TfrxClassDeclaration<C, TfrxDataBand>(name).Register();
}

const std::initializer_list<const char*> kCommonFlags = {
    "AllowSplit", "Child", "KeepChild", "PrintChildIfInvisible", "StartNewPage", "Stretched"};
} // namespace

const TfrxClassInfo& TfrxBand::staticClassInfo()
{
    static const TfrxClassInfo& info = TfrxClassDeclaration<TfrxBand, TfrxReportComponent>("TfrxBand")
        .Object("Font", [](TfrxBand& b) { return &b.Font(); })
        .StoredWhen([](const TfrxBand& b) { return !b.ParentFont(); })
        .Float("Height", &TfrxBand::Height)
        .Float("Left", &TfrxBand::Left)
        .Boolean("ParentFont", [](const TfrxBand& b) { return b.ParentFont(); }, [](TfrxBand& b, bool v) { b.SetParentFont(v); }, true)
        .Set("Restrictions", frxRestrictionsEnum(), &TfrxBand::Restrictions, 0)
        .Float("Top", &TfrxBand::Top)
        .Boolean("Vertical", &TfrxBand::Vertical, false)
        .Boolean("Visible", &TfrxBand::Visible, true)
        .Float("Width", &TfrxBand::Width)
        .String("OnAfterCalcHeight", &TfrxBand::OnAfterCalcHeight)
        .String("OnAfterPrint", &TfrxBand::OnAfterPrint)
        .String("OnBeforePrint", &TfrxBand::OnBeforePrint)
        .Register();
    return info;
}

const TfrxClassInfo& TfrxDataBand::staticClassInfo()
{
    static const TfrxClassInfo& info = [] {
        TfrxClassDeclaration<TfrxDataBand, TfrxBand> d("TfrxDataBand");
        flags(d, {"AllowSplit", "Child"});
        d.Integer("Columns", &TfrxDataBand::Columns, 0);
        d.Float("ColumnWidth", &TfrxDataBand::ColumnWidth);
        d.Float("ColumnGap", &TfrxDataBand::ColumnGap);
        d.Reference<TfrxDataSet>("DataSet", &TfrxDataBand::DataSet, &TfrxDataBand::SetDataSet);
        d.String("DataSetName", &TfrxDataBand::DataSetName, &TfrxDataBand::SetDataSetName);
        d.Boolean("FooterAfterEach", &TfrxDataBand::FooterAfterEach, false);
        flags(d, {"KeepChild"});
        d.Boolean("KeepFooter", &TfrxDataBand::KeepFooter, false);
        d.Boolean("KeepHeader", &TfrxDataBand::KeepHeader, false);
        flags(d, {"KeepTogether", "OutlineText", "PrintChildIfInvisible"});
        d.Boolean("PrintIfDetailEmpty", &TfrxDataBand::PrintIfDetailEmpty, false);
        d.Integer("RowCount", &TfrxDataBand::RowCount);
        flags(d, {"StartNewPage", "Stretched"});
        d.String("OnMasterDetail", &TfrxDataBand::OnMasterDetail);
        return std::ref(d.Register());
    }();
    return info;
}

const TfrxClassInfo& TfrxGroupHeader::staticClassInfo()
{
    static const TfrxClassInfo& info = [] {
        TfrxClassDeclaration<TfrxGroupHeader, TfrxBand> d("TfrxGroupHeader");
        flags(d, {"AllowSplit", "Child"});
        d.String("Condition", &TfrxGroupHeader::Condition);
        d.Boolean("DrillDown", &TfrxGroupHeader::DrillDown, false);
        d.Boolean("ExpandDrillDown", &TfrxGroupHeader::ExpandDrillDown, false);
        flags(d, {"KeepChild", "KeepTogether", "ReprintOnNewPage", "OutlineText", "PrintChildIfInvisible", "ResetPageNumbers"});
        d.Boolean("ShowFooterIfDrillDown", &TfrxGroupHeader::ShowFooterIfDrillDown, false);
        d.Boolean("ShowChildIfDrillDown", &TfrxGroupHeader::ShowChildIfDrillDown, false);
        flags(d, {"StartNewPage", "Stretched"});
        d.String("DrillName", &TfrxGroupHeader::DrillName);
        return std::ref(d.Register());
    }();
    return info;
}

#define LARKSPUR_BAND_INFO(Class, ...)                                                 \
    const TfrxClassInfo& Class::staticClassInfo()                                     \
    {                                                                                 \
        static const TfrxClassInfo& info = band<Class>(#Class, __VA_ARGS__);          \
        return info;                                                                  \
    }                                                                                 \
    LARKSPUR_REGISTER_CLASS(Class);

#define LARKSPUR_DATA_BAND_INFO(Class)                                                \
    const TfrxClassInfo& Class::staticClassInfo()                                     \
    {                                                                                 \
        static const TfrxClassInfo& info = dataBand<Class>(#Class);                   \
        return info;                                                                  \
    }                                                                                 \
    LARKSPUR_REGISTER_CLASS(Class);

LARKSPUR_BAND_INFO(TfrxGroupFooter, {"AllowSplit", "Child", "HideIfSingleDataRecord", "KeepChild", "PrintChildIfInvisible", "Stretched"})
LARKSPUR_BAND_INFO(TfrxHeader, {"AllowSplit", "Child", "KeepChild", "PrintChildIfInvisible", "ReprintOnNewPage", "StartNewPage", "Stretched"})
LARKSPUR_BAND_INFO(TfrxFooter, {"AllowSplit", "Child", "KeepChild", "PrintChildIfInvisible", "Stretched"})
LARKSPUR_BAND_INFO(TfrxPageHeader, {"Child", "PrintChildIfInvisible", "PrintOnFirstPage", "Stretched"})
LARKSPUR_BAND_INFO(TfrxPageFooter, {"PrintOnFirstPage", "PrintOnLastPage", "StickFooter"})
LARKSPUR_BAND_INFO(TfrxReportTitle, kCommonFlags)
LARKSPUR_BAND_INFO(TfrxReportSummary, kCommonFlags)
LARKSPUR_BAND_INFO(TfrxChild, kCommonFlags)
LARKSPUR_BAND_INFO(TfrxColumnHeader, kCommonFlags)
LARKSPUR_BAND_INFO(TfrxColumnFooter, kCommonFlags)
LARKSPUR_BAND_INFO(TfrxOverlay, kCommonFlags)
LARKSPUR_DATA_BAND_INFO(TfrxMasterData)
LARKSPUR_DATA_BAND_INFO(TfrxDetailData)
LARKSPUR_DATA_BAND_INFO(TfrxSubdetailData)
LARKSPUR_DATA_BAND_INFO(TfrxDataBand4)
LARKSPUR_DATA_BAND_INFO(TfrxDataBand5)
LARKSPUR_DATA_BAND_INFO(TfrxDataBand6)

LARKSPUR_REGISTER_CLASS(TfrxBand);
LARKSPUR_REGISTER_CLASS(TfrxDataBand);
LARKSPUR_REGISTER_CLASS(TfrxGroupHeader);
