#pragma once

#include <QString>

#include <exception>
#include <functional>

// The program's handling of errors that nothing else catches: each is logged
// in the run's log and, unless its class is ignored, written as an error
// report to the error log and shown in the exception dialog.

// Installs the handler for the rest of the run and sets up the hooks behind
// the report (the raising stacks, fatal signals). Call once at start.
void InitializeHandler();
// Removes the handler; the log folder and file name are forgotten.
void UnInitializeHandler();
bool isHandlerInstalled();

// Handles one error caught at the event loop. Returns when the user goes on
// working; ends the process when he closes the application. While a dialog
// is open, further errors are reported to the logs only.
void ExceptionHandler(const std::exception& E);
// The same for a thrown value that is no std::exception.
void handleUnknownException();

// The folder of the error log and its full name, fixed by the first handled
// error; empty before.
QString errorLogFolderName();
QString errorLogFileName();

// Hands a message with an attachment (may be empty) to the user's mail
// program; true when it took the message. The program sets one that logs and
// reports failures; by default the platform's hand-off is used directly.
using ErrorMailSender = std::function<bool(const QString& to, const QString& subject, const QString& body,
                                           const QString& attachment)>;
void setErrorMailSender(ErrorMailSender sender);
ErrorMailSender errorMailSender();

// The address the error reports are sent to.
QString supportMailAddress();
