/*
 * Builds the OK/Cancel row of a wizard dialog and fixes the layout to its content's size.
 */
#include "wizards/dialogbuttons.h"

#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>

void addOkCancelRow(QBoxLayout* layout, const QString& okText, QPushButton*& ok, QPushButton*& cancel, QWidget* dialog)
{
    ok = new QPushButton(okText);
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->setDefault(true);
    cancel = new QPushButton(QStringLiteral("Отмена"));
    cancel->setObjectName(QStringLiteral("btnCancel"));
    // Cancel is wired only when dialog is a QDialog. For any other widget, the caller must handle
    // it.
    if (auto* owner = qobject_cast<QDialog*>(dialog))
        QObject::connect(cancel, &QPushButton::clicked, owner, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addLayout(row);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
