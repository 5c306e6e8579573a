#pragma once

#include "platform/larkspurerror.h"

#include <QString>

#include <stdexcept>

class QIODevice;

// A file or stream that cannot be opened, written or replaced
// ("Cannot open file \"x\". reason").
class TfrxFileError : public LarkspurError
{
public:
    explicit TfrxFileError(const QString& message) : LarkspurError(message.toStdString()) {}

    static QString openMessage(const QString& fileName, const QString& reason);
    static QString createMessage(const QString& fileName, const QString& reason);
    static QString writeMessage(const QIODevice* stream);
};
