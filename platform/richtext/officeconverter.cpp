/*
 * Finds LibreOffice on the path and runs it headless to turn a document into RTF. It works in a
 * new temporary folder holding both a fresh profile and the output folder, and the folder is
 * removed when the QTemporaryDir goes out of scope. Each failure returns false with a message in
 * Russian for the user. The RTF is read back only after the process ends normally, and only if it
 * is no larger than the size limit.
 */
#include "platform/richtext/officeconverter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

namespace {

// Converted documents above this size are no forms; reading stops there.
constexpr qint64 kMaxRtfSize = 512LL * 1024 * 1024;

} // namespace

QList<OfficeConverter::Filter> OfficeConverter::importFilters()
{
    return {
        {QStringLiteral("Документ Word"), {QStringLiteral("*.doc"), QStringLiteral("*.docx")}},
        {QStringLiteral("Документ OpenDocument"), {QStringLiteral("*.odt")}},
        {QStringLiteral("Документ WordPerfect"), {QStringLiteral("*.wpd")}},
        {QStringLiteral("Текст HTML"), {QStringLiteral("*.htm"), QStringLiteral("*.html")}},
    };
}

QString OfficeConverter::program()
{
    // soffice is tried before libreoffice; the first one found on the path is used.
    for (const char* name : {"soffice", "libreoffice"}) {
        const QString found = QStandardPaths::findExecutable(QLatin1String(name));
        if (!found.isEmpty())
            return found;
    }
    return {};
}

bool OfficeConverter::convertToRtf(const QString& fileName, QByteArray& rtf, QString* error, int timeoutMs)
{
    rtf.clear();
    // Stores the message only when the caller asked for one and returns false, so each early exit
    // is a single line.
    const auto fail = [error](const QString& message) {
        if (error)
            *error = message;
        return false;
    };
    const QString office = program();
    if (office.isEmpty())
        return fail(QStringLiteral("Для открытия документов этого вида нужен LibreOffice, а он не установлен."));
    const QFileInfo source(fileName);
    if (!source.isFile())
        return fail(QStringLiteral("Файл не найден: %1").arg(fileName));
    QTemporaryDir work;
    if (!work.isValid())
        return fail(QStringLiteral("Не удалось создать временную папку: %1").arg(work.errorString()));
    // The profile folder is passed as a file URL through -env:UserInstallation, so this run keeps
    // its settings and lock apart from any other LibreOffice.
    const QString profile = work.filePath(QStringLiteral("profile"));
    const QString output = work.filePath(QStringLiteral("out"));
    QDir().mkpath(output);
    QProcess process;
    process.setProgram(office);
    process.setArguments({QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(),
        QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
        QStringLiteral("rtf"), QStringLiteral("--outdir"), output, source.absoluteFilePath()});
    // Merged channels let the single readAll below collect both the normal and the error output
    // for the failure message.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start();
    if (!process.waitForStarted(30000))
        return fail(QStringLiteral("LibreOffice не запускается: %1").arg(process.errorString()));
    // On timeout the process is killed and then given up to five seconds to end, so it is not left
    // running.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(5000);
        return fail(QStringLiteral("LibreOffice не закончил преобразование документа вовремя."));
    }
    // LibreOffice names the output after the complete base name, for example "report.v2.docx"
    // becomes "out/report.v2.rtf".
    const QString converted = QDir(output).filePath(source.completeBaseName() + QStringLiteral(".rtf"));
    QFile file(converted);
    // The exit code is not looked at; whether the expected RTF file can be opened decides success.
    if (process.exitStatus() != QProcess::NormalExit || !file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("LibreOffice не смог преобразовать документ: %1")
                        .arg(QString::fromLocal8Bit(process.readAll()).trimmed()));
    // The size is checked before reading, so an oversized result is never loaded into memory.
    if (file.size() > kMaxRtfSize)
        return fail(QStringLiteral("Преобразованный документ слишком велик."));
    rtf = file.readAll();
    return true;
}
