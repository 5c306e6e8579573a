#pragma once

#include <QDialog>
#include <QList>
#include <QPair>
#include <QString>

class QTableWidget;
class TfrxVariables;

// One entry of the report's variable list: a category heading (its name
// begins with a blank) or a variable with the expression of its value.
struct VariableEntry {
    QString name;
    QString value;
    bool operator==(const VariableEntry& other) const = default;
};
using VariableEntries = QList<VariableEntry>;

// The entries of the report's list, in order.
VariableEntries variableEntries(const TfrxVariables& variables);
// Replaces the report's list with entries.
void setVariableEntries(TfrxVariables& variables, const VariableEntries& entries);

// The variables editor: categories (bold) and the variables under them
// with their values, which are expressions of the report's script ('text'
// in quotes). New categories and variables go after the current row.
class VariablesEditor : public QDialog
{
    Q_OBJECT
public:
    explicit VariablesEditor(const VariableEntries& entries, QWidget* parent = nullptr);

    // The entries as edited; rows without a name are left out.
    VariableEntries entries() const;
    QTableWidget* table() const { return m_table; }
    void addCategory(const QString& name);
    void addVariable(const QString& name, const QString& value);
    void removeCurrent();

private:
    void insertRow(const VariableEntry& entry);
    QTableWidget* m_table;
};
