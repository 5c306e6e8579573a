/*
 * Declares how each band class is read and written: which properties it publishes, in what order
 * and with what defaults. The band flags are declared once, for TfrxBand, in kBandFlags. bandFlag
 * turns that table into shared property declarations on first use, and each band class then
 * publishes the ones it carries, in its own order, next to its own properties. Every
 * staticClassInfo registers its class on its first call and keeps the result in a function-local
 * static.
 */
#include "reportfile/bands.h"

#include "reportfile/classregistry.h"
#include "reportfile/dataset.h"

namespace {

// The flags of bands. Each band class publishes some of them, in an order of
// its own; they are declared once, for TfrxBand.
enum class BandFlag : quint8 {
    // The values double as indices into kBandFlags and into the vector bandFlag builds, so the
    // order here must match both. isWellFormed's size check names the last value, so a flag added
    // after it needs that check changed too.
    AllowSplit,
    Child,
    KeepChild,
    PrintChildIfInvisible,
    StartNewPage,
    Stretched,
    KeepTogether,
    ReprintOnNewPage,
    OutlineText,
    ResetPageNumbers,
    PrintOnFirstPage,
    PrintOnLastPage,
    StickFooter,
    HideIfSingleDataRecord,
};

// A flag and its member: a Boolean with its default, the outline text or the
// child band.
struct BandFlagDeclaration
{
    // The flag this entry declares; isWellFormed requires it to equal the entry's position in
    // kBandFlags.
    BandFlag flag;
    const char* name;
    // Exactly one of boolean, text and child is set per entry, and it picks the kind of property
    // bandFlag declares.
    bool TfrxBand::*boolean = nullptr;
    // Only meaningful with boolean; isWellFormed rejects a true default on a text or child entry.
    bool defaultValue = false;
    QString TfrxBand::*text = nullptr;
    TfrxChild* TfrxBand::*child = nullptr;
};

// PrintOnFirstPage and PrintOnLastPage are the only entries with a true default, matching their
// initializers in TfrxBand.
constexpr BandFlagDeclaration kBandFlags[] = {
    {.flag = BandFlag::AllowSplit, .name = "AllowSplit", .boolean = &TfrxBand::AllowSplit},
    {.flag = BandFlag::Child, .name = "Child", .child = &TfrxBand::Child},
    {.flag = BandFlag::KeepChild, .name = "KeepChild", .boolean = &TfrxBand::KeepChild},
    {.flag = BandFlag::PrintChildIfInvisible, .name = "PrintChildIfInvisible", .boolean = &TfrxBand::PrintChildIfInvisible},
    {.flag = BandFlag::StartNewPage, .name = "StartNewPage", .boolean = &TfrxBand::StartNewPage},
    {.flag = BandFlag::Stretched, .name = "Stretched", .boolean = &TfrxBand::Stretched},
    {.flag = BandFlag::KeepTogether, .name = "KeepTogether", .boolean = &TfrxBand::KeepTogether},
    {.flag = BandFlag::ReprintOnNewPage, .name = "ReprintOnNewPage", .boolean = &TfrxBand::ReprintOnNewPage},
    {.flag = BandFlag::OutlineText, .name = "OutlineText", .text = &TfrxBand::OutlineText},
    {.flag = BandFlag::ResetPageNumbers, .name = "ResetPageNumbers", .boolean = &TfrxBand::ResetPageNumbers},
    {.flag = BandFlag::PrintOnFirstPage, .name = "PrintOnFirstPage", .boolean = &TfrxBand::PrintOnFirstPage,
        .defaultValue = true},
    {.flag = BandFlag::PrintOnLastPage, .name = "PrintOnLastPage", .boolean = &TfrxBand::PrintOnLastPage,
        .defaultValue = true},
    {.flag = BandFlag::StickFooter, .name = "StickFooter", .boolean = &TfrxBand::StickFooter},
    {.flag = BandFlag::HideIfSingleDataRecord, .name = "HideIfSingleDataRecord",
        .boolean = &TfrxBand::HideIfSingleDataRecord},
};

// Each flag stands at the place of its number, with exactly one member.
constexpr bool isWellFormed()
{
    // Checks, at compile time, every entry for position, member count and default.
    for (std::size_t i = 0; i < std::size(kBandFlags); ++i) {
        const BandFlagDeclaration& d = kBandFlags[i];
        // Each non-null member pointer converts to 1, so members counts how many of the three are
        // set.
        const int members = (d.boolean != nullptr) + (d.text != nullptr) + (d.child != nullptr);
        // For example, if the Child and KeepChild entries were swapped, at i = 1 the flag would be
        // KeepChild, not BandFlag(1), and the static_assert below would fail the build.
        if (d.flag != BandFlag(i) || members != 1 || (d.defaultValue && !d.boolean))
            return false;
    }
    // Catches an enum value that has no entry, which the loop alone cannot see.
    return std::size(kBandFlags) == std::size_t(BandFlag::HideIfSingleDataRecord) + 1;
}
static_assert(isWellFormed());

// The declaration below exists only to build the shared flag properties and is never registered.
// The static initializer runs once, on the first call from any band class.
const TfrxSharedProperty<TfrxBand>& bandFlag(BandFlag flag)
{
    static const std::vector<TfrxSharedProperty<TfrxBand>> declared = [] {
        TfrxClassDeclaration<TfrxBand> d("TfrxBand");
        for (const BandFlagDeclaration& f : kBandFlags) {
            const QString name = QString::fromLatin1(f.name);
            if (f.boolean)
                d.Boolean(name, f.boolean, f.defaultValue);
            else if (f.text)
                d.String(name, f.text);
            else
                d.Reference<TfrxChild>(name, f.child);
        }
        // declared[i] belongs to flag i only if Share yields one property per declaration, in
        // table order.
        return std::move(d).Share();
    }();
    return declared[static_cast<std::size_t>(flag)];
}

// Publishes the flags given, in that order.
template <class C, class B>
TfrxClassDeclaration<C, B>& flags(TfrxClassDeclaration<C, B>& d, std::initializer_list<BandFlag> published)
{
    // Each flag is published after whatever the declaration already holds, so callers can
    // interleave flags with a class's own properties.
    for (const BandFlag flag : published)
        d.Publish(bandFlag(flag));
    return d;
}

// Declares a band class whose properties beyond TfrxBand's are only the flags given, then
// registers it.
template <class C>
const TfrxClassInfo& band(const char* name, std::initializer_list<BandFlag> published)
{
    TfrxClassDeclaration<C, TfrxBand> d(name);
    return flags(d, published).Register();
}

// A data band subclass adds nothing; every property comes from TfrxDataBand.
template <class C>
const TfrxClassInfo& dataBand(const char* name)
{
    return TfrxClassDeclaration<C, TfrxDataBand>(name).Register();
}

// The six flags shared by the title, summary, child, column header and footer, overlay and null
// bands.
const std::initializer_list<BandFlag> kCommonFlags = {BandFlag::AllowSplit, BandFlag::Child, BandFlag::KeepChild,
    BandFlag::PrintChildIfInvisible, BandFlag::StartNewPage, BandFlag::Stretched};
} // namespace

