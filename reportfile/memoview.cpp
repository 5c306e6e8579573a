#include "reportfile/memoview.h"

#include "reportfile/classregistry.h"
#include "reportfile/dataset.h"

namespace {
const TfrxEnumInfo& vAlignEnum()
{
    static const TfrxEnumInfo info(QStringLiteral("TfrxVAlign"), {"vaTop", "vaBottom", "vaCenter"});
    return info;
}

// The published properties that the two text classes share, each declared once.
template <class C>
struct MemoProperties
{
    using D = TfrxClassDeclaration<C, TfrxCustomMemoView>;
    static void AutoWidth(D& d) { d.Boolean("AutoWidth", &C::AutoWidth, false); }
    static void BrushStyle(D& d) { d.Enumeration("BrushStyle", frxBrushStyleEnum(), &C::BrushStyle, 0); }
    static void CharSpacing(D& d) { d.Float("CharSpacing", &C::CharSpacing).StoredWhen([](const C& m) { return m.CharSpacing != 0; }); }
    static void Color(D& d) { d.Integer("Color", &C::Color, clNone); }
    static void DisplayFormat(D& d) { d.Object("DisplayFormat", &C::DisplayFormat); }
    static void Font(D& d)
    {
        d.Object("Font", [](C& m) { return &m.Font(); }).StoredWhen([](const C& m) { return !m.ParentFont(); });
    }
    static void Frame(D& d) { d.Object("Frame", [](C& m) { return &m.Frame; }); }
    static void GapX(D& d) { d.Float("GapX", &C::GapX).StoredWhen([](const C& m) { return m.GapX != 2; }); }
    static void GapY(D& d) { d.Float("GapY", &C::GapY).StoredWhen([](const C& m) { return m.GapY != 1; }); }
    static void HAlign(D& d) { d.Enumeration("HAlign", frxHAlignEnum(), &C::HAlign, 0); }
    static void HideZeros(D& d) { d.Boolean("HideZeros", &C::HideZeros, false); }
    static void Highlight(D& d)
    {
        d.Object("Highlight", &C::Highlight)
            .StoredWhen([](const C& m) { return !m.Highlight.get().Condition.toString().trimmed().isEmpty(); });
    }
    static void Memo(D& d) { d.Object("Memo", [](C& m) { return &m.Memo; }); }
    static void ParentFont(D& d)
    {
        d.Boolean("ParentFont", [](const C& m) { return m.ParentFont(); }, [](C& m, bool v) { m.SetParentFont(v); }, true);
    }
    static void Rotation(D& d) { d.Integer("Rotation", &C::Rotation, 0); }
    static void RTLReading(D& d) { d.Boolean("RTLReading", &C::RTLReading, false); }
    static void Style(D& d) { d.String("Style", &C::Style); }
    static void SuppressRepeated(D& d) { d.Boolean("SuppressRepeated", &C::SuppressRepeated, false); }
    static void VAlign(D& d) { d.Enumeration("VAlign", vAlignEnum(), &C::VAlign, 0); }
    static void WordWrap(D& d) { d.Boolean("WordWrap", &C::WordWrap, true); }
};
} // namespace

const TfrxClassInfo& TfrxCustomMemoView::staticClassInfo()
{
    static const TfrxClassInfo& info = TfrxClassDeclaration<TfrxCustomMemoView, TfrxStretcheable>("TfrxCustomMemoView")
        .Boolean("FirstParaBreak", &TfrxCustomMemoView::FirstParaBreak, false)
        .Boolean("LastParaBreak", &TfrxCustomMemoView::LastParaBreak, false)
        .Integer("Cursor", &TfrxCustomMemoView::Cursor, 0)
        .String("TagStr", &TfrxCustomMemoView::TagStr)
        .String("URL", &TfrxCustomMemoView::URL)
        .ObjectText([](const TfrxCustomMemoView& m) { return m.Memo.Text(); },
            [](TfrxCustomMemoView& m, QString&& text) { m.Memo.SetText(std::move(text)); })
        .Register();
    return info;
}

