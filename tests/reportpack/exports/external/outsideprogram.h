#pragma once

// Running the programs that check exported files (pdfinfo, pdftotext, ...).

#include <QProcess>
#include <QString>
#include <QStringList>

struct ProgramResult {
    int exitCode = -1; // -1 when the program did not finish within two minutes
    QString output;
    QString errors;
};

inline ProgramResult runProgram(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    ProgramResult result;
    if (!process.waitForFinished(120000))
        return result;
    result.exitCode = process.exitCode();
    result.output = QString::fromUtf8(process.readAllStandardOutput());
    result.errors = QString::fromUtf8(process.readAllStandardError());
    return result;
}
