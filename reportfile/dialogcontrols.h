#pragma once

#include "reportfile/reportcomponent.h"
#include "reportfile/stringlist.h"

// Controls of dialog pages: the form a report shows before it runs. Each
// control publishes its place, caption, colour, font and events; what a
// control of a newer version adds is kept as it came. In a run without a
// window the controls keep the values the template stores.
class TfrxDialogControl : public TfrxReportComponent
{
    LARKSPUR_PERSISTENT(TfrxDialogControl)
public:
    TfrxDialogControl();
    QString Caption;
    int Color = -16777201; // clBtnFace
    bool Enabled = true;
    QString Hint;
    bool ShowHint = false;
    int TabOrder = 0;
    QString OnClick, OnDblClick, OnEnter, OnExit, OnKeyDown, OnKeyPress, OnKeyUp, OnMouseDown, OnMouseMove,
        OnMouseUp;
};

class TfrxLabelControl : public TfrxDialogControl
{
    LARKSPUR_PERSISTENT(TfrxLabelControl)
public:
    int Alignment = 0;
    bool AutoSize = true;
    bool WordWrap = false;
};

class TfrxButtonControl : public TfrxDialogControl
{
    LARKSPUR_PERSISTENT(TfrxButtonControl)
public:
    bool Cancel = false;
    bool Default = false;
    int ModalResult = 0;
};

// Buttons with a glyph; the glyph is kept as it came.
class TfrxBitBtnControl : public TfrxButtonControl
{
    LARKSPUR_PERSISTENT(TfrxBitBtnControl)
public:
    int Kind = 0;
};

class TfrxSpeedButtonControl : public TfrxDialogControl
{
    LARKSPUR_PERSISTENT(TfrxSpeedButtonControl)
public:
    bool Flat = false;
    int GroupIndex = 0;
    bool Down = false;
};

class TfrxEditControl : public TfrxDialogControl
{
    LARKSPUR_PERSISTENT(TfrxEditControl)
public:
    TfrxEditControl();
    QString Text;
    int MaxLength = 0;
    QString PasswordChar;
    bool ReadOnly = false;
    QString OnChange;
};

class TfrxMaskEditControl : public TfrxEditControl
{
    LARKSPUR_PERSISTENT(TfrxMaskEditControl)
public:
    QString EditMask;
};

class TfrxMemoControl : public TfrxDialogControl
{
    LARKSPUR_PERSISTENT(TfrxMemoControl)
public:
    TfrxMemoControl();
    TfrxStrings Lines;
    int ScrollBars = 0;
    bool WordWrap = true;
    bool ReadOnly = false;
    QString OnChange;
};

class TfrxCheckBoxControl : public TfrxDialogControl
{
    LARKSPUR_PERSISTENT(TfrxCheckBoxControl)
public:
    int Alignment = 1; // taRightJustify
    bool Checked = false;
    int State = 0;
    bool AllowGrayed = false;
};

class TfrxRadioButtonControl : public TfrxDialogControl
{
    LARKSPUR_PERSISTENT(TfrxRadioButtonControl)
public:
    int Alignment = 1;
    bool Checked = false;
};

class TfrxListBoxControl : public TfrxDialogControl
{
    LARKSPUR_PERSISTENT(TfrxListBoxControl)
public:
    TfrxListBoxControl();
    TfrxStrings Items;
    int ItemIndex = -1;
};

class TfrxCheckListBoxControl : public TfrxListBoxControl
{
    LARKSPUR_PERSISTENT(TfrxCheckListBoxControl)
public:
    bool AllowGrayed = false;
    bool Sorted = false;
};

class TfrxComboBoxControl : public TfrxDialogControl
{
    LARKSPUR_PERSISTENT(TfrxComboBoxControl)
public:
    TfrxComboBoxControl();
    TfrxStrings Items;
    int ItemIndex = -1;
    QString Text;
    int Style = 0;
    QString OnChange;
};

class TfrxDateEditControl : public TfrxDialogControl
{
    LARKSPUR_PERSISTENT(TfrxDateEditControl)
public:
    TfrxDateEditControl();
    // Delphi date-times: days since 1899-12-30.
    double Date = 0;
    double Time = 0;
    int DateFormat = 0;
    int Kind = 0;
    QString OnChange;
};

class TfrxGroupBoxControl : public TfrxDialogControl
{
    LARKSPUR_PERSISTENT(TfrxGroupBoxControl)
};

class TfrxPanelControl : public TfrxDialogControl
{
    LARKSPUR_PERSISTENT(TfrxPanelControl)
public:
    int Alignment = 2; // taCenter
    int BevelInner = 0;
    int BevelOuter = 1;
    int BevelWidth = 1;
};

class TfrxBevelControl : public TfrxDialogControl
{
    LARKSPUR_PERSISTENT(TfrxBevelControl)
public:
    int Shape = 0;
    int Style = 0;
};

// Pictures of dialogs are kept as they came (Picture.PropData).
class TfrxImageControl : public TfrxDialogControl
{
    LARKSPUR_PERSISTENT(TfrxImageControl)
public:
    bool Center = false;
    bool Stretch = false;
};

// A list that picks a record of a data set.
class TfrxDBLookupComboBox : public TfrxDialogControl, public TfrxDataLinked
{
    LARKSPUR_PERSISTENT(TfrxDBLookupComboBox)
public:
    TfrxDBLookupComboBox() : TfrxDataLinked(this) {}
    QString KeyField;
    QString ListField;
    bool AutoOpenDataSet = false;
    bool Sorted = false;
    QString OnChange;
};
