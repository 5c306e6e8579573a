/*
 * Declares the persisted properties of the two-dimensional bar code view and of its settings
 * object, and registers both classes. The settings are read and written as a nested object under
 * BarProperties. linkBarcode2D does nothing; FindClass calls it before its first lookup.
 */
#include "reportfile/barcode2dview.h"

#include "reportfile/classregistry.h"
#include "reportfile/dataset.h"
#include "reportfile/fileonlyclasses_p.h"

const TfrxClassInfo& TfrxBarcode2DProperties::staticClassInfo()
{
    using P = TfrxBarcode2DProperties;
    // Declares no base class here, unlike the view, which derives its declaration from TfrxView.
    static const TfrxClassInfo& info = TfrxClassDeclaration<P>("TfrxBarcode2DProperties")
        .String("Encoding", &P::Encoding)
        .Integer("QuietZone", &P::QuietZone)
        .String("ErrorLevels", &P::ErrorLevels)
        .Integer("PixelSize", &P::PixelSize)
        .Integer("CodePage", &P::CodePage)
        .Register();
    return info;
}

// Color defaults to clNone. FontScaled and ShowText default to true, as their initializers in the
// header do.
const TfrxClassInfo& TfrxBarcode2DView::staticClassInfo()
{
    using V = TfrxBarcode2DView;
    static const TfrxClassInfo& info = TfrxClassDeclaration<V, TfrxView>("TfrxBarcode2DView")
        .String("BarType", &V::BarType)
        .Object("BarProperties", [](V& v) { return &v.BarProperties; })
        .Integer("Color", &V::Color, clNone)
        .String("DataField", &V::DataField)
        .Reference<TfrxDataSet>("DataSet", &V::DataSet, &V::SetDataSet)
        .String("DataSetName", &V::DataSetName, &V::SetDataSetName)
        .String("Expression", &V::Expression)
        .Object("Font", [](V& v) { return &v.Font(); })
        .Boolean("FontScaled", &V::FontScaled, true)
        .Object("Frame", [](V& v) { return &v.Frame; })
        .Enumeration("HAlign", frxHAlignEnum(), &V::HAlign, 0)
        .Integer("QuietZone", &V::QuietZone)
        .Integer("Rotation", &V::Rotation)
        .Boolean("ShowText", &V::ShowText, true)
        .String("Text", &V::Text)
        .Float("Zoom", &V::Zoom)
        .Register();
    return info;
}

LARKSPUR_REGISTER_CLASS(TfrxBarcode2DProperties);
LARKSPUR_REGISTER_CLASS(TfrxBarcode2DView);

// Empty on purpose; calling it from FindClass gives the registry a reference to this file.
void linkBarcode2D() {}
