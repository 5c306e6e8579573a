#pragma once

// Running the programs that check exported files (pdfinfo, pdftotext, ...).

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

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

// Why LibreOffice cannot convert files here, or an empty string.
inline QString libreOfficeMissing()
{
    return QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty()
               ? QStringLiteral("LibreOffice is not installed (Debian packages libreoffice-calc-nogui, libreoffice-writer-nogui)")
               : QString();
}

// Converts files to target (a format with its filter and options, "pdf",
// "csv:...") with LibreOffice in one call, in a profile of its own so that
// runs beside it do not collide; infilter names the import filter and its
// options when the file type needs them.
inline bool convertWithLibreOffice(const QStringList& files, const QString& target, const QString& outputFolder,
                                   const QString& infilter = QString())
{
    QTemporaryDir profile;
    QStringList arguments = {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile.path()).toString(),
                             QStringLiteral("--headless")};
    if (!infilter.isEmpty())
        arguments << QStringLiteral("--infilter=") + infilter;
    arguments << QStringLiteral("--convert-to") << target << QStringLiteral("--outdir") << outputFolder << files;
    const ProgramResult result = runProgram(QStringLiteral("soffice"), arguments);
    return result.exitCode == 0;
}
