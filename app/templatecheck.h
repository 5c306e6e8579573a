#pragma once

class QString;
class QTextStream;

// `larkspur --check FILE`: loads a template, or a prepared report and each of
// its pages, and prints each load message on a line of its own to out.
// Returns 0 when there is none, else 1 (also for a missing file).
int checkReportFile(const QString& fileName, QTextStream& out, QTextStream& err);

// `larkspur --resave FILE OUT`: loads a template and saves it to OUT in the
// current form. Load messages go to err. Returns 1, writing nothing, when the
// file is missing, the load was cut short or the password was refused.
int resaveReportFile(const QString& fileName, const QString& outFileName, QTextStream& err);
