/*
 * Keeps one process-wide hand-off in a function-local static, created from the platform's kind on
 * first use and replaceable at any time.
 */
#include "platform/mailhandoff.h"

#include "platform/mapihandoff.h"
#include "platform/xdgemailhandoff.h"

namespace {

std::unique_ptr<MailHandOff>& currentHandOff()
{
    static std::unique_ptr<MailHandOff> handOff;
    return handOff;
}

} // namespace

std::unique_ptr<MailHandOff> createPlatformMailHandOff()
{
#if defined(Q_OS_WIN)
    return std::make_unique<MapiHandOff>();
#else
    return std::make_unique<XdgEmailHandOff>();
#endif
}

MailHandOff& mailHandOff()
{
    std::unique_ptr<MailHandOff>& handOff = currentHandOff();
    if (!handOff)
        handOff = createPlatformMailHandOff();
    return *handOff;
}

void setMailHandOff(std::unique_ptr<MailHandOff> handOff)
{
    // Assigning destroys the previous hand-off, so a reference from mailHandOff() must not outlive
    // this call.
    currentHandOff() = std::move(handOff);
}
