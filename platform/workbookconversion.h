#pragma once

#include <QString>

class QTemporaryDir;

// Converts a workbook that our reader does not read (xls, ods) into an xlsx
// file with LibreOffice run headless, in its own throw-away profile, into
// folder (a private temporary folder of the caller). Returns the xlsx file's
// path. Throws WorkbookError naming the format when LibreOffice is not
// installed (and what to install), cannot convert the file, or runs longer
// than timeoutMs.
QString convertWorkbookToXlsx(const QString& fileName, const QString& formatName, const QTemporaryDir& folder,
                              int timeoutMs = 180000);

// The LibreOffice program, or an empty string when it is not installed.
QString libreOfficeProgram();
