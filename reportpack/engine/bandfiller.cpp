/*
 * Makes the printed copy of a band from its design. fill copies the band, fills each view of the
 * copy from data fields or expressions through the report's evaluator, takes out hidden and
 * subreport views, and stretches the band when it is marked Stretched. The context's current band
 * is set to the source before evaluating, and discover runs the memo expansions in discovering
 * mode ahead of printing. Errors go to the report through addError rather than stopping the fill.
 * m_lastTexts remembers each SuppressRepeated memo's last text across calls to fill.
 */
#include "reportpack/engine/bandfiller.h"

#include "reportpack/engine/objectcopy.h"
#include "reportpack/engine/reportexpressioncontext.h"
#include "reportpack/engine/richtextfill.h"
#include "reportpack/engine/textmeasurer.h"

#include "reportfile/bands.h"
#include "reportfile/barcode2dview.h"
#include "reportfile/classregistry.h"
#include "reportfile/memoview.h"
#include "reportfile/report.h"
#include "reportfile/richview.h"
#include "reportfile/views.h"
#include "reportpack/script/delphiformat.h"
#include "reportpack/script/expressionevaluator.h"
#include "reportpack/script/memotextexpansion.h"
#include "platform/regularfile.h"
#include "platform/richtext/rtfreader.h"

#include <QFile>

#include <algorithm>
#include <vector>

namespace {

// Compared by number with the views' StretchMode and ShiftMode properties.
enum StretchMode { smDontStretch, smActualHeight, smMaxHeight };
enum ShiftMode { smDontShift, smAlways, smWhenOverlapped };

MemoTextOptions memoOptions(const TfrxCustomMemoView& memo)
{
    MemoTextOptions options;
    // Kind is clamped to 0..3, so an out-of-range value in the file still maps to a
    // TfrxFormatKind.
    options.displayFormat.kind = static_cast<TfrxFormatKind>(qBound(0, memo.DisplayFormat.get().Kind, 3));
    options.displayFormat.formatStr = memo.DisplayFormat.get().FormatStr();
    options.displayFormat.decimalSeparator = memo.DisplayFormat.get().DecimalSeparator;
    options.displayFormat.thousandSeparator = memo.DisplayFormat.get().ThousandSeparator;
    options.delimiters = ExpressionDelimiters::fromProperty(memo.ExpressionDelimiters);
    options.allowExpressions = memo.AllowExpressions;
    options.hideZeros = memo.HideZeros;
    return options;
}

QString linkedDataSetName(TfrxView& view)
{
    TfrxDataLink* link = view.DataLink();
    // An empty name means the view has no data link.
    return link ? link->DataSetName() : QString();
}

} // namespace

BandFiller::BandFiller(TfrxReport& report, ReportExpressionContext& context, ExpressionEvaluator& evaluator,
                       const TextMeasurer* measurer)
    : m_report(report), m_context(context), m_evaluator(evaluator), m_measurer(measurer)
{
}

void BandFiller::addError(const QString& message)
{
    m_report.AddError(message);
}

QString BandFiller::evaluateToText(const QString& expression)
{
    try {
        // On an error, the message is both reported and returned, so it becomes the printed text.
        return delphiVariantToString(m_evaluator.evaluate(expression), m_evaluator.formatSettings());
    } catch (const ExpressionError& error) {
        addError(error.message());
        return error.message();
    }
}

void BandFiller::discover(const TfrxBand& band)
{
    // Expansion runs with the discovering flag set and its results are thrown away; the flag is
    // cleared afterwards, so later evaluation runs normally.
    m_context.setCurrentBand(const_cast<TfrxBand*>(&band));
    m_context.setDiscovering(true);
    for (const auto& object : band.Objects()) {
        const auto* memo = dynamic_cast<const TfrxCustomMemoView*>(object.get());
        if (!memo || !memo->AllowExpressions)
            continue;
        expandMemoText(memo->Text(), m_evaluator, memoOptions(*memo));
    }
    m_context.setDiscovering(false);
}

