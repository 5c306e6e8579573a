#pragma once

#include "platform/larkspurerror.h"

#include <stdexcept>
#include <string>

// Malformed XML of a report file. The message is always "Invalid file format".
class TfrxInvalidXMLException : public LarkspurError
{
public:
    TfrxInvalidXMLException() : LarkspurError("Invalid file format") {}
};

// A text that is not a number of the wanted kind ("'x' is not a valid integer value").
class EConvertError : public LarkspurError
{
public:
    using LarkspurError::LarkspurError;
};

// A class name that is not registered, or a reference that cannot be looked up.
class EClassNotFound : public LarkspurError
{
public:
    using LarkspurError::LarkspurError;
};

// A property value that the property does not accept (unknown enumeration member,
// a setter that refuses the value).
class EPropertyError : public LarkspurError
{
public:
    using LarkspurError::LarkspurError;
};
