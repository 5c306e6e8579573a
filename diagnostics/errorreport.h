#pragma once

#include "diagnostics/throwtrace.h"

#include <QString>

#include <exception>

// What the error report tells of one error.
struct ErrorDescription {
    QString className;
    QString message;
    // The stack where it was raised, the raising routine first; may be empty.
    StackAddresses raisingStack;
};

// The class name, message and recorded raising stack of an error.
ErrorDescription describeError(const std::exception& error);

// The plain-text error report, lines separated by CR LF: the error, the
// program, the machine, the raising stack, the main thread's stack, the
// run's log, the focused controls and the program's own modules. Sections
// whose source is missing are left out.
QString CreateReport(const ErrorDescription& E, const QString& LogFileName);

// The title under which each report is recorded in the run's log.
QString exceptionDetailsTitle();

// The line of 80 hyphens that closes each part of the report.
QString reportSeparator();
