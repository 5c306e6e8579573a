#include "reportfile/frame.h"

#include "reportfile/classregistry.h"

const TfrxEnumInfo& frxFrameStyleEnum()
{
    static const TfrxEnumInfo info(QStringLiteral("TfrxFrameStyle"),
        {"fsSolid", "fsDash", "fsDot", "fsDashDot", "fsDashDotDot", "fsDouble", "fsAltDot", "fsSquare"});
    return info;
}

const TfrxEnumInfo& frxFrameTypesEnum()
{
    static const TfrxEnumInfo info(QStringLiteral("TfrxFrameTypes"), {"ftLeft", "ftRight", "ftTop", "ftBottom"});
    return info;
}

template <int Side>
const TfrxFrame* TfrxFrameSide<Side>::Frame() const
{
    // How far the side stands from the start of its frame, measured once on
    // a frame of its own.
    static const std::ptrdiff_t offset = [] {
        const TfrxFrame probe;
        return reinterpret_cast<const char*>(probe.Sides()[Side]) - reinterpret_cast<const char*>(&probe);
    }();
    return reinterpret_cast<const TfrxFrame*>(reinterpret_cast<const char*>(this) - offset);
}

template class TfrxFrameSide<0>;
template class TfrxFrameSide<1>;
template class TfrxFrameSide<2>;
template class TfrxFrameSide<3>;

TfrxFrame::TfrxFrame(const TfrxFrame& other) : TPersistent()
{
    *this = other;
}

TfrxFrame& TfrxFrame::operator=(const TfrxFrame& other)
{
    Color = other.Color;
    DropShadow = other.DropShadow;
    ShadowColor = other.ShadowColor;
    ShadowWidth = other.ShadowWidth;
    Style = other.Style;
    Typ = other.Typ;
    Width = other.Width;
    const auto theirs = other.Sides();
    for (int i = 0; TfrxFrameLine* side : Sides())
        *side = *theirs[static_cast<size_t>(i++)];
    return *this;
}

void TfrxFrame::SetColor(int color)
{
    Color = color;
    for (TfrxFrameLine* side : Sides())
        side->Color = color;
}

void TfrxFrame::SetStyle(int style)
{
    Style = style;
    for (TfrxFrameLine* side : Sides())
        side->Style = style;
}

void TfrxFrame::SetWidth(double width)
{
    Width = width;
    for (TfrxFrameLine* side : Sides())
        side->Width = width;
}

const TfrxClassInfo& TfrxFrameLine::staticClassInfo()
{
    static const TfrxClassInfo& info = TfrxClassDeclaration<TfrxFrameLine>("TfrxFrameLine")
        .Integer("Color", &TfrxFrameLine::Color)
        .StoredWhen([](const TfrxFrameLine& l) { return !l.Frame() || l.Color != l.Frame()->Color; })
        .Enumeration("Style", frxFrameStyleEnum(), &TfrxFrameLine::Style)
        .StoredWhen([](const TfrxFrameLine& l) { return !l.Frame() || l.Style != l.Frame()->Style; })
        .Float("Width", &TfrxFrameLine::Width)
        .StoredWhen([](const TfrxFrameLine& l) { return !l.Frame() || l.Width != l.Frame()->Width; })
        .Register();
    return info;
}

const TfrxClassInfo& TfrxFrame::staticClassInfo()
{
    static const TfrxClassInfo& info = TfrxClassDeclaration<TfrxFrame>("TfrxFrame")
        .Integer("Color", [](const TfrxFrame& f) { return f.Color; }, &TfrxFrame::SetColor, 0)
        .Boolean("DropShadow", &TfrxFrame::DropShadow, false)
        .Integer("ShadowColor", &TfrxFrame::ShadowColor, 0)
        .Float("ShadowWidth", &TfrxFrame::ShadowWidth)
        .StoredWhen([](const TfrxFrame& f) { return f.ShadowWidth != 4; })
        .Enumeration("Style", frxFrameStyleEnum(), [](const TfrxFrame& f) { return f.Style; }, &TfrxFrame::SetStyle, 0)
        .Set("Typ", frxFrameTypesEnum(), &TfrxFrame::Typ)
        .StoredWhen([](const TfrxFrame& f) { return f.Typ != 0; })
        .Float("Width", [](const TfrxFrame& f) { return f.Width; }, &TfrxFrame::SetWidth)
        .StoredWhen([](const TfrxFrame& f) { return f.Width != 1; })
        .Object("LeftLine", [](TfrxFrame& f) { return &f.LeftLine; })
        .Object("TopLine", [](TfrxFrame& f) { return &f.TopLine; })
        .Object("RightLine", [](TfrxFrame& f) { return &f.RightLine; })
        .Object("BottomLine", [](TfrxFrame& f) { return &f.BottomLine; })
        .Register();
    return info;
}

LARKSPUR_REGISTER_CLASS(TfrxFrameLine);
LARKSPUR_REGISTER_CLASS(TfrxFrame);