QString BandFiller::memoText(const TfrxCustomMemoView& source)
{
    const MemoTextOptions options = memoOptions(source);
    auto& view = const_cast<TfrxCustomMemoView&>(source);
    // A data field wins over the text. The memo's own data set is used first, then one found by
    // its link's name. When neither is found, the code falls through to the text.
    if (!source.DataField.isEmpty()) {
        const QString dataSetName = linkedDataSetName(view);
        TfrxDataSet* dataSet = source.DataSet() ? source.DataSet() : m_context.findDataSet(dataSetName);
        if (dataSet)
            return formatDisplayValue(m_context.fieldValue(dataSet, source.DataField), options,
                                      m_evaluator.formatSettings());
    }
    // Text with expressions turned off is printed exactly as written.
    if (!source.AllowExpressions)
        return source.Text();
    MemoExpansion expansion = expandMemoText(source.Text(), m_evaluator, options);
    for (const QString& error : std::as_const(expansion.errors))
        addError(error);
    // Lines keep no final line break of their own; the text of one line has none.
    if (expansion.text.endsWith(u"\r\n"))
        expansion.text.chop(2);
    return expansion.text;
}

void BandFiller::applyHighlight(TfrxCustomMemoView& copy)
{
    // A blank condition costs no evaluation and leaves the copy as designed.
    if (copy.Highlight.get().Condition.toString().trimmed().isEmpty())
        return;
    try {
        const QVariant value = m_evaluator.evaluate(copy.Highlight.get().Condition);
        if (value.toBool()) {
            // The parent font is switched off first, so the highlight font stays with the copy. A
            // false condition keeps the copy's own font and colour.
            copy.SetParentFont(false);
            copy.SetFont(copy.Highlight.get().Font);
            copy.Color = copy.Highlight.get().Color;
        }
    } catch (const ExpressionError& error) {
        addError(error.message());
    }
}

void BandFiller::fillView(TfrxView& copy, const TfrxView& source)
{
    if (const auto* memo = dynamic_cast<const TfrxCustomMemoView*>(&source)) {
        auto& target = static_cast<TfrxCustomMemoView&>(copy);
        QString text = memoText(*memo);
        // The last text is kept per source memo and stored even when it repeats. "A", "A", "A",
        // "B" prints "A", "", "", "B".
        if (memo->SuppressRepeated) {
            const auto last = m_lastTexts.constFind(memo);
            const bool repeated = last != m_lastTexts.constEnd() && *last == text;
            m_lastTexts.insert(memo, text);
            if (repeated)
                text.clear();
        }
        target.SetText(text);
        applyHighlight(target);
        // Auto width applies only when a measurer was given; otherwise the design width stays.
        if (target.AutoWidth && m_measurer)
            target.Width = m_measurer->textWidth(text, target);
        return;
    }
    // Each view type is tested in turn and returns once handled. A view of none of these types
    // keeps what was copied.
    if (const auto* rich = dynamic_cast<const TfrxRichView*>(&source)) {
        fillRichText(static_cast<TfrxRichView&>(copy), *rich);
        return;
    }
    if (const auto* picture = dynamic_cast<const TfrxPictureView*>(&source)) {
        fillPicture(static_cast<TfrxPictureView&>(copy), *picture);
        return;
    }
    if (const auto* checkBox = dynamic_cast<const TfrxCheckBoxView*>(&source)) {
        auto& target = static_cast<TfrxCheckBoxView&>(copy);
        try {
            // A blank expression leaves Checked as it was copied from the design.
            if (!checkBox->Expression.trimmed().isEmpty())
                target.Checked = m_evaluator.evaluate(checkBox->Expression).toBool();
        } catch (const ExpressionError& error) {
            addError(error.message());
        }
        return;
    }
    if (const auto* barcode2D = dynamic_cast<const TfrxBarcode2DView*>(&source)) {
        auto& target = static_cast<TfrxBarcode2DView&>(copy);
        if (!barcode2D->DataField.isEmpty()) {
            // With a data field but no data set found, the copied text stays.
            if (TfrxDataSet* dataSet = m_context.findDataSet(linkedDataSetName(const_cast<TfrxBarcode2DView&>(*barcode2D))))
                target.Text = delphiVariantToString(m_context.fieldValue(dataSet, barcode2D->DataField),
                                                    m_evaluator.formatSettings());
        } else if (!barcode2D->Expression.trimmed().isEmpty()) {
            target.Text = evaluateToText(barcode2D->Expression);
        }
        return;
    }
    if (const auto* barCode = dynamic_cast<const TfrxBarCodeView*>(&source)) {
        auto& target = static_cast<TfrxBarCodeView&>(copy);
        if (!barCode->DataField.isEmpty()) {
            if (TfrxDataSet* dataSet = m_context.findDataSet(linkedDataSetName(const_cast<TfrxBarCodeView&>(*barCode))))
                target.Text = delphiVariantToString(m_context.fieldValue(dataSet, barCode->DataField),
                                                    m_evaluator.formatSettings());
        } else if (!barCode->Expression.trimmed().isEmpty()) {
            target.Text = evaluateToText(barCode->Expression);
        }
    }
}

