#include "platform/xdgemailhandoff.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

QStringList XdgEmailHandOff::arguments(const MailMessage& message)
{
    QStringList arguments;
    if (!message.subject.isEmpty())
        arguments << QStringLiteral("--subject") << message.subject;
    if (!message.body.isEmpty())
        arguments << QStringLiteral("--body") << message.body;
    if (!message.attachment.isEmpty() && QFileInfo(message.attachment).isFile())
        arguments << QStringLiteral("--attach") << message.attachment;
    // The recipient is a name for the mail program to resolve; a blank one
    // leaves the field to the user.
    const QString recipient = message.recipient.trimmed();
    if (!recipient.isEmpty())
        arguments << recipient;
    return arguments;
}

int XdgEmailHandOff::mapiCodeOfExitStatus(int status)
{
    switch (status) {
    case 0:
        return 0;  // OK
    case 2:
        return 11; // a file named on the command line does not exist
    case 3:
        return 1;  // no mail program: as Simple MAPI without a provider
    case 5:
        return 6;  // no permission
    default:
        return 2;  // general failure
    }
}

int XdgEmailHandOff::send(const MailMessage& message)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (program.isEmpty())
        return 1;
    QProcess process;
    process.start(program, arguments(message));
    if (!process.waitForStarted(10000))
        return 1;
    // xdg-email hands over and returns; a mail program that keeps it
    // waiting still gets a minute before the window comes back to life.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished(1000);
        return 2;
    }
    if (process.exitStatus() != QProcess::NormalExit)
        return 2;
    return mapiCodeOfExitStatus(process.exitCode());
}
