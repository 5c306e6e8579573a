/*
 * Describes the stored properties of each dialog control class and registers the classes under the
 * names that report files use. Each staticClassInfo chains property declarations onto its parent's
 * info, so a derived control reads every property of TfrxDialogControl plus its own. Enumerations
 * map stored names to the integer members by their position in the list. Class infos and enum
 * tables are function-local statics, built once on first use. Five constructors replace the base
 * colour default.
 */
#include "reportfile/dialogcontrols.h"

#include "reportfile/classregistry.h"
#include "reportfile/fileonlyclasses_p.h"
#include "reportfile/dataset.h"

namespace {

// Shared by labels, check boxes, radio buttons and panels. The position in the list is the stored
// integer: 0 is taLeftJustify, 1 taRightJustify and 2 taCenter. So the defaults passed below, 0,
// 1, 1 and 2, match each class's member initializer.
const TfrxEnumInfo& alignmentEnum()
{
    static const TfrxEnumInfo info(QStringLiteral("TAlignment"), {"taLeftJustify", "taRightJustify", "taCenter"});
    return info;
}

} // namespace

// The base keeps its member initializers, including the Color set in the header. Each constructor
// below runs after it and overwrites Color, so an edit, memo, list box, combo box or date edit
// starts with a different colour from the other controls.
TfrxDialogControl::TfrxDialogControl() = default;
TfrxEditControl::TfrxEditControl()
{
    Color = -16777211; // clWindow
}
TfrxMemoControl::TfrxMemoControl()
{
    Color = -16777211;
}
TfrxListBoxControl::TfrxListBoxControl()
{
    Color = -16777211;
}
TfrxComboBoxControl::TfrxComboBoxControl()
{
    Color = -16777211;
}
TfrxDateEditControl::TfrxDateEditControl()
{
    Color = -16777211;
}

const TfrxClassInfo& TfrxDialogControl::staticClassInfo()
{
    using C = TfrxDialogControl;
    // Left, Top, Width and Height belong to the base component and are declared here as floats.
    // The Font entry is followed by a predicate that holds only when ParentFont() is false.
    // ParentFont goes through its getter and SetParentFont, with true as its default, rather than
    // through a field. The ten event properties are kept as plain strings.
    static const TfrxClassInfo& info = TfrxClassDeclaration<C, TfrxReportComponent>("TfrxDialogControl")
        .Float("Left", &C::Left)
        .Float("Top", &C::Top)
        .Float("Width", &C::Width)
        .Float("Height", &C::Height)
        .String("Caption", &C::Caption)
        .Integer("Color", &C::Color)
        .Boolean("Enabled", &C::Enabled, true)
        .Object("Font", [](C& c) { return &c.Font(); })
        .StoredWhen([](const C& c) { return !c.ParentFont(); })
        .Boolean("ParentFont", [](const C& c) { return c.ParentFont(); }, [](C& c, bool v) { c.SetParentFont(v); }, true)
        .String("Hint", &C::Hint)
        .Boolean("ShowHint", &C::ShowHint)
        .Integer("TabOrder", &C::TabOrder)
        .Boolean("Visible", &C::Visible, true)
        .String("OnClick", &C::OnClick)
        .String("OnDblClick", &C::OnDblClick)
        .String("OnEnter", &C::OnEnter)
        .String("OnExit", &C::OnExit)
        .String("OnKeyDown", &C::OnKeyDown)
        .String("OnKeyPress", &C::OnKeyPress)
        .String("OnKeyUp", &C::OnKeyUp)
        .String("OnMouseDown", &C::OnMouseDown)
        .String("OnMouseMove", &C::OnMouseMove)
        .String("OnMouseUp", &C::OnMouseUp)
        .Register();
    return info;
}

const TfrxClassInfo& TfrxLabelControl::staticClassInfo()
{
    using C = TfrxLabelControl;
    // A label's Alignment default of 0 is taLeftJustify, unlike the 1 that check boxes and radio
    // buttons use.
    static const TfrxClassInfo& info = TfrxClassDeclaration<C, TfrxDialogControl>("TfrxLabelControl")
        .Enumeration("Alignment", alignmentEnum(), &C::Alignment, 0)
        .Boolean("AutoSize", &C::AutoSize, true)
        .Boolean("WordWrap", &C::WordWrap, false)
        .Register();
    return info;
}

