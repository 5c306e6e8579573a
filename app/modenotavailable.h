#pragma once

#include "platform/larkspurerror.h"

#include <stdexcept>

// A command-line mode that this build cannot run yet.
class ModeNotAvailableError : public LarkspurError
{
public:
    using LarkspurError::LarkspurError;
};
