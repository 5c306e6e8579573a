/*
 * Tests the error by dynamic cast, so subclasses of the four ignored classes also match.
 */
#include "diagnostics/ignorederrors.h"

bool isIgnoredError(const std::exception& error)
{
    return dynamic_cast<const EAbort*>(&error) || dynamic_cast<const EOleException*>(&error)
        || dynamic_cast<const EDatabaseError*>(&error) || dynamic_cast<const EInvalidOperation*>(&error);
}
