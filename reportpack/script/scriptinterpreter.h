#pragma once

#include "reportpack/script/expressionevaluator.h"
#include "reportpack/script/scripterror.h"
#include "reportpack/script/scriptlimits.h"

#include <QString>
#include <QVariantList>

#include <atomic>
#include <optional>

class ScriptHost;

// Runs a report's script: its global variables and constants, procedures and
// functions, the main block, and every expression of the report, in one of
// the four script languages. The script reaches the report only through the
// host and otherwise only the pure functions of the library; it runs within
// the limits (a step budget per entry, a depth of calls) and stops when the
// termination flag is set. A limit passed or a refused call ends the script
// for the rest of the run: every later entry fails with the same error.
class ScriptInterpreter : public ExpressionEvaluator
{
public:
    // The context must outlive the interpreter.
    ScriptInterpreter(ScriptLanguage language, ExpressionContext& context,
                      FormatSettings settings = FormatSettings());
    ~ScriptInterpreter();

    // Not owned; none: the script reaches no report objects.
    void setHost(ScriptHost* host);
    void setLimits(const ScriptLimits& limits);
    // Not owned; none: never stopped from outside.
    void setTerminationFlag(const std::atomic_bool* terminated);

    // Parses and compiles the script; a text of only blanks and comments is an
    // empty script. False (and error) when it does not parse or compile; the
    // interpreter then has no script, and expressions still work.
    bool load(const QString& text, ScriptError* error = nullptr);
    // Runs the main block (once, before the report starts). False and error
    // when it fails.
    bool runMainBlock(ScriptError* error = nullptr);
    // Whether the script declares a procedure or function of that name.
    bool hasRoutine(const QString& name) const;
    // Calls a routine of the script with values for its parameters. None
    // (and error) when the call fails or the routine does not exist.
    std::optional<QVariant> call(const QString& name, const QVariantList& arguments, ScriptError* error = nullptr);
    // Hands every aggregate call (SUM, COUNT, AVG, MIN, MAX) inside the
    // routine to the context once, as the engine discovers the aggregates of
    // a band's texts before its data runs; nothing else of the routine runs.
    void discoverAggregates(const QString& routine);
    // Whether a limit or a refused call has ended the script.
    bool isEnded() const;
};
