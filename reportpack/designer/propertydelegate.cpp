/*
 * Chooses and drives the in-place editor for each value cell of the property grid, using the row's
 * EditorRole, ChoicesRole and ValueRole data. Combo boxes commit as soon as an entry is activated.
 * The "..." button and the extra colour entry first close the editor, then open a modal dialog
 * through runDialog on the next event-loop pass, holding the row as a QPersistentModelIndex.
 * setEditorData and setModelData recognise the editor by its type or by its child named
 * PropertyText, and they write back only text that differs from the current value.
 */
#include "reportpack/designer/propertydelegate.h"

#include "reportpack/designer/colortext.h"
#include "reportpack/designer/propertydialogs.h"
#include "reportpack/designer/propertyeditorkind.h"
#include "reportpack/designer/propertygridmodel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

namespace {

const QString kOtherColor = QStringLiteral("Другой...");

PropertyEditorKind kindOf(const QModelIndex& index)
{
    // Rows that give no editor kind are edited as a plain line.
    const QVariant kind = index.data(PropertyGridModel::EditorRole);
    return kind.isValid() ? PropertyEditorKind(kind.toInt()) : PropertyEditorKind::Line;
}

} // namespace

QWidget* PropertyDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The override is const, but emitting commitData and closeEditor needs a non-const delegate.
    auto* self = const_cast<PropertyDelegate*>(this);
    const PropertyEditorKind kind = kindOf(index);
    const QStringList choices = index.data(PropertyGridModel::ChoicesRole).toStringList();
    switch (kind) {
    case PropertyEditorKind::Choice:
    case PropertyEditorKind::Event:
    case PropertyEditorKind::Color: {
        auto* box = new QComboBox(parent);
        box->setObjectName(QStringLiteral("PropertyChoice"));
        // Only enumerations are restricted to the list; events and colours also accept typed text.
        box->setEditable(kind != PropertyEditorKind::Choice);
        if (kind == PropertyEditorKind::Event)
            box->addItem(QString());
        if (kind == PropertyEditorKind::Color) {
            for (const QString& name : choices)
                box->addItem(reportColorSwatch(parseReportColorText(name).value_or(0)), name);
            box->addItem(kOtherColor);
        } else {
            box->addItems(choices);
        }
        // A persistent index follows its row if the model changes and turns invalid on a reset,
        // which runDialog checks.
        const QPersistentModelIndex row(index);
        connect(box, &QComboBox::activated, this, [self, box, row, parent] {
            if (box->currentText() == kOtherColor) {
                emit self->closeEditor(box, QAbstractItemDelegate::NoHint);
                // The dialog is deferred to the next event-loop pass, so the editor has closed
                // before the modal dialog runs.
                QTimer::singleShot(0, self, [self, row, parent] { self->runDialog(row, parent); });
                return;
            }
            emit self->commitData(box);
        });
        return box;
    }
    case PropertyEditorKind::Set:
    case PropertyEditorKind::Font:
    case PropertyEditorKind::Lines: {
        auto* cell = new QWidget(parent);
        cell->setObjectName(QStringLiteral("PropertyDialogCell"));
        cell->setAutoFillBackground(true);
        auto* layout = new QHBoxLayout(cell);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto* line = new QLineEdit(cell);
        line->setObjectName(QStringLiteral("PropertyText"));
        line->setFrame(false);
        // A font is set through its picker or its own rows.
        line->setReadOnly(kind == PropertyEditorKind::Font);
        auto* button = new QToolButton(cell);
        button->setObjectName(QStringLiteral("PropertyDialogButton"));
        button->setText(QStringLiteral("..."));
        layout->addWidget(line, 1);
        layout->addWidget(button);
        // Focus given to the cell goes on to the line edit.
        cell->setFocusProxy(line);
        const QPersistentModelIndex row(index);
        connect(button, &QToolButton::clicked, this, [self, cell, row, parent] {
            emit self->closeEditor(cell, QAbstractItemDelegate::NoHint);
            QTimer::singleShot(0, self, [self, row, parent] { self->runDialog(row, parent); });
        });
        return cell;
    }
    default:
        return QStyledItemDelegate::createEditor(parent, option, index);
    }
}

void PropertyDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const QString text = index.data(Qt::EditRole).toString();
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        const int found = box->findText(text);
        // An unknown value leaves a non-editable list with no entry selected, while an editable
        // one shows the text as typed.
        if (found >= 0 || !box->isEditable())
            box->setCurrentIndex(found);
        else
            box->setEditText(text);
        return;
    }
    if (auto* line = editor->findChild<QLineEdit*>(QStringLiteral("PropertyText"))) {
        line->setText(text);
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void PropertyDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    const QString before = index.data(Qt::EditRole).toString();
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        const QString text = box->currentText();
        // Nothing is committed for unchanged text, for an empty selection in a non-editable list,
        // or for the "Другой..." entry, so none of these pushes an undo step.
        if ((box->isEditable() || box->currentIndex() >= 0) && text != before && text != kOtherColor)
            model->setData(index, text, Qt::EditRole);
        return;
    }
    if (auto* line = editor->findChild<QLineEdit*>(QStringLiteral("PropertyText"))) {
        // A read-only line, used for fonts, never writes back; font changes come only through
        // runDialog.
        if (!line->isReadOnly() && line->text() != before)
            model->setData(index, line->text(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

void PropertyDelegate::runDialog(const QPersistentModelIndex& index, QWidget* parent) const
{
    if (!index.isValid())
        return;
    auto* model = const_cast<QAbstractItemModel*>(index.model());
    // The dialog's title is the property name, taken from column 0 of the same row.
    const QString title = index.sibling(index.row(), 0).data().toString();
    const QVariant value = index.data(PropertyGridModel::ValueRole);
    QVariant chosen;
    switch (kindOf(index)) {
    case PropertyEditorKind::Set:
        if (const auto mask = editSetMembers(parent, title, index.data(PropertyGridModel::ChoicesRole).toStringList(),
                value.toLongLong()))
            chosen = QVariant::fromValue(*mask);
        break;
    case PropertyEditorKind::Lines:
        if (const auto text = editLines(parent, title, value.toString()))
            chosen = *text;
        break;
    case PropertyEditorKind::Font:
        if (const auto font = editFont(parent, value.toMap()))
            chosen = *font;
        break;
    case PropertyEditorKind::Color:
        // With no shared value the picker starts from colour 0.
        if (const auto color = pickColor(parent, value.isValid() ? value.toLongLong() : 0))
            chosen = reportColorText(*color);
        break;
    default:
        break;
    }
    // The rows may have been rebuilt while the dialog was open.
    if (chosen.isValid() && index.isValid())
        model->setData(index, chosen, Qt::EditRole);
}
