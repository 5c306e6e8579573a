/*
 * Formats the texts that a TfrxFileError carries when a file cannot be opened, created or written.
 */
#include "reportfile/fileerror.h"

#include <QFileDevice>
#include <QIODevice>

QString TfrxFileError::openMessage(const QString& fileName, const QString& reason)
{
    return QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, reason);
}

QString TfrxFileError::createMessage(const QString& fileName, const QString& reason)
{
    return QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, reason);
}

QString TfrxFileError::writeMessage(const QIODevice* stream)
{
    // qobject_cast gives null for a device that is not a file, such as a QBuffer, and then the
    // name is left empty. The stream itself must not be null, since errorString is called on it.
    const auto* file = qobject_cast<const QFileDevice*>(stream);
    const QString name = file ? file->fileName() : QString();
    return QStringLiteral("Stream write error \"%1\". %2").arg(name, stream->errorString());
}
