#pragma once

#include "reportfile/lazypart.h"
#include "reportfile/reportcomponent.h"
#include "reportfile/stringlist.h"
#include "reportfile/textappearance.h"

// Base of text objects: the text lines (Memo) and the text settings. A new text
// object allows expressions in [ and ], clips, wraps words, gaps 2 and 1, line
// spacing 2, left and top aligned.
class TfrxCustomMemoView : public TfrxStretcheable
{
    LARKSPUR_PERSISTENT(TfrxCustomMemoView)
public:
    // Newer versions keep a list of display formats as <Formats> child elements.
    bool IsKnownKeptElement(QStringView name) const override { return name.compare(u"Formats", Qt::CaseInsensitive) == 0; }
    enum HAlign { haLeft, haRight, haCenter, haBlock };
    enum VAlign { vaTop, vaBottom, vaCenter };

    TfrxWideStrings Memo;
    double CharSpacing = 0;
    // Seldom set: made on the first change (DisplayFormat.edit()).
    LazyPart<TfrxFormat> DisplayFormat;
    QString ExpressionDelimiters = QStringLiteral("[,]");
    TfrxCustomMemoView* FlowTo = nullptr;
    double GapX = 2;
    double GapY = 1;
    LazyPart<TfrxHighlight> Highlight;
    double LineSpacing = 2;
    double ParagraphGap = 0;
    CompactString Style;
    // The small members together, so that no padding falls between them.
    int HAlign = haLeft;
    int Rotation = 0;
    int VAlign = vaTop;
    bool FirstParaBreak = false;
    bool LastParaBreak = false;
    bool AutoWidth = false;
    bool AllowExpressions = true;
    bool AllowHTMLTags = false;
    bool Clipped = true;
    bool HideZeros = false;
    bool RTLReading = false;
    bool SuppressRepeated = false;
    bool Underlines = false;
    bool UseDefaultCharset = false;
    bool WordBreak = false;
    bool WordWrap = true;
    bool Wysiwyg = true;

    QString Text() const { return Memo.Text(); }
    void SetText(const QString& text) { Memo.SetText(text); }
};

// Text object.
class TfrxMemoView : public TfrxCustomMemoView
{
    LARKSPUR_PERSISTENT(TfrxMemoView)
};

// Text object for system values and aggregates.
class TfrxSysMemoView : public TfrxCustomMemoView
{
    LARKSPUR_PERSISTENT(TfrxSysMemoView)
};

// Text of dot-matrix reports: printed in the printer's own font on a grid of
// character cells, so it has a style set (FontStyle) instead of a font.
class TfrxDMPMemoView : public TfrxCustomMemoView
{
    LARKSPUR_PERSISTENT(TfrxDMPMemoView)
public:
    TfrxDMPMemoView();
    // fsxBold, fsxItalic, fsxUnderline, fsxSuperScript, fsxSubScript,
    // fsxCondensed, fsxWide, fsx12cpi, fsx15cpi
    qint64 FontStyle = 0;
    bool TruncOutboundText = true;
};

// The printer's font styles of dot-matrix objects and pages.
const TfrxEnumInfo& frxDMPFontStylesEnum();
