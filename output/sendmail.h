#pragma once

#include <QString>

// The text of a Simple MAPI result code, "OK [0]" ... "Not supported [26]",
// "Unknown error [N]" for any other code.
QString GetMapiErrorByCode(int code);

// Hands one message to the user's mail program (mailHandOff()) and logs its
// arguments and the result. An attachment that does not exist is left out.
// With ShowDialog, a failure other than "no mail program" or "the user gave
// up" (codes above 1) is shown in an error box "Ошибка MAPI: ...". True when
// the mail program took the message (code 0).
bool SendMail(const QString& MailTo, const QString& Subject, const QString& Text, bool ShowDialog,
    const QString& AttachFileName);
