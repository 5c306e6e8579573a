#pragma once

#include "reportfile/reportcomponent.h"

#include <QByteArray>

// A rich text object: its document is RTF, kept byte for byte as the file
// holds it (PropData entry RichEdit), so that a save writes back what the
// load read. Expressions in brackets inside the text are filled in when a
// report is prepared.
class TfrxRichView : public TfrxStretcheable
{
    LARKSPUR_PERSISTENT(TfrxRichView)
public:
    TfrxRichView();
    bool AllowExpressions = true;
    QString ExpressionDelimiters = QStringLiteral("[,]");
    double GapX = 2;
    double GapY = 1;
    bool Wysiwyg = true;
    // The RTF document as stored, a closing zero byte included when the
    // file has one. Empty for a new object.
    QByteArray RichEdit;

    // The RTF without the stored closing zero bytes.
    QByteArray Rtf() const;
    // Sets the document; the stored form gets the closing zero byte that
    // the report pack's own files carry.
    void SetRtf(const QByteArray& rtf);

    void DefineProperties(TfrxFiler& Filer) override;
};
