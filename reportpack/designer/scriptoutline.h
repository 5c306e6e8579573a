#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What the designer reads from a report's script through the script
// parser: the procedures an event may name, and whether the script parses.

// Where the script does not parse and why.
struct ScriptProblem {
    int line = 0;   // 1-based
    int column = 0; // 1-based
    QString message;
};

// The procedures and functions declared at the top of the script, in
// source order; empty when the script does not parse. languageName is the
// report's ScriptLanguage ("PascalScript", "C++Script", ...), PascalScript
// when unknown.
QStringList scriptProcedureNames(const QString& script, const QString& languageName);
// The first error of the script as a whole program, or none when it parses
// (an empty script parses).
std::optional<ScriptProblem> checkScript(const QString& script, const QString& languageName);
