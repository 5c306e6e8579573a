#include "reportfile/font.h"

#include "reportfile/classregistry.h"

#include <cmath>

const TfrxEnumInfo& frxFontStylesEnum()
{
    static const TfrxEnumInfo info(QStringLiteral("TFontStyles"), {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"});
    return info;
}

namespace {
const TfrxEnumInfo& pitchEnum()
{
    static const TfrxEnumInfo info(QStringLiteral("TFontPitch"), {"fpDefault", "fpVariable", "fpFixed"});
    return info;
}
const TfrxEnumInfo& qualityEnum()
{
    static const TfrxEnumInfo info(QStringLiteral("TFontQuality"),
        {"fqDefault", "fqDraft", "fqProof", "fqNonAntialiased", "fqAntialiased", "fqClearType", "fqClearTypeNatural"});
    return info;
}
} // namespace

int TFont::Size() const
{
    return -static_cast<int>(std::lround(Height * 72.0 / 96.0));
}

void TFont::SetSize(int points)
{
    Height = -static_cast<int>(std::lround(points * 96.0 / 72.0));
}

bool TFont::operator==(const TFont& other) const
{
    return Charset == other.Charset && Color == other.Color && Height == other.Height && Name == other.Name
        && Orientation == other.Orientation && Pitch == other.Pitch && Style == other.Style && Quality == other.Quality;
}

const TfrxClassInfo& TFont::staticClassInfo()
{
    static const TfrxClassInfo& info = TfrxClassDeclaration<TFont>("TFont")
        .Integer("Charset", &TFont::Charset)
        .Integer("Color", &TFont::Color)
        .Integer("Height", &TFont::Height)
        .String("Name", &TFont::Name)
        .Integer("Orientation", &TFont::Orientation, 0)
        .Enumeration("Pitch", pitchEnum(), &TFont::Pitch, 0)
        .Integer("Size", &TFont::Size, &TFont::SetSize).NotStored()
        .Set("Style", frxFontStylesEnum(), &TFont::Style)
        .Enumeration("Quality", qualityEnum(), &TFont::Quality, 0)
        .Register();
    return info;
}

LARKSPUR_REGISTER_CLASS(TFont);
