/*
 * The text of a text object, edited beside a tree of what may be inserted into it. setReport fills
 * the model with the report's own data, and two fixed branches, system variables and functions,
 * are appended as top-level rows built from the tables below. An insertable item keeps its text
 * under DataTreeModel::InsertTextRole. A double-click, or the button under the tree, hands the
 * item's index to insertExpression, which types that text at the editor's cursor. text() reads the
 * edited lines back.
 */
#include "reportpack/designer/texteditordialog.h"

#include "reportpack/designer/datatreemodel.h"
#include "reportpack/designer/okcancelbuttons.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// What the pack's expression editor offers besides the report's own data.
struct Entry {
    const char* caption;
    const char* expression;
};
// caption is what the tree shows; expression is what gets inserted, already in brackets.
constexpr Entry kSystemVariables[] = {
    {"Date", "[Date]"}, {"Time", "[Time]"}, {"Page", "[Page]"}, {"Page#", "[Page#]"},
    {"TotalPages#", "[TotalPages#]"}, {"Line#", "[Line#]"},
};
// Argument places are left blank, and format strings are empty quotes, for the user to fill in
// after insertion.
constexpr Entry kFunctions[] = {
    {"IIF(Expr, TrueValue, FalseValue)", "[IIF(, , )]"},
    {"FormatFloat(Fmt, Value)", "[FormatFloat('', )]"},
    {"FormatDateTime(Fmt, Value)", "[FormatDateTime('', )]"},
    {"Format(Fmt, Args)", "[Format('', [])]"},
    {"IntToStr(Value)", "[IntToStr()]"},
    {"FloatToStr(Value)", "[FloatToStr()]"},
    {"DateToStr(Value)", "[DateToStr()]"},
    {"Copy(S, Index, Count)", "[Copy(, , )]"},
    {"Trim(S)", "[Trim()]"},
    {"UpperCase(S)", "[UpperCase()]"},
    {"LowerCase(S)", "[LowerCase()]"},
    {"Length(S)", "[Length()]"},
    {"SUM(Expr)", "[SUM()]"},
    {"COUNT(Band)", "[COUNT()]"},
    {"AVG(Expr)", "[AVG()]"},
    {"MIN(Expr)", "[MIN()]"},
    {"MAX(Expr)", "[MAX()]"},
};

// The top item is enabled but not selectable and carries no insert text, so insertExpression does
// nothing for it. Each child is selectable and holds its entry's expression.
template <std::size_t N>
QStandardItem* branch(const QString& caption, const Entry (&entries)[N])
{
    auto* top = new QStandardItem(caption);
    top->setFlags(Qt::ItemIsEnabled);
    for (const Entry& entry : entries) {
        auto* item = new QStandardItem(QString::fromLatin1(entry.caption));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        item->setData(QString::fromLatin1(entry.expression), DataTreeModel::InsertTextRole);
        top->appendRow(item);
    }
    return top;
}

} // namespace

TextEditorDialog::TextEditorDialog(const TfrxReport& report, const QString& text, QWidget* parent)
    : QDialog(parent), m_editor(new QPlainTextEdit(text)), m_expressions(new QTreeView), m_model(new DataTreeModel(this))
{
    setObjectName(QStringLiteral("TextEditor"));
    resize(720, 420);
    m_editor->setObjectName(QStringLiteral("Text"));
    m_editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_model->setReport(&report);
    m_model->appendRow(branch(QStringLiteral("Системные переменные"), kSystemVariables));
    m_model->appendRow(branch(QStringLiteral("Функции"), kFunctions));
    m_expressions->setObjectName(QStringLiteral("Expressions"));
    m_expressions->setHeaderHidden(true);
    m_expressions->setModel(m_model);
    // Opens the top-level branches so that their entries show at once.
    m_expressions->expandToDepth(0);
    // With no edit triggers, a double-click does not open an item editor and is left to the
    // doubleClicked connection.
    m_expressions->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(m_expressions, &QTreeView::doubleClicked, this, &TextEditorDialog::insertExpression);

    auto* insert = new QPushButton(QStringLiteral("Вставить"));
    insert->setObjectName(QStringLiteral("InsertExpression"));
    // Uses the tree's current index. With nothing current the index is invalid, its data is empty,
    // and nothing is inserted.
    connect(insert, &QPushButton::clicked, this, [this] { insertExpression(m_expressions->currentIndex()); });
    auto* side = new QWidget;
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->addWidget(m_expressions, 1);
    sideLayout->addWidget(insert);

    auto* splitter = new QSplitter;
    splitter->addWidget(m_editor);
    splitter->addWidget(side);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    QDialogButtonBox* buttons = createOkCancelButtons(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addWidget(buttons);
    m_editor->setFocus();
}

QString TextEditorDialog::text() const
{
    return m_editor->toPlainText();
}

void TextEditorDialog::insertExpression(const QModelIndex& index)
{
    // Empty for branch headings, for an invalid index, and for any item without InsertTextRole
    // data.
    const QString expression = index.data(DataTreeModel::InsertTextRole).toString();
    if (expression.isEmpty())
        return;
    m_editor->insertPlainText(expression);
    // Inside a function's parentheses, where its arguments go.
    const qsizetype open = expression.indexOf(QLatin1Char('('));
    if (open >= 0) {
        QTextCursor cursor = m_editor->textCursor();
        // The cursor ends after the inserted text and moves back to just after the first '('. For
        // "[IIF(, , )]" (11 characters, '(' at index 4) it moves left 11 - 4 - 1 = 6, which puts
        // it between "(" and ", , )]". "[Date]" has no '(' and leaves the cursor after it.
        cursor.movePosition(QTextCursor::Left, QTextCursor::MoveAnchor, int(expression.size() - open - 1));
        m_editor->setTextCursor(cursor);
    }
    m_editor->setFocus();
}