// Declares the properties of every band except the flags; each subclass publishes the flags it
// carries.
const TfrxClassInfo& TfrxBand::staticClassInfo()
{
    // Font is stored only when ParentFont is false. Fill and FillType are stored only once the
    // fill has been set, so older files come back without them.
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
        // Newer files write FillType even for the default brush: it goes
        // back with the fill it came with.
        .Enumeration("FillType", frxFillTypeEnum(), [](const TfrxBand& o) { return o.FillType; },
            [](TfrxBand& o, int value) { o.FillType = value; o.Fill.edit(); })
        .StoredWhen([](const TfrxBand& o) { return o.Fill.isSet(); })
        .Object("Fill", &TfrxBand::Fill)
        .StoredWhen([](const TfrxBand& b) { return b.Fill.isSet(); })
        .String("OnAfterCalcHeight", &TfrxBand::OnAfterCalcHeight)
        .String("OnAfterPrint", &TfrxBand::OnAfterPrint)
        .String("OnBeforePrint", &TfrxBand::OnBeforePrint)
        .Register();
    return info;
}

// The order of calls here is the order of the published properties, with the flags interleaved
// between the data band's own ones.
const TfrxClassInfo& TfrxDataBand::staticClassInfo()
{
    static const TfrxClassInfo& info = [] {
        TfrxClassDeclaration<TfrxDataBand, TfrxBand> d("TfrxDataBand");
        flags(d, {BandFlag::AllowSplit, BandFlag::Child});
        d.Integer("Columns", &TfrxDataBand::Columns, 0);
        d.Float("ColumnWidth", &TfrxDataBand::ColumnWidth);
        d.Float("ColumnGap", &TfrxDataBand::ColumnGap);
        d.Reference<TfrxDataSet>("DataSet", &TfrxDataBand::DataSet, &TfrxDataBand::SetDataSet);
        d.String("DataSetName", &TfrxDataBand::DataSetName, &TfrxDataBand::SetDataSetName);
        d.Boolean("FooterAfterEach", &TfrxDataBand::FooterAfterEach, false);
        flags(d, {BandFlag::KeepChild});
        d.Boolean("KeepFooter", &TfrxDataBand::KeepFooter, false);
        d.Boolean("KeepHeader", &TfrxDataBand::KeepHeader, false);
        flags(d, {BandFlag::KeepTogether, BandFlag::OutlineText, BandFlag::PrintChildIfInvisible});
        d.Boolean("PrintIfDetailEmpty", &TfrxDataBand::PrintIfDetailEmpty, false);
        d.Integer("RowCount", &TfrxDataBand::RowCount);
        flags(d, {BandFlag::StartNewPage, BandFlag::Stretched});
        d.String("OnMasterDetail", &TfrxDataBand::OnMasterDetail);
        // std::ref keeps the lambda from returning a copy of the registered info, so the static
        // reference binds to the registered object itself.
        return std::ref(d.Register());
    }();
    return info;
}

