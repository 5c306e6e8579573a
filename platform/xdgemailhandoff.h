#pragma once

#include "platform/mailhandoff.h"

#include <QStringList>

// The hand-off of a Linux desktop: xdg-email opens the user's mail program
// with a compose window holding the message. xdg-email returns once the
// program has the message, so the attachment must outlive the call.
class XdgEmailHandOff : public MailHandOff
{
public:
    int send(const MailMessage& message) override;

    // The arguments of xdg-email for message (without the program name).
    static QStringList arguments(const MailMessage& message);
    // xdg-email's exit status as a Simple MAPI code.
    static int mapiCodeOfExitStatus(int status);
};
