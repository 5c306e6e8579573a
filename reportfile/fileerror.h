#pragma once

#include <QString>

#include <stdexcept>

class QIODevice;

// A file or stream that cannot be opened, written or replaced
// ("Cannot open file \"x\". reason").
class TfrxFileError : public std::runtime_error
{
public:
    explicit TfrxFileError(const QString& message) : std::runtime_error(message.toStdString()) {}

    static QString openMessage(const QString& fileName, const QString& reason);
    static QString createMessage(const QString& fileName, const QString& reason);
    static QString writeMessage(const QIODevice* stream);
};