// Built like TfrxDataBand's: group header properties interleaved with the flags it carries, in
// call order.
const TfrxClassInfo& TfrxGroupHeader::staticClassInfo()
{
    static const TfrxClassInfo& info = [] {
        TfrxClassDeclaration<TfrxGroupHeader, TfrxBand> d("TfrxGroupHeader");
        flags(d, {BandFlag::AllowSplit, BandFlag::Child});
        d.String("Condition", &TfrxGroupHeader::Condition);
        d.Boolean("DrillDown", &TfrxGroupHeader::DrillDown, false);
        d.Boolean("ExpandDrillDown", &TfrxGroupHeader::ExpandDrillDown, false);
        flags(d, {BandFlag::KeepChild, BandFlag::KeepTogether, BandFlag::ReprintOnNewPage, BandFlag::OutlineText,
                     BandFlag::PrintChildIfInvisible, BandFlag::ResetPageNumbers});
        d.Boolean("ShowFooterIfDrillDown", &TfrxGroupHeader::ShowFooterIfDrillDown, false);
        d.Boolean("ShowChildIfDrillDown", &TfrxGroupHeader::ShowChildIfDrillDown, false);
        flags(d, {BandFlag::StartNewPage, BandFlag::Stretched});
        d.String("DrillName", &TfrxGroupHeader::DrillName);
        return std::ref(d.Register());
    }();
    return info;
}

// Defines staticClassInfo for a band class from a list of flags and registers the class.
#define LARKSPUR_BAND_INFO(Class, ...)                                                 \
    const TfrxClassInfo& Class::staticClassInfo()                                     \
    {                                                                                 \
        static const TfrxClassInfo& info = band<Class>(#Class, __VA_ARGS__);          \
        return info;                                                                  \
    }                                                                                 \
    LARKSPUR_REGISTER_CLASS(Class);

// Same as above for data band subclasses, which add no properties.
#define LARKSPUR_DATA_BAND_INFO(Class)                                                \
    const TfrxClassInfo& Class::staticClassInfo()                                     \
    {                                                                                 \
        static const TfrxClassInfo& info = dataBand<Class>(#Class);                   \
        return info;                                                                  \
    }                                                                                 \
    LARKSPUR_REGISTER_CLASS(Class);

// Only the group footer publishes HideIfSingleDataRecord, and only the page footer publishes
// StickFooter and PrintOnLastPage.
LARKSPUR_BAND_INFO(TfrxGroupFooter, {BandFlag::AllowSplit, BandFlag::Child, BandFlag::HideIfSingleDataRecord,
                                        BandFlag::KeepChild, BandFlag::PrintChildIfInvisible, BandFlag::Stretched})
LARKSPUR_BAND_INFO(TfrxHeader, {BandFlag::AllowSplit, BandFlag::Child, BandFlag::KeepChild, BandFlag::PrintChildIfInvisible,
                                   BandFlag::ReprintOnNewPage, BandFlag::StartNewPage, BandFlag::Stretched})
LARKSPUR_BAND_INFO(TfrxFooter, {BandFlag::AllowSplit, BandFlag::Child, BandFlag::KeepChild, BandFlag::PrintChildIfInvisible,
                                   BandFlag::Stretched})
LARKSPUR_BAND_INFO(TfrxPageHeader,
    {BandFlag::Child, BandFlag::PrintChildIfInvisible, BandFlag::PrintOnFirstPage, BandFlag::Stretched})
LARKSPUR_BAND_INFO(TfrxPageFooter, {BandFlag::PrintOnFirstPage, BandFlag::PrintOnLastPage, BandFlag::StickFooter})
LARKSPUR_BAND_INFO(TfrxReportTitle, kCommonFlags)
LARKSPUR_BAND_INFO(TfrxReportSummary, kCommonFlags)
LARKSPUR_BAND_INFO(TfrxChild, kCommonFlags)
LARKSPUR_BAND_INFO(TfrxColumnHeader, kCommonFlags)
LARKSPUR_BAND_INFO(TfrxColumnFooter, kCommonFlags)
LARKSPUR_BAND_INFO(TfrxOverlay, kCommonFlags)
LARKSPUR_BAND_INFO(TfrxNullBand, kCommonFlags)
LARKSPUR_DATA_BAND_INFO(TfrxMasterData)
LARKSPUR_DATA_BAND_INFO(TfrxDetailData)
LARKSPUR_DATA_BAND_INFO(TfrxSubdetailData)
LARKSPUR_DATA_BAND_INFO(TfrxDataBand4)
LARKSPUR_DATA_BAND_INFO(TfrxDataBand5)
LARKSPUR_DATA_BAND_INFO(TfrxDataBand6)

LARKSPUR_REGISTER_CLASS(TfrxBand);
// These three staticClassInfo bodies are written out above rather than made by the macros, so
// their classes are registered here.
LARKSPUR_REGISTER_CLASS(TfrxDataBand);
LARKSPUR_REGISTER_CLASS(TfrxGroupHeader);