void BandFiller::fillRichText(TfrxRichView& copy, const TfrxRichView& source)
{
    if (!source.DataField.isEmpty()) {
        TfrxDataSet* dataSet = m_context.findDataSet(linkedDataSetName(const_cast<TfrxRichView&>(source)));
        if (!dataSet)
            return;
        // A field holds an RTF document, or plain text shown in one font.
        const QVariant value = m_context.fieldValue(dataSet, source.DataField);
        // A value that is not a byte array gives empty bytes for the RTF check, so it is printed
        // as plain text.
        const QByteArray bytes = value.typeId() == QMetaType::QByteArray ? value.toByteArray() : QByteArray();
        copy.SetRtf(RtfReader::isRtf(bytes) ? bytes
                    : plainTextToRtf(delphiVariantToString(value, m_evaluator.formatSettings())));
        return;
    }
    // Expressions are expanded only when allowed and when there is rich content at all.
    if (!source.AllowExpressions || source.RichEdit.isEmpty())
        return;
    MemoTextOptions options;
    options.delimiters = ExpressionDelimiters::fromProperty(source.ExpressionDelimiters);
    const RichTextExpansion expansion = expandRichText(source.Rtf(), m_evaluator, options);
    for (const QString& error : expansion.errors)
        addError(error);
    // The RTF is set only when expansion changed it.
    if (expansion.rtf != source.Rtf())
        copy.SetRtf(expansion.rtf);
}

void BandFiller::fillPicture(TfrxPictureView& copy, const TfrxPictureView& source)
{
    if (!source.DataField.isEmpty()) {
        TfrxDataSet* dataSet = m_context.findDataSet(linkedDataSetName(const_cast<TfrxPictureView&>(source)));
        if (!dataSet)
            return;
        const QVariant value = m_context.fieldValue(dataSet, source.DataField);
        // A field that holds no picture leaves the view empty.
        if (value.typeId() != QMetaType::QByteArray || !copy.Picture.LoadFromImage(value.toByteArray()))
            copy.Picture.Clear();
        return;
    }
    if (source.FileLink.trimmed().isEmpty())
        return;
    // The file name may hold expressions ("[Pictures."Path"]").
    MemoTextOptions options;
    // Default options: the file name is expanded with the memo defaults, not with a view's own
    // delimiters.
    const MemoExpansion name = expandMemoText(source.FileLink.trimmed(), m_evaluator, options);
    for (const QString& error : name.errors)
        addError(error);
    QFile file(name.text);
    // An empty result from openRegularFileForReading is taken as success. On any other result, or
    // an empty name, the picture stays as it was copied.
    if (!name.text.isEmpty() && openRegularFileForReading(file).isEmpty())
        copy.Picture.LoadFromImage(file.readAll());
}

std::unique_ptr<TfrxBand> BandFiller::fill(const TfrxBand& source)
{
    std::unique_ptr<TfrxComponent> copied = copyReportObject(source);
    // The copy is taken to be a band of the same class, since it was copied from one.
    std::unique_ptr<TfrxBand> band(static_cast<TfrxBand*>(copied.release()));
    m_context.setCurrentBand(const_cast<TfrxBand*>(&source));
    std::vector<TfrxComponent*> hidden;
    // Source and copy objects are paired by position; the minimum guards against the two lists
    // differing in length.
    const int count = std::min(source.ObjectCount(), band->ObjectCount());
    for (int i = 0; i < count; ++i) {
        const auto* view = dynamic_cast<const TfrxView*>(source.Object(i));
        auto* target = dynamic_cast<TfrxView*>(band->Object(i));
        if (!view || !target)
            continue;
        // An embedded page prints its own bands; the view itself is no ink.
        if (!view->Visible || view->InheritsFrom<TfrxSubreport>()) {
            // Removal waits until after the loop, so the positions still pair source and copy
            // while filling.
            hidden.push_back(target);
            continue;
        }
        fillView(*target, *view);
    }
    for (TfrxComponent* object : hidden)
        band->RemoveObject(object);
    // Stretching runs after the hidden views are gone, so they neither grow nor push others down.
    if (band->Stretched)
        stretch(*band);
    return band;
}

