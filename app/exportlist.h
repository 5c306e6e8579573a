#pragma once

#include <QString>
#include <QStringList>

class QTextStream;
class ReportSession;

// larkspur --export-list LIST FOLDER TYPE [--jobs N]: every template or
// prepared report named in LIST (one path a line, "-" for standard input)
// is exported into FOLDER as FREXPORTREPORT exports one file, N files at a
// time (default: the processor cores this process may use). Each file runs
// in a process of its own (workerProgram --export-item), so a file that fails
// or brings its process down costs only its own result. Writes one line per
// file to out as it finishes, "ok PATH OUTPUT..." or "error PATH MESSAGE",
// and a progress bar to err when err is a terminal. SIGINT, SIGTERM and SIGHUP
// stop the run: running exports are ended (their targets stay as they were),
// and the unfinished files get error lines. Returns 0 when every file was
// exported, else 1 (also for a list that cannot be read).
int runExportList(const QStringList& arguments, const QString& workerProgram, QTextStream& out, QTextStream& err);

// larkspur --export-item FILE FOLDER TYPE: the batch export of one file for a
// list run. Writes the names of the files it wrote to out, one a line, or
// the reason of the failure to err. Returns 0 or 1 like FREXPORTREPORT.
int runExportItem(const QStringList& arguments, ReportSession& session, QTextStream& out, QTextStream& err);

// The word of the export of one file of a list run.
inline const QString kExportItemWord = QStringLiteral("--export-item");
