#pragma once

#include "reportfile/reportcomponent.h"

// Settings of a two-dimensional symbol (BarProperties.*). What is special
// to one symbology beyond these (PDF417 columns, Aztec layers, ...) is kept
// as it came.
class TfrxBarcode2DProperties : public TPersistent
{
    LARKSPUR_PERSISTENT(TfrxBarcode2DProperties)
public:
    QString Encoding;    // qrAuto, ... (QR Code)
    QString ErrorLevels; // ecL, ecM, ecQ, ecH (QR Code)
    int PixelSize = 4;   // units per module
    int QuietZone = 0;   // modules of white around the symbol
    int CodePage = 0;
};

// A two-dimensional bar code (QR Code, Data Matrix, PDF417, Aztec, ...) of
// newer versions. The symbology is kept by its name, so that names this
// build does not know stay as they are.
class TfrxBarcode2DView : public TfrxView
{
    LARKSPUR_PERSISTENT(TfrxBarcode2DView)
public:
    QString BarType = QStringLiteral("bcCodeQR");
    TfrxBarcode2DProperties BarProperties;
    QString Expression;
    bool FontScaled = true;
    int HAlign = 0;
    int QuietZone = 0;
    int Rotation = 0;
    bool ShowText = true;
    QString Text = QStringLiteral("12345678");
    double Zoom = 1;
};
