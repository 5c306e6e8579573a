#pragma once

#include "reportfile/persistent.h"

#include <QString>

class TfrxEnumInfo;

// The platform's font as report files carry it. A new font is Arial 10 points
// (height -13 at 96 pixels per inch), black, default character set (1).
class TFont : public TPersistent
{
    LARKSPUR_PERSISTENT(TFont)
public:
    int Charset = 1;
    int Color = 0;
    int Height = -13;
    int Orientation = 0;
    int Pitch = 0;
    int Quality = 0;
    QString Name = QStringLiteral("Arial");
    // Bit mask: fsBold 1, fsItalic 2, fsUnderline 4, fsStrikeOut 8.
    qint64 Style = 0;

    // Points at 96 pixels per inch, rounded like the platform does.
    int Size() const;
    void SetSize(int points);

    bool operator==(const TFont& other) const;
    bool operator!=(const TFont& other) const { return !(*this == other); }
};

const TfrxEnumInfo& frxFontStylesEnum();
