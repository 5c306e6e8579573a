/*
 * Declares the streamed properties of the view classes and registers each class. Every
 * staticClassInfo builds its declaration once, in a function-local static, naming its base class,
 * and enumeration name tables are statics beside it. Declarations that share the data-binding and
 * frame properties call the two helpers, which need a named declaration object; the others chain
 * their calls and end in Register.
 */
#include "reportfile/views.h"

#include "reportfile/classregistry.h"
#include "reportfile/dataset.h"
#include "reportfile/memoview.h"
#include "reportfile/reportpage.h"

namespace {
template <class C, class B>
void dataProperties(TfrxClassDeclaration<C, B>& d)
{
    d.String("DataField", &C::DataField);
    // The template keyword is needed because d's type depends on C and B; without it Reference
    // would not parse as a member template.
    d.template Reference<TfrxDataSet>("DataSet", &C::DataSet, &C::SetDataSet);
    // DataSet and DataSetName are both declared with a setter next to the member, unlike
    // DataField.
    d.String("DataSetName", &C::DataSetName, &C::SetDataSetName);
}
template <class C, class B>
void frameProperty(TfrxClassDeclaration<C, B>& d)
{
    // The lambda gives the declaration the address of the view's own Frame, so it is handled as a
    // nested object rather than a value.
    d.Object("Frame", [](C& v) { return &v.Frame; });
}
} // namespace

TfrxPictureView::TfrxPictureView()
{
    // Color is not a member of this class but comes from a base, so its starting value is set here
    // instead of by an initializer.
    Color = 16777215;
}

TfrxBarCodeView::TfrxBarCodeView() = default;

const TfrxClassInfo& TfrxPictureView::staticClassInfo()
{
    // An immediately called lambda, since dataProperties and frameProperty take the declaration by
    // reference and cannot sit in a call chain.
    static const TfrxClassInfo& info = [] {
        TfrxClassDeclaration<TfrxPictureView, TfrxStretcheable> d("TfrxPictureView");
        d.Integer("Cursor", &TfrxPictureView::Cursor, 0);
        d.Boolean("AutoSize", &TfrxPictureView::AutoSize, false);
        d.Boolean("Center", &TfrxPictureView::Center, false);
        dataProperties(d);
        frameProperty(d);
        d.String("FileLink", &TfrxPictureView::FileLink);
        d.Integer("ImageIndex", &TfrxPictureView::ImageIndex).NotStored();
        d.Boolean("KeepAspectRatio", &TfrxPictureView::KeepAspectRatio, true);
        // The picture is written only while IsPictureStored is set; that flag is not among the
        // declared properties itself.
        d.Object("Picture", [](TfrxPictureView& v) { return &v.Picture; })
            .StoredWhen([](const TfrxPictureView& v) { return v.IsPictureStored; });
        d.Boolean("Stretched", &TfrxPictureView::Stretched, true);
        d.String("TagStr", &TfrxPictureView::TagStr);
        d.String("URL", &TfrxPictureView::URL);
        d.Boolean("HightQuality", &TfrxPictureView::HightQuality);
        d.Boolean("Transparent", &TfrxPictureView::Transparent);
        d.Integer("TransparentColor", &TfrxPictureView::TransparentColor);
        // A lambda without a declared return type returns by value; std::ref makes it return a
        // reference wrapper, which binds info to the object Register returns rather than to a
        // copy.
        return std::ref(d.Register());
    }();
    return info;
}

const TfrxClassInfo& TfrxBarCodeView::staticClassInfo()
{
    // Twenty-five names; BarType is declared against them with no default, unlike BrushStyle and
    // HAlign below.
    static const TfrxEnumInfo types(QStringLiteral("TfrxBarcodeType"),
        {"bcCode_2_5_interleaved", "bcCode_2_5_industrial", "bcCode_2_5_matrix", "bcCode39", "bcCode39Extended",
            "bcCode128", "bcCode128A", "bcCode128B", "bcCode128C", "bcCode93", "bcCode93Extended", "bcCodeMSI",
            "bcCodePostNet", "bcCodeCodabar", "bcCodeEAN8", "bcCodeEAN13", "bcCodeUPC_A", "bcCodeUPC_E0",
            "bcCodeUPC_E1", "bcCodeUPC_Supp2", "bcCodeUPC_Supp5", "bcCodeEAN128", "bcCodeEAN128A", "bcCodeEAN128B",
            "bcCodeEAN128C"});
    static const TfrxClassInfo& info = [] {
        TfrxClassDeclaration<TfrxBarCodeView, TfrxView> d("TfrxBarCodeView");
        d.Enumeration("BarType", types, &TfrxBarCodeView::BarType);
        d.Enumeration("BrushStyle", frxBrushStyleEnum(), &TfrxBarCodeView::BrushStyle, 0);
        d.Boolean("CalcCheckSum", &TfrxBarCodeView::CalcCheckSum, false);
        d.Integer("Color", &TfrxBarCodeView::Color, clNone);
        d.Integer("Cursor", &TfrxBarCodeView::Cursor, 0);
        dataProperties(d);
        d.String("Expression", &TfrxBarCodeView::Expression);
        frameProperty(d);
        d.Enumeration("HAlign", frxHAlignEnum(), &TfrxBarCodeView::HAlign, 0);
        d.Integer("Rotation", &TfrxBarCodeView::Rotation);
        d.Boolean("ShowText", &TfrxBarCodeView::ShowText, true);
        d.String("TagStr", &TfrxBarCodeView::TagStr);
        d.String("Text", &TfrxBarCodeView::Text);
        d.String("URL", &TfrxBarCodeView::URL);
        d.Float("WideBarRatio", &TfrxBarCodeView::WideBarRatio);
        d.Float("Zoom", &TfrxBarCodeView::Zoom);
        // Font and ParentFont come from a base; the font is written only when ParentFont() returns
        // false.
        d.Object("Font", [](TfrxBarCodeView& v) { return &v.Font(); })
            .StoredWhen([](const TfrxBarCodeView& v) { return !v.ParentFont(); });
        return std::ref(d.Register());
    }();
    return info;
}

