#pragma once

#include <QString>
#include <QStringView>

// The four script languages of the report pack, numbered as a template's
// ScriptLanguage attribute indexes them.
enum class ScriptLanguage {
    PascalScript = 0,
    CppScript = 1,
    BasicScript = 2,
    JScript = 3,
};

// Index of a language name ("PascalScript", "C++Script", "BasicScript",
// "JScript"), matched exactly and case-sensitively; -1 for any other text,
// the empty one included.
int scriptLanguageIndex(QStringView name);

// The name a template writes for the language, e.g. "C++Script".
QString scriptLanguageName(ScriptLanguage language);

// Wraps an expression into a one-function unit of the language, so that
// parsing the unit (in ScriptParseMode::Unit) parses the expression. The text
// is inserted as it is; an expression that is not valid makes the unit fail.
QString wrapScriptExpression(const QString& expression, ScriptLanguage language);
