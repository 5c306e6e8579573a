#pragma once

#include <QString>
#include <QVariant>

class TfrxVariables;

// Sets the variable Name of the category Category (given with its leading
// blank, " Veltra") to Value, an expression of the report script (a text in
// single quotes). A missing category heading is appended at the end of the
// list; a variable of that name anywhere in the list (case ignored) gets the
// value, otherwise a new one goes after the last variable of the category.
// A category without its leading blank is no heading: nothing is set.
void SetVariableValue(TfrxVariables& Variables, const QString& Category, const QString& Name, const QVariant& Value);

// The value of the first variable named Name (case ignored) as text, with
// every single quote removed; empty for an empty name or no such variable.
QString GetVariableValue(const TfrxVariables& Variables, const QString& Name);
