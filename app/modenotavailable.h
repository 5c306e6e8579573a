#pragma once

#include <stdexcept>

// A command-line mode that this build cannot run yet.
class ModeNotAvailableError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};
