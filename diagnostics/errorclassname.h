#pragma once

#include <QString>

#include <exception>

// The class name of an error as the program's type information gives it
// (namespaces included), for logs and the last-resort error text.
QString errorClassName(const std::exception& error);
