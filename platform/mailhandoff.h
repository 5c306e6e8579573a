#pragma once

#include <QString>

#include <memory>

// One message for the user's mail program: one recipient (a name the mail
// program resolves), subject, body and at most one attached file.
struct MailMessage {
    QString recipient;
    QString subject;
    QString body;
    QString attachment;     // full path; empty for none
    bool showDialog = true; // let the user see and edit the message first
};

// Hands a message to the user's mail program. The result is a Simple MAPI
// code: 0 success, 1 no mail program or the user gave up, 2 and above a
// failure (11: the attachment was not found).
class MailHandOff
{
public:
    virtual ~MailHandOff() = default;
    virtual int send(const MailMessage& message) = 0;
};

// The platform's hand-off: Simple MAPI on Windows, xdg-email elsewhere.
std::unique_ptr<MailHandOff> createPlatformMailHandOff();

// The hand-off SendMail uses: the platform's unless replaced (tests record
// the messages instead). Not owned by the caller.
MailHandOff& mailHandOff();
// Replaces the hand-off for the rest of the run (none: the platform's again).
void setMailHandOff(std::unique_ptr<MailHandOff> handOff);
