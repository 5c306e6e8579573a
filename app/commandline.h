#pragma once

#include "app/reportsession.h"

#include <QStringList>

class QTextStream;

// Dispatches one run on its arguments (without the program path): creates the
// session through the factory and runs exactly one mode. Returns the exit
// code: 0, or 1 when a batch mode fails, the command word is unknown, or an
// error escapes the mode (written to err as "Application Error").
int runCommandLine(const QStringList& arguments, const ReportSessionFactory& createSession,
                   QTextStream& out, QTextStream& err);

// Upper-cases an argument the way the platform upper-cases file names and
// command words (Latin and Cyrillic letters; the length never changes).
QString upperCaseArgument(const QString& argument);

// The extension of a file name with its dot: the part from the last dot after
// the last path delimiter or drive colon; empty when there is none.
QString fileNameExtension(const QString& fileName);

// Whether the arguments ask for a run without any window: the batch modes and
// our own "--" words.
bool runsWithoutWindow(const QStringList& arguments);
