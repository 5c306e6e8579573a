#pragma once

#include "reportpack/script/scriptlanguage.h"
#include "reportpack/script/scripttree.h"

#include <QString>

#include <memory>

// What a script text is expected to hold.
enum class ScriptParseMode {
    // A whole program: in PascalScript the main "begin ... end." block is required.
    MainProgram,
    // A unit of declarations: the PascalScript main block may be absent. The
    // C-like and Basic languages accept top-level statements in both modes.
    Unit,
};

// Where and why a text did not parse.
struct ScriptParseError {
    QString message;
    int line = 0;   // 1-based
    int column = 0; // 1-based, in UTF-16 code units
};

// Parses a script of the language into its syntax tree. Returns no tree when
// the text does not parse, when it holds nothing but blanks and comments, or
// when it nests deeper than the parser allows; error (when given) then says
// why. Never throws for any input.
std::unique_ptr<ScriptTree> parseScript(const QString& text, ScriptLanguage language,
                                        ScriptParseMode mode, ScriptParseError* error = nullptr);
