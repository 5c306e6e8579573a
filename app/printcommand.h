#pragma once

#include <QStringList>

class QPrinter;
class QTextStream;

// Prints a template (prepared over its fake data sets) or a prepared report
// on printer without any window, through the page renderer: every page,
// copies times, collated. False with the reason in reason when the file does
// not load or prepare, or the printer refuses the job.
bool printReportFile(const QString& fileName, QPrinter& printer, int copies, QString& reason);

// larkspur --print FILE [--printer NAME] [--copies N] [--output FILE.pdf]:
// silent printing for hosts without a window. Without --printer the system's
// default printer prints; --output writes the job into a PDF file instead,
// as the print dialog's "print to file" does (written atomically). Returns
// 0, or 1 with the reason on err.
int runPrintCommand(const QStringList& arguments, QTextStream& out, QTextStream& err);
