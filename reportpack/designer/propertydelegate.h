#pragma once

#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

// Editors of the property grid, by the row's PropertyEditorKind: a list of
// members for enumerations, named colours with swatches and "Другой..." for
// the colour picker, the script's procedures for events, a line with a "..."
// button for sets (check list), fonts (font picker) and lines (text editor),
// a line edit otherwise. A choice from a list is a change at once.
class PropertyDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

    // Opens the row's dialog (set, lines, font or colour picker) and sets
    // what it gives; the "..." button and "Другой..." call it once their
    // editor has closed.
    void runDialog(const QPersistentModelIndex& index, QWidget* parent) const;
};
