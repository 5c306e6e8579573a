/*
 * Builds a list of every registered wizard, showing its button picture and its class description,
 * and reports which one the user picked. Each row stores the wizard's position in the wizard
 * collection under Qt::UserRole. chosenWizard() maps the current row back to that position through
 * this stored value, not through the row's place or text.
 */
#include "reportpack/designer/newitemsdialog.h"

#include "reportpack/designer/wizardcollection.h"

#include <QDialogButtonBox>
#include <QListView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

NewItemsDialog::NewItemsDialog(QWidget* parent) : QDialog(parent), m_list(new QListView(this))
{
    setObjectName(QStringLiteral("NewItemsDialog"));
    setWindowTitle(QStringLiteral("Новые элементы"));
    auto* model = new QStandardItemModel(this);
    TfrxWizardCollection& wizards = frxWizards();
    for (int i = 0; i < wizards.Count(); ++i) {
        const TfrxWizardItem& wizard = wizards.Items(i);
        auto* item = new QStandardItem(QIcon(wizard.ButtonBmp), wizard.ClassRef->description());
        item->setEditable(false);
        item->setData(i, Qt::UserRole);
        model->appendRow(item);
    }
    m_list->setModel(model);
    m_list->setViewMode(QListView::ListMode);
    m_list->setIconSize(QSize(32, 32));
    // Preselecting the first row lets OK choose it without a click. With no wizards nothing is
    // current and chosenWizard() gives -1.
    if (model->rowCount() > 0)
        m_list->setCurrentIndex(model->index(0, 0));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("ОК"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A double-click both makes the clicked row current and accepts, so chosenWizard() already
    // names that row.
    connect(m_list, &QListView::doubleClicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
    resize(420, 300);
}

int NewItemsDialog::chosenWizard() const
{
    const QModelIndex current = m_list->currentIndex();
    return current.isValid() ? current.data(Qt::UserRole).toInt() : -1;
}
