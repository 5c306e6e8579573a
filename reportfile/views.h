#pragma once

#include "reportfile/picture.h"
#include "reportfile/reportcomponent.h"

// Picture object: keeps its aspect ratio, stretched, white, transparent colour white.
class TfrxPictureView : public TfrxStretcheable
{
    LARKSPUR_PERSISTENT(TfrxPictureView)
public:
    TfrxPictureView();
    bool AutoSize = false;
    bool Center = false;
    QString FileLink;
    int ImageIndex = -1;
    bool KeepAspectRatio = true;
    TfrxPicture Picture;
    // Cleared while prepared reports describe source objects.
    bool IsPictureStored = true;
    bool Stretched = true;
    bool HightQuality = false;
    bool Transparent = false;
    int TransparentColor = 16777215;
};

// Bar code object.
class TfrxBarCodeView : public TfrxView
{
    LARKSPUR_PERSISTENT(TfrxBarCodeView)
public:
    TfrxBarCodeView();
    int BarType = 0;
    bool CalcCheckSum = false;
    QString Expression;
    int HAlign = 0;
    int Rotation = 0;
    bool ShowText = true;
    QString Text;
    double WideBarRatio = 2;
    double Zoom = 1;
};

// Check box object.
class TfrxCheckBoxView : public TfrxStretcheable
{
    LARKSPUR_PERSISTENT(TfrxCheckBoxView)
public:
    int CheckColor = 0;
    bool Checked = true;
    int CheckStyle = 0;
    QString Expression;
    int UncheckStyle = 0;
};

// Line object (carried through).
class TfrxLineView : public TfrxView
{
    LARKSPUR_PERSISTENT(TfrxLineView)
public:
    bool Diagonal = false;
};

// A line of a dot-matrix report: printed with the printer's line
// characters, drawn here as a line.
class TfrxDMPLineView : public TfrxLineView
{
    LARKSPUR_PERSISTENT(TfrxDMPLineView)
public:
    qint64 FontStyle = 0;
};

// A printer command of a dot-matrix report: escape codes sent as they are,
// nothing to draw.
class TfrxDMPCommand : public TfrxView
{
    LARKSPUR_PERSISTENT(TfrxDMPCommand)
public:
    QString Command;
};

// Shape object (carried through).
class TfrxShapeView : public TfrxView
{
    LARKSPUR_PERSISTENT(TfrxShapeView)
public:
    int Curve = 0;
    int Shape = 0;
};

class TfrxReportPage;

// An embedded page (carried through).
class TfrxSubreport : public TfrxView
{
    LARKSPUR_PERSISTENT(TfrxSubreport)
public:
    TfrxReportPage* Page = nullptr;
    bool PrintOnParent = false;
};
