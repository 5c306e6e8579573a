/*
 * On Windows, converts a MailMessage into Simple MAPI's structures in the ANSI code page and calls
 * MAPISendMail. The function is looked up once in MAPI32.DLL and kept. The byte arrays hold the
 * converted strings and must outlive the call, because the MAPI structures only point into them.
 */
#include "platform/mapihandoff.h"

#if defined(Q_OS_WIN)

#include <QByteArray>
#include <QFileInfo>

#include <windows.h>
#include <mapi.h>

namespace {

LPMAPISENDMAIL sendFunction()
{
    // Loaded once and kept: mail programs do not like being unloaded.
    static const LPMAPISENDMAIL function = [] {
        HMODULE library = LoadLibraryW(L"MAPI32.DLL");
        return library ? reinterpret_cast<LPMAPISENDMAIL>(GetProcAddress(library, "MAPISendMail")) : nullptr;
    }();
    return function;
}

} // namespace

int MapiHandOff::send(const MailMessage& message)
{
    const LPMAPISENDMAIL send = sendFunction();
    if (!send)
        return 1;
    // Simple MAPI speaks the ANSI code page.
    QByteArray subject = message.subject.toLocal8Bit();
    QByteArray body = message.body.toLocal8Bit();
    QByteArray recipientName = message.recipient.toLocal8Bit();
    QByteArray attachment = QFileInfo(message.attachment).nativeFilePath().toLocal8Bit();

    MapiRecipDesc recipient = {};
    recipient.ulRecipClass = MAPI_TO;
    recipient.lpszName = recipientName.data();
    MapiFileDesc file = {};
    // With an empty body there is no text to place the attachment in, so -1 leaves its position to
    // the mail program.
    file.nPosition = message.body.isEmpty() ? ULONG(-1) : 0;
    file.lpszPathName = attachment.data();
    MapiMessage mapiMessage = {};
    mapiMessage.lpszSubject = subject.data();
    mapiMessage.lpszNoteText = body.data();
    mapiMessage.nRecipCount = 1;
    mapiMessage.lpRecips = &recipient;
    // The file is attached only when the path names an existing file; otherwise the message goes
    // without it.
    if (!message.attachment.isEmpty() && QFileInfo(message.attachment).isFile()) {
        mapiMessage.nFileCount = 1;
        mapiMessage.lpFiles = &file;
    }
    // Lets the mail program ask for a logon in a session of its own; the dialog is added only on
    // request.
    FLAGS flags = MAPI_LOGON_UI | MAPI_NEW_SESSION;
    if (message.showDialog)
        flags |= MAPI_DIALOG;
    return int(send(0, 0, &mapiMessage, flags, 0));
}

#endif
