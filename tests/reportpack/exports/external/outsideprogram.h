#pragma once

// Running the programs that check exported files (pdfinfo, pdftotext, ...).

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

// Why the poppler programs that read PDF files back cannot run here, or an
// empty string; tests skip with it rather than fail on a machine without them.
inline QString popplerMissing()
{
    for (const char* program : {"pdfinfo", "pdftotext", "pdftohtml", "pdffonts"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
            return QString::fromLatin1(program) + QStringLiteral(" is not installed (Debian package poppler-utils)");
    }
    return QString();
}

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
