#pragma once

#include <QString>

#include <stdexcept>
#include <string>

// Base of every error this program raises on purpose, so that the command
// line and the exception dialog can tell our failures (whose messages are
// meant for the user) from faults of libraries and the runtime. The message
// is UTF-8.
class LarkspurError : public std::runtime_error
{
public:
    explicit LarkspurError(const std::string& message) : std::runtime_error(message) {}
    explicit LarkspurError(const char* message) : std::runtime_error(message) {}
    explicit LarkspurError(const QString& message) : std::runtime_error(message.toStdString()) {}

    // The message as text.
    QString message() const { return QString::fromUtf8(what()); }
};