const TfrxClassInfo& TfrxCheckBoxView::staticClassInfo()
{
    // There are separate name tables for the two styles because the same position names a
    // different mark: index 1 is csCheck in one and usCross in the other.
    static const TfrxEnumInfo checks(QStringLiteral("TfrxCheckStyle"), {"csCross", "csCheck", "csLineCross", "csPlus"});
    static const TfrxEnumInfo unchecks(QStringLiteral("TfrxUncheckStyle"), {"usEmpty", "usCross", "usLineCross", "usMinus"});
    static const TfrxClassInfo& info = [] {
        TfrxClassDeclaration<TfrxCheckBoxView, TfrxStretcheable> d("TfrxCheckBoxView");
        d.Enumeration("BrushStyle", frxBrushStyleEnum(), &TfrxCheckBoxView::BrushStyle, 0);
        d.Integer("CheckColor", &TfrxCheckBoxView::CheckColor);
        d.Boolean("Checked", &TfrxCheckBoxView::Checked, true);
        d.Enumeration("CheckStyle", checks, &TfrxCheckBoxView::CheckStyle);
        d.Integer("Color", &TfrxCheckBoxView::Color, clNone);
        d.Integer("Cursor", &TfrxCheckBoxView::Cursor, 0);
        dataProperties(d);
        d.String("Expression", &TfrxCheckBoxView::Expression);
        frameProperty(d);
        d.String("TagStr", &TfrxCheckBoxView::TagStr);
        d.Enumeration("UncheckStyle", unchecks, &TfrxCheckBoxView::UncheckStyle, 0);
        d.String("URL", &TfrxCheckBoxView::URL);
        return std::ref(d.Register());
    }();
    return info;
}

const TfrxClassInfo& TfrxLineView::staticClassInfo()
{
    // No helper is called here: the line declares Frame itself and has no data binding, so the
    // chained form is enough.
    static const TfrxClassInfo& info = TfrxClassDeclaration<TfrxLineView, TfrxView>("TfrxLineView")
        .Integer("Color", &TfrxLineView::Color, clNone)
        .Boolean("Diagonal", &TfrxLineView::Diagonal, false)
        .Object("Frame", [](TfrxLineView& v) { return &v.Frame; })
        .Register();
    return info;
}

const TfrxClassInfo& TfrxDMPLineView::staticClassInfo()
{
    // FontStyle is declared through Set over the dot-matrix font style names rather than through
    // Enumeration, and is held in a qint64 with 0 as default.
    static const TfrxClassInfo& info = TfrxClassDeclaration<TfrxDMPLineView, TfrxLineView>("TfrxDMPLineView")
        .Set("FontStyle", frxDMPFontStylesEnum(), &TfrxDMPLineView::FontStyle, 0)
        .Register();
    return info;
}

const TfrxClassInfo& TfrxDMPCommand::staticClassInfo()
{
    // Command is the only property added to TfrxView's declaration.
    static const TfrxClassInfo& info = TfrxClassDeclaration<TfrxDMPCommand, TfrxView>("TfrxDMPCommand")
        .String("Command", &TfrxDMPCommand::Command)
        .Register();
    return info;
}

const TfrxClassInfo& TfrxShapeView::staticClassInfo()
{
    static const TfrxEnumInfo shapes(QStringLiteral("TfrxShapeKind"),
        {"skRectangle", "skRoundRectangle", "skEllipse", "skTriangle", "skDiamond", "skDiagonal1", "skDiagonal2"});
    static const TfrxClassInfo& info = TfrxClassDeclaration<TfrxShapeView, TfrxView>("TfrxShapeView")
        .Enumeration("BrushStyle", frxBrushStyleEnum(), &TfrxShapeView::BrushStyle, 0)
        .Integer("Color", &TfrxShapeView::Color, clNone)
        .Integer("Curve", &TfrxShapeView::Curve, 0)
        .Object("Frame", [](TfrxShapeView& v) { return &v.Frame; })
        .Enumeration("Shape", shapes, &TfrxShapeView::Shape, 0)
        .Register();
    return info;
}

const TfrxClassInfo& TfrxSubreport::staticClassInfo()
{
    // Page is a reference to a report page declared without a setter, unlike DataSet in the helper
    // above.
    static const TfrxClassInfo& info = TfrxClassDeclaration<TfrxSubreport, TfrxView>("TfrxSubreport")
        .Reference<TfrxReportPage>("Page", &TfrxSubreport::Page)
        .Boolean("PrintOnParent", &TfrxSubreport::PrintOnParent, false)
        .Register();
    return info;
}

// One registration for each class whose staticClassInfo is defined above.
LARKSPUR_REGISTER_CLASS(TfrxPictureView);
LARKSPUR_REGISTER_CLASS(TfrxBarCodeView);
LARKSPUR_REGISTER_CLASS(TfrxCheckBoxView);
LARKSPUR_REGISTER_CLASS(TfrxLineView);
LARKSPUR_REGISTER_CLASS(TfrxDMPLineView);
LARKSPUR_REGISTER_CLASS(TfrxDMPCommand);
LARKSPUR_REGISTER_CLASS(TfrxShapeView);
LARKSPUR_REGISTER_CLASS(TfrxSubreport);
