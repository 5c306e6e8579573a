#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// What a finished program left: its exit code (-1 when it did not end within
// two minutes), standard output and standard error.
struct ProgramRun {
    int exitCode = -1;
    QString output;
    QString errors;
};

inline ProgramRun runProgram(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    ProgramRun result;
    if (process.waitForFinished(120000)) {
        result.exitCode = process.exitCode();
        result.output = QString::fromUtf8(process.readAllStandardOutput());
        result.errors = QString::fromUtf8(process.readAllStandardError());
    }
    return result;
}
