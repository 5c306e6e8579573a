#pragma once

#include <QSyntaxHighlighter>

// Colours of the report script: key words bold and dark blue, strings in
// quotes, numbers, // and { } comments.
class ScriptHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT
public:
    explicit ScriptHighlighter(QTextDocument* document);

protected:
    void highlightBlock(const QString& text) override;
};
