#pragma once

#include <QHash>
#include <QString>

#include <memory>

class ExpressionEvaluator;
class ReportExpressionContext;
class TextMeasurer;
class TfrxBand;
class TfrxCustomMemoView;
class TfrxPictureView;
class TfrxReport;
class TfrxRichView;
class TfrxView;

// Makes the printed copy of a band for the current record: its visible views
// copied, texts expanded (data fields, expressions between the delimiters,
// display formats, HideZeros, SuppressRepeated, highlights), check boxes and
// bar codes evaluated, pictures loaded from data fields and files, and, for a
// Stretched band, text heights measured and the views below shifted. An
// expression that fails prints its message and adds it to the report's
// Errors. The source band is not changed.
class BandFiller
{
public:
    // measurer may be none: texts are then never measured (no stretching,
    // no AutoWidth). All must outlive the filler.
    BandFiller(TfrxReport& report, ReportExpressionContext& context, ExpressionEvaluator& evaluator,
               const TextMeasurer* measurer);

    std::unique_ptr<TfrxBand> fill(const TfrxBand& band);
    // Only the size of the printed band, for a pass that just counts pages:
    // a band that does not stretch is its design size, without views.
    std::unique_ptr<TfrxBand> measure(const TfrxBand& band);
    // Runs the texts of band once without data, so that the aggregates in
    // them are entered into the context's table.
    void discover(const TfrxBand& band);
    // The value of an expression as text (an outline text, a condition);
    // a failure gives the message and adds it to Errors.
    QString evaluateToText(const QString& expression);
    // Forgets the texts printed last (SuppressRepeated starts again).
    void resetRepeated() { m_lastTexts.clear(); }

private:
    void fillView(TfrxView& copy, const TfrxView& source);
    // A picture from a data field (the bytes of a picture file) or from the
    // file FileLink names.
    void fillPicture(TfrxPictureView& copy, const TfrxPictureView& source);
    // A rich text's document from its data field, or with its expressions
    // filled in.
    void fillRichText(TfrxRichView& copy, const TfrxRichView& source);
    QString memoText(const TfrxCustomMemoView& source);
    void applyHighlight(TfrxCustomMemoView& copy);
    void stretch(TfrxBand& band);
    void addError(const QString& message);

    TfrxReport& m_report;
    ReportExpressionContext& m_context;
    ExpressionEvaluator& m_evaluator;
    const TextMeasurer* m_measurer;
    // The text each source object printed last, for SuppressRepeated.
    QHash<const TfrxCustomMemoView*, QString> m_lastTexts;
};
