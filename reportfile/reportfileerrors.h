#pragma once

#include <stdexcept>
#include <string>

// Malformed XML of a report file. The message is always "Invalid file format".
class TfrxInvalidXMLException : public std::runtime_error
{
public:
    TfrxInvalidXMLException() : std::runtime_error("Invalid file format") {}
};

// A text that is not a number of the wanted kind ("'x' is not a valid integer value").
class EConvertError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A class name that is not registered, or a reference that cannot be looked up.
class EClassNotFound : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A property value that the property does not accept (unknown enumeration member,
// a setter that refuses the value).
class EPropertyError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};