const TfrxClassInfo& TfrxButtonControl::staticClassInfo()
{
    using C = TfrxButtonControl;
    // ModalResult is read as a plain integer, with no table of names.
    static const TfrxClassInfo& info = TfrxClassDeclaration<C, TfrxDialogControl>("TfrxButtonControl")
        .Boolean("Cancel", &C::Cancel, false)
        .Boolean("Default", &C::Default, false)
        .Integer("ModalResult", &C::ModalResult, 0)
        .Register();
    return info;
}

const TfrxClassInfo& TfrxBitBtnControl::staticClassInfo()
{
    // Position in this list gives the stored Kind: 0 is bkCustom, and 2, for example, is bkCancel.
    static const TfrxEnumInfo kinds(QStringLiteral("TBitBtnKind"),
        {"bkCustom", "bkOK", "bkCancel", "bkHelp", "bkYes", "bkNo", "bkClose", "bkAbort", "bkRetry", "bkIgnore", "bkAll"});
    // Built on the button's info, so Cancel, Default and ModalResult are read here too.
    static const TfrxClassInfo& info = TfrxClassDeclaration<TfrxBitBtnControl, TfrxButtonControl>("TfrxBitBtnControl")
        .Enumeration("Kind", kinds, &TfrxBitBtnControl::Kind, 0)
        .Register();
    return info;
}

const TfrxClassInfo& TfrxSpeedButtonControl::staticClassInfo()
{
    using C = TfrxSpeedButtonControl;
    static const TfrxClassInfo& info = TfrxClassDeclaration<C, TfrxDialogControl>("TfrxSpeedButtonControl")
        .Boolean("Flat", &C::Flat, false)
        .Integer("GroupIndex", &C::GroupIndex, 0)
        .Boolean("Down", &C::Down, false)
        .Register();
    return info;
}

const TfrxClassInfo& TfrxEditControl::staticClassInfo()
{
    using C = TfrxEditControl;
    // TfrxMaskEditControl builds on this info and adds only EditMask. PasswordChar is read as a
    // string, not as a single character.
    static const TfrxClassInfo& info = TfrxClassDeclaration<C, TfrxDialogControl>("TfrxEditControl")
        .Integer("MaxLength", &C::MaxLength, 0)
        .String("PasswordChar", &C::PasswordChar)
        .Boolean("ReadOnly", &C::ReadOnly, false)
        .String("Text", &C::Text)
        .String("OnChange", &C::OnChange)
        .Register();
    return info;
}

const TfrxClassInfo& TfrxMaskEditControl::staticClassInfo()
{
    static const TfrxClassInfo& info = TfrxClassDeclaration<TfrxMaskEditControl, TfrxEditControl>("TfrxMaskEditControl")
        .String("EditMask", &TfrxMaskEditControl::EditMask)
        .Register();
    return info;
}

const TfrxClassInfo& TfrxMemoControl::staticClassInfo()
{
    // ScrollBars runs from 0, ssNone, to 3, ssBoth.
    static const TfrxEnumInfo scrollBars(QStringLiteral("TScrollStyle"), {"ssNone", "ssHorizontal", "ssVertical", "ssBoth"});
    using C = TfrxMemoControl;
    // Lines is reached through a lambda that returns the member's address, so the string list
    // itself is filled. WordWrap defaults to true here, unlike the label's false.
    static const TfrxClassInfo& info = TfrxClassDeclaration<C, TfrxDialogControl>("TfrxMemoControl")
        .StringList("Lines", [](C& c) { return &c.Lines; })
        .Boolean("ReadOnly", &C::ReadOnly, false)
        .Enumeration("ScrollBars", scrollBars, &C::ScrollBars, 0)
        .Boolean("WordWrap", &C::WordWrap, true)
        .String("OnChange", &C::OnChange)
        .Register();
    return info;
}

const TfrxClassInfo& TfrxCheckBoxControl::staticClassInfo()
{
    // The stored State is 0 for cbUnchecked, 1 for cbChecked and 2 for cbGrayed. It is declared as
    // its own entry, next to the Checked flag.
    static const TfrxEnumInfo states(QStringLiteral("TCheckBoxState"), {"cbUnchecked", "cbChecked", "cbGrayed"});
    using C = TfrxCheckBoxControl;
    static const TfrxClassInfo& info = TfrxClassDeclaration<C, TfrxDialogControl>("TfrxCheckBoxControl")
        .Enumeration("Alignment", alignmentEnum(), &C::Alignment, 1)
        .Boolean("AllowGrayed", &C::AllowGrayed, false)
        .Boolean("Checked", &C::Checked, false)
        .Enumeration("State", states, &C::State, 0)
        .Register();
    return info;
}

