/*
 * Builds stamped entries and adds them to the error log, creating, rotating or appending as the
 * file's state demands. entryBytes formats one entry. ReportToLogFile uses writeNewLog for a
 * missing or just rotated log and a plain append otherwise. errorLogFolder picks where the log
 * lives.
 */
#include "diagnostics/errorlogfile.h"

#include "platform/atomicfile.h"
#include "platform/filetime.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>

namespace {

const QByteArray byteOrderMark("\xEF\xBB\xBF");

QByteArray entryBytes(const QString& text)
{
    const QString separator(80, QLatin1Char('='));
    const QString now = FileTimeToStr(fileTimeFromDateTime(QDateTime::currentDateTime()));
    // Field width -76 pads the stamp on the right to 76 characters, so the stamp line with its "=
    // " and " =" is exactly as wide as the 80-character separators; a longer stamp would stretch
    // it.
    QStringList lines{separator, QStringLiteral("= %1 =").arg(now, -76), separator};
    static const QRegularExpression lineBreak(QStringLiteral("\r?\n"));
    QStringList reportLines = text.split(lineBreak);
    // The text's own last line break ends its last line; it opens no new one.
    if (!reportLines.isEmpty() && reportLines.last().isEmpty())
        reportLines.removeLast();
    lines += reportLines;
    QByteArray bytes;
    static const QRegularExpression trailingBlanks(QStringLiteral("\\s+$"));
    for (QString& line : lines)
        bytes += line.remove(trailingBlanks).toUtf8() + "\r\n";
    return bytes;
}

bool writeNewLog(const QString& fileName, const QByteArray& entry)
{
    try {
        writeFileAtomically(fileName, [&](QIODevice* device) {
            device->write(byteOrderMark);
            device->write(entry);
        });
        return true;
    } catch (const FileWriteError&) {
        return false;
    }
}

} // namespace

QString previousErrorLogFileName(const QString& LogFileName)
{
    return LogFileName + QStringLiteral(".1");
}

bool ReportToLogFile(const QString& LogFileName, const QString& Text)
{
    const QByteArray entry = entryBytes(Text);
    const QFileInfo existing(LogFileName);
    if (!existing.exists())
        return writeNewLog(LogFileName, entry);
    // Only a regular file is rotated. A log of exactly errorLogRotationSize bytes is still
    // appended to.
    if (existing.isFile() && existing.size() > errorLogRotationSize) {
        const QString previous = previousErrorLogFileName(LogFileName);
        // The previous log goes first, since a rename onto an existing name fails.
        QFile::remove(previous);
        if (QFile::rename(LogFileName, previous))
            return writeNewLog(LogFileName, entry);
        // The old log could not be set aside; it is kept whole and this entry goes after it.
    }
    QFile file(LogFileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    // Success needs every byte written and flushed; after a short write the result is false,
    // though what was written stays.
    const bool written = file.write(entry) == entry.size() && file.flush();
    file.close();
    return written;
}

QString errorLogFolder(const QString& preferredFolder)
{
    const QFileInfo preferred(preferredFolder);
    if (preferred.isDir() && preferred.isWritable())
        return QDir::toNativeSeparators(preferred.absoluteFilePath() + QLatin1Char('/'));
    const QString state = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    QDir().mkpath(state);
    return QDir::toNativeSeparators(state + QLatin1Char('/'));
}
