#pragma once

#include <QtGlobal>

// How far a script may run. A report script that passes a limit is stopped
// with an error: a template is data and may not hang or crash a run.
struct ScriptLimits {
    // Statements, loop turns and calls of one entry into the script (the main
    // block, one event, one expression); real report scripts take thousands.
    qint64 stepBudget = 20'000'000;
    // Calls of script routines inside each other.
    int callDepth = 400;
    // Characters of a text that a script builds: doubling a text in a loop
    // fails instead of taking the machine's memory.
    qsizetype textLength = 64 * 1024 * 1024;
};
