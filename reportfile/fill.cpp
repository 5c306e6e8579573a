#include "reportfile/fill.h"

#include "reportfile/classregistry.h"
#include "reportfile/reportcomponent.h"

const TfrxEnumInfo& frxFillTypeEnum()
{
    static const TfrxEnumInfo info(QStringLiteral("TfrxFillType"), {"ftBrush", "ftGradient", "ftGlass"});
    return info;
}

const TfrxClassInfo& TfrxFill::staticClassInfo()
{
    static const TfrxEnumInfo gradients(QStringLiteral("TfrxGradientStyle"),
        {"gsHorizontal", "gsVertical", "gsElliptic", "gsRectangle", "gsVertCenter", "gsHorizCenter"});
    static const TfrxEnumInfo orientations(QStringLiteral("TfrxFillOrientation"),
        {"foVertical", "foHorizontal", "foVerticalMirror", "foHorizontalMirror"});
    using F = TfrxFill;
    static const TfrxClassInfo& info = TfrxClassDeclaration<F>("TfrxFill")
        .Integer("BackColor", &F::BackColor, clNone)
        .Integer("ForeColor", &F::ForeColor, 0)
        .Enumeration("Style", frxBrushStyleEnum(), &F::Style, 0)
        .Integer("StartColor", &F::StartColor, 16777215)
        .Integer("EndColor", &F::EndColor, 0)
        .Enumeration("GradientStyle", gradients, &F::GradientStyle, 0)
        .Integer("Color", &F::Color, clNone)
        .Float("Blend", &F::Blend)
        .StoredWhen([](const F& f) { return f.Blend != 0.3; })
        .Boolean("Hatch", &F::Hatch, false)
        .Enumeration("Orientation", orientations, &F::Orientation, 0)
        .Register();
    return info;
}

LARKSPUR_REGISTER_CLASS(TfrxFill);
