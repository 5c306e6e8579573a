#pragma once

#include <QString>
#include <QtGlobal>

// The error log, "FRError.log": one entry per reported error, each under a
// stamp of the date and time, in UTF-8 with a byte order mark.

// A log larger than this is set aside before the next entry is written.
constexpr qint64 errorLogRotationSize = 5242880;

// Where an error log of that name keeps its previous content once it has
// grown past errorLogRotationSize: "FRError.log" -> "FRError.log.1".
QString previousErrorLogFileName(const QString& LogFileName);

// Appends Text (lines separated by CR LF or LF) as one entry: a stamp of
// three lines, then each line with trailing blanks cut, ended by CR LF. A new
// file is written whole or not at all, starting with the byte order mark; an
// existing one is only appended to, so an earlier report is never lost. A log
// over errorLogRotationSize first becomes the previous log (replacing the one
// before) and the entry starts a new file. False when nothing could be written.
bool ReportToLogFile(const QString& LogFileName, const QString& Text);

// The folder for the error log: preferredFolder (the current folder) when it
// can be written, otherwise the user's own state folder of the program
// (created when missing). Ends with a path delimiter.
QString errorLogFolder(const QString& preferredFolder);
