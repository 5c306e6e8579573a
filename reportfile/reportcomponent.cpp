/*
 * Holds the shared state of report objects: their data set link, bounds and the published
 * properties of views, stretchable views and dialog components. A data link keeps the data set it
 * points to and the name it was given; a name that finds nothing when set stays stored, and Relink
 * retries it after the whole file is read. Views publish their properties through class
 * declarations with defaults, while dialog components write their position as whole-pixel pLeft
 * and pTop values through DefineProperties.
 */
#include "reportfile/reportcomponent.h"

#include "reportfile/classregistry.h"
#include "reportfile/dataset.h"
#include "reportfile/filer.h"
#include "reportfile/propertystream.h"

#include <cmath>
#include <limits>

const TfrxEnumInfo& frxRestrictionsEnum()
{
    // The enumeration names, in the order given.
    static const TfrxEnumInfo info(QStringLiteral("TfrxRestrictions"),
        {"rfDontModify", "rfDontSize", "rfDontMove", "rfDontDelete", "rfDontEdit"});
    return info;
}

const TfrxEnumInfo& frxBrushStyleEnum()
{
    static const TfrxEnumInfo info(QStringLiteral("TBrushStyle"),
        {"bsSolid", "bsClear", "bsHorizontal", "bsVertical", "bsFDiagonal", "bsBDiagonal", "bsCross", "bsDiagCross"});
    return info;
}

const TfrxEnumInfo& frxHAlignEnum()
{
    static const TfrxEnumInfo info(QStringLiteral("TfrxHAlign"), {"haLeft", "haRight", "haCenter", "haBlock"});
    return info;
}

void TfrxDataLink::SetDataSet(TfrxDataSet* dataSet)
{
    m_dataSet = dataSet;
    m_name = dataSet ? dataSet->UserName() : QString();
}

QString TfrxDataLink::DataSetName() const
{
    return m_dataSet ? m_dataSet->UserName() : m_name.toString();
}

void TfrxDataLink::SetDataSetName(const QString& name)
{
    // The name is stored before the lookup, so it survives a lookup that finds nothing and Relink
    // can use it later.
    m_name = name;
    m_dataSet = frxFindDataSet(m_owner, name, m_dataSet);
}

void TfrxDataLink::Relink()
{
    // Keeps an existing link untouched; only an unlinked object with a stored name is looked up,
    // with no current link passed.
    if (!m_dataSet && !m_name.isEmpty())
        m_dataSet = frxFindDataSet(m_owner, m_name, nullptr);
}

void TfrxReportComponent::SetBounds(double left, double top, double width, double height)
{
    // Assigns the four values as given, with no check of sign or size.
    Left = left;
    Top = top;
    Width = width;
    Height = height;
}

void TfrxDialogComponent::DefineProperties(TfrxFiler& Filer)
{
    // The inherited properties are defined first, then the two position entries.
    TfrxReportComponent::DefineProperties(Filer);
    // Positions of non-visual components are whole pixels.
    const auto toInt = [](double value) {
        // NaN, infinity and values beyond the int range are written as 0; others round to the
        // nearest integer, halves away from zero: 12.5 gives 13, -12.5 gives -13, 1e12 gives 0.
        if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<int>::max())
            return 0;
        return static_cast<int>(std::lround(value));
    };
    Filer.DefineProperty(
        QStringLiteral("pLeft"), [this](TfrxPropertyReader& reader) { Left = static_cast<double>(static_cast<int>(reader.ReadInteger())); },
        [this, toInt](TfrxPropertyWriter& writer) { writer.WriteInteger(toInt(Left)); }, true);
    Filer.DefineProperty(
        QStringLiteral("pTop"), [this](TfrxPropertyReader& reader) { Top = static_cast<double>(static_cast<int>(reader.ReadInteger())); },
        [this, toInt](TfrxPropertyWriter& writer) { writer.WriteInteger(toInt(Top)); }, true);
}

const TfrxClassInfo& TfrxReportComponent::staticClassInfo()
{
    static const TfrxClassInfo& info = TfrxClassDeclaration<TfrxReportComponent, TfrxComponent>("TfrxReportComponent")
        .String("Description", &TfrxReportComponent::Description)
        .Register();
    return info;
}

const TfrxClassInfo& TfrxView::staticClassInfo()
{
    static const TfrxEnumInfo aligns(QStringLiteral("TfrxAlign"),
        {"baNone", "baLeft", "baRight", "baCenter", "baWidth", "baBottom", "baClient"});
    static const TfrxEnumInfo shifts(QStringLiteral("TfrxShiftMode"), {"smDontShift", "smAlways", "smWhenOverlapped"});
    static const TfrxClassInfo& info = TfrxClassDeclaration<TfrxView, TfrxReportComponent>("TfrxView")
        .Enumeration("Align", aligns, &TfrxView::Align, 0)
        .Boolean("Printable", &TfrxView::Printable, true)
        .Enumeration("ShiftMode", shifts, &TfrxView::ShiftMode, 1)
        .Float("Left", &TfrxView::Left)
        .Float("Top", &TfrxView::Top)
        .Float("Width", &TfrxView::Width)
        .Float("Height", &TfrxView::Height)
        .Integer("GroupIndex", &TfrxView::GroupIndex, 0)
        .Set("Restrictions", frxRestrictionsEnum(), &TfrxView::Restrictions, 0)
        .Boolean("Visible", &TfrxView::Visible, true)
        .String("OnAfterData", &TfrxView::OnAfterData)
        .String("OnAfterPrint", &TfrxView::OnAfterPrint)
        .String("OnBeforePrint", &TfrxView::OnBeforePrint)
        .String("OnPreviewClick", &TfrxView::OnPreviewClick)
        .String("OnPreviewDblClick", &TfrxView::OnPreviewDblClick)
        .String("Hint", &TfrxView::Hint)
        .Boolean("ShowHint", &TfrxView::ShowHint)
        // Newer files write FillType even for the default brush: it goes
        // back with the fill it came with.
        .Enumeration("FillType", frxFillTypeEnum(), [](const TfrxView& o) { return o.FillType; },
            [](TfrxView& o, int value) { o.FillType = value; o.Fill.edit(); })
        .StoredWhen([](const TfrxView& o) { return o.Fill.isSet(); })
        .Object("Fill", &TfrxView::Fill)
        .StoredWhen([](const TfrxView& v) { return v.Fill.isSet(); })
        .Register();
    return info;
}

const TfrxClassInfo& TfrxStretcheable::staticClassInfo()
{
    static const TfrxEnumInfo modes(QStringLiteral("TfrxStretchMode"), {"smDontStretch", "smActualHeight", "smMaxHeight"});
    static const TfrxClassInfo& info = TfrxClassDeclaration<TfrxStretcheable, TfrxView>("TfrxStretcheable")
        .Enumeration("StretchMode", modes, &TfrxStretcheable::StretchMode, 0)
        .Register();
    return info;
}

const TfrxClassInfo& TfrxDialogComponent::staticClassInfo()
{
    // Declares no properties of its own: its position is handled by DefineProperties.
    static const TfrxClassInfo& info =
        TfrxClassDeclaration<TfrxDialogComponent, TfrxReportComponent>("TfrxDialogComponent").Register();
    return info;
}

LARKSPUR_REGISTER_CLASS(TfrxReportComponent);
LARKSPUR_REGISTER_CLASS(TfrxView);
LARKSPUR_REGISTER_CLASS(TfrxStretcheable);
LARKSPUR_REGISTER_CLASS(TfrxDialogComponent);