std::unique_ptr<TfrxBand> BandFiller::measure(const TfrxBand& source)
{
    // A stretched band's height depends on its content, so it needs the full fill. Any other band
    // keeps its design height, and a bare band of the same class with no objects carries its name
    // and geometry.
    if (source.Stretched)
        return fill(source);
    std::unique_ptr<TPersistent> created = source.classInfo().Create();
    std::unique_ptr<TfrxBand> band(static_cast<TfrxBand*>(created.release()));
    band->SetName(source.Name());
    band->Left = source.Left;
    band->Width = source.Width;
    band->Height = source.Height;
    return band;
}

void BandFiller::stretch(TfrxBand& band)
{
    struct Placed
    {
        TfrxView* view;
        double top;
        double bottom;
        double growth = 0;
        double shift = 0;
    };
    std::vector<Placed> placed;
    for (const auto& object : band.Objects()) {
        auto* view = dynamic_cast<TfrxView*>(object.get());
        if (!view)
            continue;
        // top and bottom stay the design position, so the overlap tests below use the positions
        // before any shift.
        Placed item{view, view->Top, view->Top + view->Height};
        auto* memo = dynamic_cast<TfrxCustomMemoView*>(view);
        if (memo && memo->StretchMode == smActualHeight && m_measurer) {
            const double height = m_measurer->textHeight(memo->Text(), *memo, memo->Width);
            // growth may be negative when the text is shorter than the design height.
            item.growth = height - memo->Height;
            memo->Height = height;
        }
        auto* rich = dynamic_cast<TfrxRichView*>(view);
        if (rich && rich->StretchMode == smActualHeight && m_measurer) {
            const double height = m_measurer->richTextHeight(*rich, rich->Width);
            // A negative height means the rich text could not be measured, and the view keeps its
            // height.
            if (height >= 0) {
                item.growth = height - rich->Height;
                rich->Height = height;
            }
        }
        placed.push_back(item);
    }
    // A stable sort keeps the design order of views that share a top.
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.top < b.top; });
    constexpr double tolerance = 0.01;
    for (size_t i = 0; i < placed.size(); ++i) {
        Placed& item = placed[i];
        if (item.view->ShiftMode == smDontShift)
            continue;
        for (size_t j = 0; j < i; ++j) {
            const Placed& above = placed[j];
            // Only views above that end at or before this one's top (within 0.01) and that grew or
            // moved can push it. A view sitting beside it, or overlapping it vertically, does not.
            if (above.bottom > item.top + tolerance || (above.growth == 0 && above.shift == 0))
                continue;
            // When-overlapped views move only for a view above that shares some horizontal span
            // with them; ones that merely touch edges do not count.
            if (item.view->ShiftMode == smWhenOverlapped) {
                const double left = std::max(item.view->Left, above.view->Left);
                const double right = std::min(item.view->Left + item.view->Width, above.view->Left + above.view->Width);
                if (right <= left)
                    continue;
            }
            // The largest push wins. A at top 0, height 20, grows by 30; B at top 20 shifts 30 to
            // 50; C at 40, below B, then also shifts 30. shift starts at 0, so a shrinking view
            // never pulls anything up.
            item.shift = std::max(item.shift, above.shift + above.growth);
        }
        item.view->Top += item.shift;
    }
    // Starting from the design height means the band can grow but never shrink.
    double bottom = band.Height;
    for (const Placed& item : placed)
        bottom = std::max(bottom, item.view->Top + item.view->Height);
    band.Height = bottom;
    for (const Placed& item : placed) {
        auto* stretcheable = dynamic_cast<TfrxStretcheable*>(item.view);
        // Max-height views are stretched down to the band's new bottom, and never made shorter
        // than they already are.
        if (stretcheable && stretcheable->StretchMode == smMaxHeight)
            stretcheable->Height = std::max(stretcheable->Height, band.Height - stretcheable->Top);
    }
}