const TfrxClassInfo& TfrxRadioButtonControl::staticClassInfo()
{
    using C = TfrxRadioButtonControl;
    static const TfrxClassInfo& info = TfrxClassDeclaration<C, TfrxDialogControl>("TfrxRadioButtonControl")
        .Enumeration("Alignment", alignmentEnum(), &C::Alignment, 1)
        .Boolean("Checked", &C::Checked, false)
        .Register();
    return info;
}

const TfrxClassInfo& TfrxListBoxControl::staticClassInfo()
{
    using C = TfrxListBoxControl;
    // Items goes through the member's address, like the memo's Lines. ItemIndex is passed no
    // default, and the member starts at -1.
    static const TfrxClassInfo& info = TfrxClassDeclaration<C, TfrxDialogControl>("TfrxListBoxControl")
        .StringList("Items", [](C& c) { return &c.Items; })
        .Integer("ItemIndex", &C::ItemIndex)
        .Register();
    return info;
}

const TfrxClassInfo& TfrxCheckListBoxControl::staticClassInfo()
{
    using C = TfrxCheckListBoxControl;
    // Built on the list box's info, so Items and ItemIndex come with it.
    static const TfrxClassInfo& info = TfrxClassDeclaration<C, TfrxListBoxControl>("TfrxCheckListBoxControl")
        .Boolean("AllowGrayed", &C::AllowGrayed, false)
        .Boolean("Sorted", &C::Sorted, false)
        .Register();
    return info;
}

const TfrxClassInfo& TfrxComboBoxControl::staticClassInfo()
{
    // Style 0 is csDropDown. Style 2, for example, is csDropDownList.
    static const TfrxEnumInfo styles(QStringLiteral("TComboBoxStyle"),
        {"csDropDown", "csSimple", "csDropDownList", "csOwnerDrawFixed", "csOwnerDrawVariable"});
    using C = TfrxComboBoxControl;
    static const TfrxClassInfo& info = TfrxClassDeclaration<C, TfrxDialogControl>("TfrxComboBoxControl")
        .StringList("Items", [](C& c) { return &c.Items; })
        .Enumeration("Style", styles, &C::Style, 0)
        .String("Text", &C::Text)
        .Integer("ItemIndex", &C::ItemIndex)
        .String("OnChange", &C::OnChange)
        .Register();
    return info;
}

const TfrxClassInfo& TfrxDateEditControl::staticClassInfo()
{
    // DateFormat 0 is dfShort and 1 is dfLong. Kind 0 is dtkDate and 1 is dtkTime.
    static const TfrxEnumInfo formats(QStringLiteral("TDTDateFormat"), {"dfShort", "dfLong"});
    static const TfrxEnumInfo kinds(QStringLiteral("TDateTimeKind"), {"dtkDate", "dtkTime"});
    using C = TfrxDateEditControl;
    // Date and Time are separate double entries, so both are read whatever Kind holds.
    static const TfrxClassInfo& info = TfrxClassDeclaration<C, TfrxDialogControl>("TfrxDateEditControl")
        .Float("Date", &C::Date)
        .Enumeration("DateFormat", formats, &C::DateFormat, 0)
        .Enumeration("Kind", kinds, &C::Kind, 0)
        .Float("Time", &C::Time)
        .String("OnChange", &C::OnChange)
        .Register();
    return info;
}

const TfrxClassInfo& TfrxGroupBoxControl::staticClassInfo()
{
    // Declares no property of its own, so a group box reads only what TfrxDialogControl declares.
    static const TfrxClassInfo& info =
        TfrxClassDeclaration<TfrxGroupBoxControl, TfrxDialogControl>("TfrxGroupBoxControl").Register();
    return info;
}

