/*
 * Converts a rich text object's RTF document to and from its stored form and declares the object's
 * properties. Rtf and SetRtf translate between the plain document and the stored form with its
 * closing zero byte, while DefineProperties reads and writes RichEdit as a binary property with
 * neither conversion.
 */
#include "reportfile/richview.h"

#include "reportfile/classregistry.h"
#include "reportfile/dataset.h"
#include "reportfile/fileonlyclasses_p.h"
#include "reportfile/filer.h"

TfrxRichView::TfrxRichView() = default;

QByteArray TfrxRichView::Rtf() const
{
    // Strips every trailing zero byte, not only one: abc followed by two zero bytes gives abc.
    QByteArray rtf = RichEdit;
    while (rtf.endsWith('\0'))
        rtf.chop(1);
    return rtf;
}

void TfrxRichView::SetRtf(const QByteArray& rtf)
{
    // Appends one zero byte only when none ends the document: abc becomes abc plus a zero byte, a
    // document that already ends with one stays as given, and an empty one stays empty.
    RichEdit = rtf;
    if (!RichEdit.isEmpty() && !RichEdit.endsWith('\0'))
        RichEdit.append('\0');
}

void TfrxRichView::DefineProperties(TfrxFiler& Filer)
{
    // The base class's properties are defined before RichEdit.
    TfrxStretcheable::DefineProperties(Filer);
    // The last argument is true only when a document is present.
    Filer.DefineBinaryProperty(
        QStringLiteral("RichEdit"), [this](const QByteArray& value) { RichEdit = value; },
        [this] { return RichEdit; }, !RichEdit.isEmpty());
}

const TfrxClassInfo& TfrxRichView::staticClassInfo()
{
    using V = TfrxRichView;
    // ExpressionDelimiters is stored only when it differs from the default [,].
    static const TfrxClassInfo& info = TfrxClassDeclaration<V, TfrxStretcheable>("TfrxRichView")
        .Boolean("AllowExpressions", &V::AllowExpressions, true)
        .Enumeration("BrushStyle", frxBrushStyleEnum(), &V::BrushStyle, 0)
        .Integer("Color", &V::Color, clNone)
        .Integer("Cursor", &V::Cursor, 0)
        .String("DataField", &V::DataField)
        .Reference<TfrxDataSet>("DataSet", &V::DataSet, &V::SetDataSet)
        .String("DataSetName", &V::DataSetName, &V::SetDataSetName)
        .String("ExpressionDelimiters", &V::ExpressionDelimiters)
        .StoredWhen([](const V& v) { return v.ExpressionDelimiters != QLatin1String("[,]"); })
        .Object("Frame", [](V& v) { return &v.Frame; })
        .Float("GapX", &V::GapX)
        .Float("GapY", &V::GapY)
        .String("TagStr", &V::TagStr)
        .String("URL", &V::URL)
        .Boolean("Wysiwyg", &V::Wysiwyg, true)
        .Register();
    return info;
}

LARKSPUR_REGISTER_CLASS(TfrxRichView);

void linkRichView() {}
