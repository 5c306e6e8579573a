#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// Levels of log entries, lowest first. An entry is kept when its level is at
// least the level of its session and of the logging kit.
enum class SiLevel { Debug, Verbose, Message, Warning, Error, Fatal, Control };

// What an entry records; the memory protocol renders each kind its own way.
enum class SiEntryType {
    Message,
    EnterMethod,
    LeaveMethod,
    EnterProcess,
    LeaveProcess,
    InternalError,
    VariableValue, // title is the variable's name, data its value
    Object,        // data holds "name = value" lines
    Context,       // data holds free text
    System,
    MemoryStatistic,
    Screenshot,    // binary holds a PNG image
};

// One entry of the in-memory log.
struct SiLogEntry {
    SiEntryType type = SiEntryType::Message;
    SiLevel level = SiLevel::Message;
    QDateTime timestamp;
    QString session;
    QString title;
    QString data;
    QByteArray binary;
    int depth = 0; // method nesting at the time of the entry
};

QString siLevelName(SiLevel level);