const TfrxClassInfo& TfrxPanelControl::staticClassInfo()
{
    // One bevel table serves both BevelInner and BevelOuter: index 0 is bvNone, 1 bvLowered, 2
    // bvRaised and 3 bvSpace.
    static const TfrxEnumInfo bevels(QStringLiteral("TPanelBevel"), {"bvNone", "bvLowered", "bvRaised", "bvSpace"});
    using C = TfrxPanelControl;
    static const TfrxClassInfo& info = TfrxClassDeclaration<C, TfrxDialogControl>("TfrxPanelControl")
        .Enumeration("Alignment", alignmentEnum(), &C::Alignment, 2)
        .Enumeration("BevelInner", bevels, &C::BevelInner, 0)
        .Enumeration("BevelOuter", bevels, &C::BevelOuter, 2)
        .Integer("BevelWidth", &C::BevelWidth, 1)
        .Register();
    return info;
}

const TfrxClassInfo& TfrxBevelControl::staticClassInfo()
{
    // The shape and style names share a prefix but sit in separate tables, so index 0 means bsBox
    // for Shape and bsLowered for Style.
    static const TfrxEnumInfo shapes(QStringLiteral("TBevelShape"),
        {"bsBox", "bsFrame", "bsTopLine", "bsBottomLine", "bsLeftLine", "bsRightLine", "bsSpacer"});
    static const TfrxEnumInfo styles(QStringLiteral("TBevelStyle"), {"bsLowered", "bsRaised"});
    using C = TfrxBevelControl;
    static const TfrxClassInfo& info = TfrxClassDeclaration<C, TfrxDialogControl>("TfrxBevelControl")
        .Enumeration("Shape", shapes, &C::Shape, 0)
        .Enumeration("Style", styles, &C::Style, 0)
        .Register();
    return info;
}

const TfrxClassInfo& TfrxImageControl::staticClassInfo()
{
    using C = TfrxImageControl;
    static const TfrxClassInfo& info = TfrxClassDeclaration<C, TfrxDialogControl>("TfrxImageControl")
        .Boolean("Center", &C::Center, false)
        .Boolean("Stretch", &C::Stretch, false)
        .Register();
    return info;
}

const TfrxClassInfo& TfrxDBLookupComboBox::staticClassInfo()
{
    using C = TfrxDBLookupComboBox;
    // DataSet and DataSetName both go through getters and setters of the TfrxDataLinked base,
    // which the constructor ties to this control. The DataSet reference is typed as TfrxDataSet.
    static const TfrxClassInfo& info = TfrxClassDeclaration<C, TfrxDialogControl>("TfrxDBLookupComboBox")
        .Boolean("AutoOpenDataSet", &C::AutoOpenDataSet, false)
        .Reference<TfrxDataSet>("DataSet", &C::DataSet, &C::SetDataSet)
        .String("DataSetName", &C::DataSetName, &C::SetDataSetName)
        .String("KeyField", &C::KeyField)
        .String("ListField", &C::ListField)
        .Boolean("Sorted", &C::Sorted, false)
        .String("OnChange", &C::OnChange)
        .Register();
    return info;
}

// Registers each class above once, in declaration order, so each parent appears before its
// children.
LARKSPUR_REGISTER_CLASS(TfrxDialogControl);
LARKSPUR_REGISTER_CLASS(TfrxLabelControl);
LARKSPUR_REGISTER_CLASS(TfrxButtonControl);
LARKSPUR_REGISTER_CLASS(TfrxBitBtnControl);
LARKSPUR_REGISTER_CLASS(TfrxSpeedButtonControl);
LARKSPUR_REGISTER_CLASS(TfrxEditControl);
LARKSPUR_REGISTER_CLASS(TfrxMaskEditControl);
LARKSPUR_REGISTER_CLASS(TfrxMemoControl);
LARKSPUR_REGISTER_CLASS(TfrxCheckBoxControl);
LARKSPUR_REGISTER_CLASS(TfrxRadioButtonControl);
LARKSPUR_REGISTER_CLASS(TfrxListBoxControl);
LARKSPUR_REGISTER_CLASS(TfrxCheckListBoxControl);
LARKSPUR_REGISTER_CLASS(TfrxComboBoxControl);
LARKSPUR_REGISTER_CLASS(TfrxDateEditControl);
LARKSPUR_REGISTER_CLASS(TfrxGroupBoxControl);
LARKSPUR_REGISTER_CLASS(TfrxPanelControl);
LARKSPUR_REGISTER_CLASS(TfrxBevelControl);
LARKSPUR_REGISTER_CLASS(TfrxImageControl);
LARKSPUR_REGISTER_CLASS(TfrxDBLookupComboBox);

// Does nothing. A call to it from elsewhere keeps this object file, and with it the registrations
// above, in a static link.
void linkDialogControls() {}
