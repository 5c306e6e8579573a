#pragma once

#include <QPlainTextEdit>

// The script page's editor: the report's script in a fixed font with syntax
// colours and line numbers in a margin on the left.
class ScriptEditor : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit ScriptEditor(QWidget* parent = nullptr);

    // Puts the cursor at a 1-based line and column and shows it.
    void goTo(int line, int column);
    int lineNumberWidth() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class LineNumberMargin;
    void paintLineNumbers(QPaintEvent* event);
    void updateMargin(const QRect& rect, int dy);

    QWidget* m_margin;
};
