/*
 * Turns a Simple MAPI result code into text and hands one mail message to mailHandOff(), logging
 * every argument and the result through the session log. SendMail builds the MailMessage, sends
 * it, and uses GetMapiErrorByCode both for the error box and for the logged code.
 */
#include "output/sendmail.h"

#include "diagnostics/smartlog.h"
#include "platform/mailhandoff.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

QString GetMapiErrorByCode(int code)
{
    static const char* const texts[] = {
        "OK",
        "User abort",
        "General MAPI failure",
        "MAPI login failure",
        "Disk full",
        "Insufficient memory",
        "Access denied",
        "-unknown-",
        "Too many sessions",
        "Too many files were specified",
        "Too many recipients were specified",
        "A specified attachment was not found",
        "Attachment open failure",
        "Attachment write failure",
        "Unknown recipient",
        "Bad recipient type",
        "No messages",
        "Invalid message",
        "Text too large",
        "Invalid session",
        "Type not supported",
        "A recipient was specified ambiguously",
        "Message in use",
        "Network failure",
        "Invalid edit fields",
        "Invalid recipients",
        "Not supported",
    };
    // Codes are indexes into texts: 3 gives "MAPI login failure [3]"; a negative code, or one at
    // or past the table's end such as 27, gives "Unknown error [27]".
    if (code < 0 || code >= int(std::size(texts)))
        return QStringLiteral("Unknown error [%1]").arg(code);
    return QStringLiteral("%1 [%2]").arg(QLatin1String(texts[code])).arg(code);
}

bool SendMail(const QString& MailTo, const QString& Subject, const QString& Text, bool ShowDialog,
    const QString& AttachFileName)
{
    auto tracker = siSession().DebugTrackMethod();
    siSession().LogString(QStringLiteral("MailTo"), MailTo);
    siSession().LogString(QStringLiteral("Subject"), Subject);
    siSession().LogString(QStringLiteral("Text"), Text);
    siSession().LogString(QStringLiteral("AttachFileName"), AttachFileName);
    siSession().LogBoolean(QStringLiteral("ShowDialog"), ShowDialog);

    MailMessage message;
    message.recipient = MailTo;
    message.subject = Subject;
    message.body = Text;
    // A name that is no existing regular file, an empty one included, sends no attachment.
    message.attachment = QFileInfo(AttachFileName).isFile() ? AttachFileName : QString();
    message.showDialog = ShowDialog;
    const int code = mailHandOff().send(message);
    // No box for 0 or 1 ("OK", "User abort"), without ShowDialog, or when the running application
    // is not a widget QApplication, which QMessageBox needs.
    if (code > 1 && ShowDialog && qobject_cast<QApplication*>(QCoreApplication::instance()))
        QMessageBox::critical(QApplication::activeWindow(), QStringLiteral("Ошибка"),
            QStringLiteral("Ошибка MAPI: ") + GetMapiErrorByCode(code));
    siSession().LogString(QStringLiteral("MapiErrorCode"), GetMapiErrorByCode(code));
    return code == 0;
}
