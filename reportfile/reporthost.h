#pragma once

#include <QString>

#include <optional>

// Asks the user for the password of a protected template. The GUI provides a
// modal dialog; without a prompt the question counts as cancelled.
class TfrxPasswordPrompt
{
public:
    virtual ~TfrxPasswordPrompt() = default;
    // The password typed, or none when the user cancelled.
    virtual std::optional<QString> AskPassword() = 0;
};

// Shows the error report of a load. The GUI shows a message box; without a
// reporter the text goes to standard error.
class TfrxErrorReporter
{
public:
    virtual ~TfrxErrorReporter() = default;
    virtual void ShowError(const QString& caption, const QString& text) = 0;
};
