#pragma once

#include <QList>
#include <QPair>
#include <QString>

// Facts about the machine and the running process, for the log's system and
// memory entries and the error report. Each fact is a name and its text.
using SystemFacts = QList<QPair<QString, QString>>;

// Operating system, processor, host, user and runtime versions.
SystemFacts systemInformation();

// Physical memory and swap of the machine and the memory of this process.
SystemFacts memoryStatistics();

// Full path of the running program.
QString programFilePath();

// Full path of the loaded module (shared library or program) whose file name
// is moduleName, compared without regard to case; empty when none is loaded.
QString loadedModulePath(const QString& moduleName);

// Full paths of every loaded module, the program first.
QStringList loadedModulePaths();
