#pragma once

#include "platform/larkspurerror.h"

#include <exception>

// Errors that end what the user asked for without anything to report: the
// exception handler logs them and shows nothing.

// A silent abort: raised where an operation stops on purpose, after the user
// has been told what there was to tell (or gave up himself).
class EAbort : public LarkspurError
{
public:
    EAbort() : LarkspurError("Operation aborted") {}
    using LarkspurError::LarkspurError;
};

// Failures of outside automation servers, data sets and misused controls,
// which their own code reports where it happens.
class EOleException : public LarkspurError
{
public:
    using LarkspurError::LarkspurError;
};

class EDatabaseError : public LarkspurError
{
public:
    using LarkspurError::LarkspurError;
};

class EInvalidOperation : public LarkspurError
{
public:
    using LarkspurError::LarkspurError;
};

// Whether the error is of one of the classes above, or derived from one.
bool isIgnoredError(const std::exception& error);
