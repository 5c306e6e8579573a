/*
 * Turns the report's variable list into plain name/value entries and back, and edits those entries
 * in a two-column table. A category is an entry whose name begins with a blank. In the table that
 * blank is trimmed off, and the row is marked instead by true under Qt::UserRole on its name item,
 * a bold font and a disabled value cell; entries() puts the blank back. Each insert goes after the
 * current row and makes the new row current, so rows follow the entries' order and new rows land
 * below the selection.
 */
#include "reportpack/designer/variableseditor.h"

#include "reportfile/reportcollections.h"
#include "reportpack/designer/okcancelbuttons.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

bool isCategory(const QString& name)
{
    // " Totals" is a category, "Totals" a variable; nothing else tells them apart.
    return name.startsWith(QLatin1Char(' '));
}

} // namespace

VariableEntries variableEntries(const TfrxVariables& variables)
{
    VariableEntries entries;
    // A value that is a null QVariant gives an empty string.
    for (int i = 0; i < variables.Count(); ++i)
        entries.append({variables.Items(i)->Name, variables.Items(i)->Value.toString()});
    return entries;
}

void setVariableEntries(TfrxVariables& variables, const VariableEntries& entries)
{
    // Items are reused in place, so that what an item kept from the file
    // beyond its name and value stays with it.
    while (variables.Count() > entries.size())
        variables.Delete(variables.Count() - 1);
    // Items beyond the report's old count are created with Add(). An item whose name and value
    // text already match its entry is left untouched.
    for (int i = 0; i < entries.size(); ++i) {
        TfrxVariable* variable = i < variables.Count() ? variables.Items(i) : variables.Add();
        const VariableEntry& entry = entries.at(i);
        // A category read from the file with a null value compares as empty text, so an unchanged
        // heading is skipped here too.
        if (variable->Name == entry.name && variable->Value.toString() == entry.value)
            continue;
        variable->Name = entry.name;
        // A heading carries no value.
        variable->Value = isCategory(entry.name) && entry.value.isEmpty() ? QVariant() : QVariant(entry.value);
    }
}

VariablesEditor::VariablesEditor(const VariableEntries& entries, QWidget* parent)
    : QDialog(parent), m_table(new QTableWidget(0, 2))
{
    setObjectName(QStringLiteral("VariablesEditor"));
    setWindowTitle(QStringLiteral("Переменные"));
    resize(520, 400);
    m_table->setObjectName(QStringLiteral("Variables"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("Имя"), QStringLiteral("Значение")});
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->hide();
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    for (const VariableEntry& entry : entries) {
        // The last row is made current before each insert, so every entry goes to the end. With no
        // rows the current row is -1, and the first entry lands at row 0.
        m_table->setCurrentCell(m_table->rowCount() - 1, 0);
        insertRow(entry);
    }

    auto* category = new QPushButton(QStringLiteral("Новая категория"));
    category->setObjectName(QStringLiteral("AddCategory"));
    connect(category, &QPushButton::clicked, this, [this] { addCategory(QStringLiteral("Категория")); });
    auto* variable = new QPushButton(QStringLiteral("Новая переменная"));
    variable->setObjectName(QStringLiteral("AddVariable"));
    connect(variable, &QPushButton::clicked, this, [this] { addVariable(QStringLiteral("Переменная"), QString()); });
    auto* remove = new QPushButton(QStringLiteral("Удалить"));
    remove->setObjectName(QStringLiteral("RemoveEntry"));
    connect(remove, &QPushButton::clicked, this, &VariablesEditor::removeCurrent);
    auto* tools = new QHBoxLayout;
    tools->addWidget(category);
    tools->addWidget(variable);
    tools->addWidget(remove);
    tools->addStretch();

    QDialogButtonBox* buttons = createOkCancelButtons(this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(m_table, 1);
    layout->addWidget(buttons);
}

void VariablesEditor::insertRow(const VariableEntry& entry)
{
    // With no current row (-1) the new row becomes row 0.
    const int row = m_table->currentRow() + 1;
    m_table->insertRow(row);
    // Trimming drops a category's leading blank from what the table shows; the UserRole flag keeps
    // what it was.
    auto* name = new QTableWidgetItem(entry.name.trimmed());
    auto* value = new QTableWidgetItem(entry.value);
    if (isCategory(entry.name)) {
        QFont bold = name->font();
        bold.setBold(true);
        name->setFont(bold);
        name->setData(Qt::UserRole, true);
        // With no item flags the value cell of a heading can be neither selected nor edited.
        value->setFlags(Qt::NoItemFlags);
    }
    m_table->setItem(row, 0, name);
    m_table->setItem(row, 1, value);
    m_table->setCurrentCell(row, 0);
}

void VariablesEditor::addCategory(const QString& name)
{
    // The blank is added in front of the trimmed name, so a name typed with blanks of its own
    // still gets exactly one.
    insertRow({QLatin1Char(' ') + name.trimmed(), QString()});
}

void VariablesEditor::addVariable(const QString& name, const QString& value)
{
    // A variable belongs to a category: the list gets one when it has none.
    if (m_table->rowCount() == 0)
        addCategory(QStringLiteral("Категория"));
    // When the table was empty, the category just added is the current row, so the variable goes
    // directly below it.
    insertRow({name.trimmed(), value});
}

void VariablesEditor::removeCurrent()
{
    const int row = m_table->currentRow();
    // currentRow() is -1 when no row is selected; nothing is removed then.
    if (row >= 0)
        m_table->removeRow(row);
}

VariableEntries VariablesEditor::entries() const
{
    VariableEntries result;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const QTableWidgetItem* name = m_table->item(row, 0);
        // A missing name item and a name of blanks alone both give empty text, and such rows are
        // dropped.
        const QString text = name ? name->text().trimmed() : QString();
        if (text.isEmpty())
            continue;
        // name is not null here, because a missing item gave empty text and was skipped.
        const bool category = name->data(Qt::UserRole).toBool();
        const QTableWidgetItem* value = m_table->item(row, 1);
        // A heading's value is always written empty, whatever its disabled cell holds; a missing
        // value item gives empty too.
        result.append({category ? QLatin1Char(' ') + text : text, category || !value ? QString() : value->text()});
    }
    return result;
}