const TfrxClassInfo& TfrxMemoView::staticClassInfo()
{
    using P = MemoProperties<TfrxMemoView>;
    static const TfrxClassInfo& info = [] {
        TfrxClassDeclaration<TfrxMemoView, TfrxCustomMemoView> d("TfrxMemoView");
        P::AutoWidth(d);
        d.Boolean("AllowExpressions", &TfrxMemoView::AllowExpressions, true);
        d.Boolean("AllowHTMLTags", &TfrxMemoView::AllowHTMLTags, false);
        P::BrushStyle(d);
        P::CharSpacing(d);
        d.Boolean("Clipped", &TfrxMemoView::Clipped, true);
        P::Color(d);
        d.String("DataField", &TfrxMemoView::DataField);
        d.Reference<TfrxDataSet>("DataSet", &TfrxMemoView::DataSet, &TfrxMemoView::SetDataSet);
        d.String("DataSetName", &TfrxMemoView::DataSetName, &TfrxMemoView::SetDataSetName);
        P::DisplayFormat(d);
        d.String("ExpressionDelimiters", &TfrxMemoView::ExpressionDelimiters)
            .StoredWhen([](const TfrxMemoView& m) { return m.ExpressionDelimiters != QLatin1String("[,]"); });
        d.Reference<TfrxCustomMemoView>("FlowTo", &TfrxMemoView::FlowTo);
        P::Font(d);
        P::Frame(d);
        P::GapX(d);
        P::GapY(d);
        P::HAlign(d);
        P::HideZeros(d);
        P::Highlight(d);
        d.Float("LineSpacing", &TfrxMemoView::LineSpacing)
            .StoredWhen([](const TfrxMemoView& m) { return m.LineSpacing != 2; });
        P::Memo(d);
        d.Float("ParagraphGap", &TfrxMemoView::ParagraphGap)
            .StoredWhen([](const TfrxMemoView& m) { return m.ParagraphGap != 0; });
        P::ParentFont(d);
        P::Rotation(d);
        P::RTLReading(d);
        P::Style(d);
        P::SuppressRepeated(d);
        d.Boolean("Underlines", &TfrxMemoView::Underlines, false);
        d.Boolean("UseDefaultCharset", &TfrxMemoView::UseDefaultCharset, false);
        d.Boolean("WordBreak", &TfrxMemoView::WordBreak, false);
        P::WordWrap(d);
        d.Boolean("Wysiwyg", &TfrxMemoView::Wysiwyg, true);
        P::VAlign(d);
        return std::ref(d.Register());
    }();
    return info;
}

const TfrxClassInfo& TfrxSysMemoView::staticClassInfo()
{
    using P = MemoProperties<TfrxSysMemoView>;
    static const TfrxClassInfo& info = [] {
        TfrxClassDeclaration<TfrxSysMemoView, TfrxCustomMemoView> d("TfrxSysMemoView");
        P::AutoWidth(d);
        P::BrushStyle(d);
        P::CharSpacing(d);
        P::Color(d);
        P::DisplayFormat(d);
        P::Font(d);
        P::Frame(d);
        P::GapX(d);
        P::GapY(d);
        P::HAlign(d);
        P::HideZeros(d);
        P::Highlight(d);
        P::Memo(d);
        P::ParentFont(d);
        P::Rotation(d);
        P::RTLReading(d);
        P::Style(d);
        P::SuppressRepeated(d);
        P::VAlign(d);
        P::WordWrap(d);
        return std::ref(d.Register());
    }();
    return info;
}

LARKSPUR_REGISTER_CLASS(TfrxCustomMemoView);
LARKSPUR_REGISTER_CLASS(TfrxMemoView);
LARKSPUR_REGISTER_CLASS(TfrxSysMemoView);

const TfrxEnumInfo& frxDMPFontStylesEnum()
{
    static const TfrxEnumInfo info(QStringLiteral("TfrxDMPFontStyles"),
        {"fsxBold", "fsxItalic", "fsxUnderline", "fsxSuperScript", "fsxSubScript", "fsxCondensed", "fsxWide",
            "fsx12cpi", "fsx15cpi"});
    return info;
}

TfrxDMPMemoView::TfrxDMPMemoView()
{
    // The cell of a dot-matrix page is 9.6 by 17 units: a 12-point
    // fixed-pitch font fills it, with no gaps.
    SetParentFont(false);
    Font().Name = QStringLiteral("Courier New");
    Font().Height = -16;
    GapX = 0;
    GapY = 0;
    LineSpacing = 0;
}

const TfrxClassInfo& TfrxDMPMemoView::staticClassInfo()
{
    using C = TfrxDMPMemoView;
    using P = MemoProperties<C>;
    static const TfrxClassInfo& info = [] {
        TfrxClassDeclaration<C, TfrxCustomMemoView> d("TfrxDMPMemoView");
        P::AutoWidth(d);
        d.Boolean("AllowExpressions", &C::AllowExpressions, true);
        d.String("DataField", &C::DataField);
        d.Reference<TfrxDataSet>("DataSet", &C::DataSet, &C::SetDataSet);
        d.String("DataSetName", &C::DataSetName, &C::SetDataSetName);
        P::DisplayFormat(d);
        d.String("ExpressionDelimiters", &C::ExpressionDelimiters)
            .StoredWhen([](const C& m) { return m.ExpressionDelimiters != QLatin1String("[,]"); });
        d.Reference<TfrxCustomMemoView>("FlowTo", &C::FlowTo);
        d.Set("FontStyle", frxDMPFontStylesEnum(), &C::FontStyle, 0);
        P::Frame(d);
        P::HAlign(d);
        P::HideZeros(d);
        P::Highlight(d);
        P::Memo(d);
        P::SuppressRepeated(d);
        d.Boolean("TruncOutboundText", &C::TruncOutboundText, true);
        P::VAlign(d);
        P::WordWrap(d);
        return std::ref(d.Register());
    }();
    return info;
}

LARKSPUR_REGISTER_CLASS(TfrxDMPMemoView);
