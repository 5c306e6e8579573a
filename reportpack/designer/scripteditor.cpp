/*
 * A plain-text script editor with syntax highlighting and a line-number margin. The margin is a
 * child widget laid over the left viewport margin; it takes its width from lineNumberWidth and
 * hands its painting back to paintLineNumbers. That width is re-applied as the viewport margin
 * whenever the line count changes. updateRequest scrolls or repaints the matching strip of the
 * margin, and cursor moves repaint it so the current line's number stands out. goTo moves the
 * caret to a 1-based line and column.
 */
#include "reportpack/designer/scripteditor.h"

#include "reportpack/designer/scripthighlighter.h"

#include <QPaintEvent>
#include <QPainter>
#include <QTextBlock>

// The margin is a child widget of the editor that the editor paints.
class LineNumberMargin : public QWidget
{
public:
    explicit LineNumberMargin(ScriptEditor* editor) : QWidget(editor), m_editor(editor)
    {
        setObjectName(QStringLiteral("LineNumbers"));
    }
    QSize sizeHint() const override { return QSize(m_editor->lineNumberWidth(), 0); }

protected:
    void paintEvent(QPaintEvent* event) override { m_editor->paintLineNumbers(event); }

private:
    ScriptEditor* m_editor;
};

ScriptEditor::ScriptEditor(QWidget* parent) : QPlainTextEdit(parent), m_margin(new LineNumberMargin(this))
{
    setObjectName(QStringLiteral("ScriptEdit"));
    setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont mono(QStringLiteral("Courier New"));
    mono.setStyleHint(QFont::Monospace);
    setFont(mono);
    // The highlighter is parented to the text document, which owns it.
    new ScriptHighlighter(document());
    connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { setViewportMargins(lineNumberWidth(), 0, 0, 0); });
    connect(this, &QPlainTextEdit::updateRequest, this, &ScriptEditor::updateMargin);
    connect(this, &QPlainTextEdit::cursorPositionChanged, m_margin, qOverload<>(&QWidget::update));
    setViewportMargins(lineNumberWidth(), 0, 0, 0);
}

int ScriptEditor::lineNumberWidth() const
{
    int digits = 1;
    // Counts the digits of the line count, at least three: 1 to 999 lines reserve three digit
    // widths, 1000 lines four, plus 8 pixels of padding.
    for (int count = qMax(1, blockCount()); count >= 10; count /= 10)
        ++digits;
    return 8 + fontMetrics().horizontalAdvance(QLatin1Char('9')) * qMax(3, digits);
}

void ScriptEditor::goTo(int line, int column)
{
    // Line and column are 1-based; a line below 1 goes to the first, a line past the end does
    // nothing, and the column is clamped into the line, so goTo(3, 100) on a short line lands at
    // its end.
    const QTextBlock block = document()->findBlockByNumber(qMax(0, line - 1));
    if (!block.isValid())
        return;
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, qBound(0, column - 1, block.length() - 1));
    setTextCursor(cursor);
    centerCursor();
    setFocus();
}

void ScriptEditor::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    const QRect area = contentsRect();
    // The margin has to follow every resize, covering the left strip of the contents rect that the
    // viewport margin leaves free.
    m_margin->setGeometry(QRect(area.left(), area.top(), lineNumberWidth(), area.height()));
}

void ScriptEditor::updateMargin(const QRect& rect, int dy)
{
    // On a scroll the margin's pixels move by dy; otherwise only the strip the editor repaints is
    // redrawn.
    if (dy)
        m_margin->scroll(0, dy);
    else
        m_margin->update(0, rect.y(), m_margin->width(), rect.height());
}

void ScriptEditor::paintLineNumbers(QPaintEvent* event)
{
    QPainter painter(m_margin);
    painter.fillRect(event->rect(), palette().color(QPalette::Window));
    painter.setFont(font());
    const int current = textCursor().blockNumber();
    // Walks blocks from the first visible one, tracking each block's top in viewport coordinates,
    // and stops once past the damaged rect; hidden blocks get no number, the current line uses the
    // text colour and the rest the placeholder colour.
    QTextBlock block = firstVisibleBlock();
    double top = blockBoundingGeometry(block).translated(contentOffset()).top();
    while (block.isValid() && top <= event->rect().bottom()) {
        const double height = blockBoundingRect(block).height();
        if (block.isVisible() && top + height >= event->rect().top()) {
            painter.setPen(block.blockNumber() == current ? palette().color(QPalette::WindowText)
                                                          : palette().color(QPalette::PlaceholderText));
            painter.drawText(QRectF(0, top, m_margin->width() - 4, height), Qt::AlignRight | Qt::AlignVCenter,
                QString::number(block.blockNumber() + 1));
        }
        top += height;
        block = block.next();
    }
}
