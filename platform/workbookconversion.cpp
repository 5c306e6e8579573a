/*
 * Finds the LibreOffice program on the search path and uses it to turn a workbook our reader
 * cannot read into xlsx. convertWorkbookToXlsx copies the input into the caller's temporary folder
 * under a fixed name and runs LibreOffice headless with a profile inside that same folder. It
 * waits for the run to end and returns the path of the xlsx written to the out subfolder. A
 * missing program, a failed copy, a timeout or a bad exit each throws WorkbookError with a message
 * for the user.
 */
#include "platform/workbookconversion.h"

#include "platform/workbook.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

QString libreOfficeProgram()
{
    // soffice is tried before libreoffice, and the first one found on the search path is returned,
    // so a system with both runs soffice.
    for (const char* name : {"soffice", "libreoffice"}) {
        const QString program = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!program.isEmpty())
            return program;
    }
    return QString();
}

QString convertWorkbookToXlsx(const QString& fileName, const QString& formatName, const QTemporaryDir& folder, int timeoutMs)
{
    const QString shownName = QDir::toNativeSeparators(fileName);
    const QString program = libreOfficeProgram();
    if (program.isEmpty())
        throw WorkbookError(QStringLiteral("Книги формата %1 читаются через LibreOffice, но он не установлен. "
                                           "Установите LibreOffice Calc (пакет libreoffice-calc-nogui) "
                                           "или сохраните «%2» в формате xlsx.")
                                .arg(formatName, shownName));
    // A profile of its own: a LibreOffice the user has open would otherwise
    // take the job over, and runs side by side would collide.
    const QString profile = folder.filePath(QStringLiteral("profile"));
    const QString output = folder.filePath(QStringLiteral("out"));
    QDir().mkpath(output);
    // The input goes in by a name of our own: LibreOffice reads options out
    // of file names that look like them.
    const QString input = folder.filePath(QStringLiteral("in/workbook.") + QFileInfo(fileName).suffix().toLower());
    // The in subfolder has to exist before the copy, because QFile::copy does not create folders.
    QDir().mkpath(QFileInfo(input).path());
    if (!QFile::copy(fileName, input))
        throw WorkbookError(QStringLiteral("Не удалось прочитать «%1».").arg(shownName));
    QProcess process;
    process.setProgram(program);
    // The profile is given as a file URL, the form -env:UserInstallation takes. The filter name
    // after the colon picks the xlsx export.
    process.setArguments({QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(),
                          QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
                          QStringLiteral("xlsx:Calc MS Excel 2007 XML"), QStringLiteral("--outdir"), output, input});
    // With the channels merged, readAll below returns LibreOffice's messages and errors together
    // for the error text.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start();
    // Starting gets its own 30 seconds, and timeoutMs counts only from the start; a process that
    // does not start also takes this branch.
    const bool finished = process.waitForStarted(30000) && process.waitForFinished(timeoutMs);
    if (!finished) {
        process.kill();
        // The short wait after kill lets the process end before the QProcess goes out of scope.
        process.waitForFinished(5000);
        throw WorkbookError(QStringLiteral("LibreOffice не смог преобразовать «%1» (формат %2) в xlsx за отведенное время.")
                                .arg(shownName, formatName));
    }
    // LibreOffice names its output after the input's base name, hence workbook.xlsx.
    const QString result = QDir(output).filePath(QStringLiteral("workbook.xlsx"));
    // An exit code of 0 is not enough on its own: the output file must exist too.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 || !QFileInfo(result).isFile())
        throw WorkbookError(QStringLiteral("LibreOffice не смог преобразовать «%1» (формат %2) в xlsx: %3")
                                .arg(shownName, formatName, QString::fromLocal8Bit(process.readAll()).trimmed()));
    return result;
}
