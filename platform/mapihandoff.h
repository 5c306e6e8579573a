#pragma once

#include "platform/mailhandoff.h"

#if defined(Q_OS_WIN)

// The hand-off of Windows: MAPISendMail of the system's Simple MAPI library
// (MAPI32.DLL), loaded on first use and kept until the program ends; no
// library or no send function counts as code 1.
class MapiHandOff : public MailHandOff
{
public:
    int send(const MailMessage& message) override;
};

#endif
