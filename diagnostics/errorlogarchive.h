#pragma once

#include <QString>
#include <QStringList>

// The files of the log folder that go into the archive, in this order: the
// host system's error log (only read here) and ours.
QStringList errorLogFileSet();

// Packs the files of the log file set found in logFolder into a new zip
// archive "FReportErrors_yyyy-mm-dd-hh-nn-ss.zip" in a private temporary
// folder of its own, and returns its full name; empty when none of the files
// could be read or the archive could not be written. The folder is removed
// when the program ends, not before: a mail program reads an attachment
// after the hand-off has returned.
QString CreateZipFileLog(const QString& logFolder);
