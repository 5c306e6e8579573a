#pragma once

#include <QDialog>

class DataTreeModel;
class QPlainTextEdit;
class QTreeView;
class TfrxReport;

// The text of a text object with what may go into it: the report's data
// fields, its variables, the system variables and the functions of
// expressions. Double-clicking an entry (or "Вставить") puts its
// expression in brackets at the cursor.
class TextEditorDialog : public QDialog
{
    Q_OBJECT
public:
    TextEditorDialog(const TfrxReport& report, const QString& text, QWidget* parent = nullptr);

    // The lines as edited, with LF.
    QString text() const;
    QPlainTextEdit* editor() const { return m_editor; }
    QTreeView* expressions() const { return m_expressions; }
    // Inserts the expression of the entry at index at the cursor.
    void insertExpression(const QModelIndex& index);

private:
    QPlainTextEdit* m_editor;
    QTreeView* m_expressions;
    DataTreeModel* m_model;
};
