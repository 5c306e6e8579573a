#pragma once

#include <QString>

class QTextStream;

// larkspur --fields FILE: every data set and field the template FILE refers
// to, one "DataSet.Field" a line, to out. Returns 0, or 1 with a message to
// err when FILE is missing, cannot be read or is not a template.
int runFieldsCommand(const QString& fileName, QTextStream& out, QTextStream& err);
