#pragma once

#include <QDialog>

class QListView;

// "New Items": every wizard of the wizard list with its picture and
// description; the chosen one runs when the dialog is confirmed.
class NewItemsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit NewItemsDialog(QWidget* parent = nullptr);
    // The position in the wizard list of the chosen wizard, or -1.
    int chosenWizard() const;
    QListView* list() const { return m_list; }

private:
    QListView* m_list;
};
