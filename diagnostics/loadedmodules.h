#pragma once

#include <QList>
#include <QString>

// A module (the program or a shared library) loaded into this process.
struct LoadedModule {
    quintptr baseAddress = 0;
    QString path;
};

// Compares two modules by base address as unsigned numbers: 1 when the first
// is higher, -1 when lower, 0 when equal.
int SortModulesListByAddressCompare(const LoadedModule& first, const LoadedModule& second);

// Every module of the process with a file, sorted by base address.
QList<LoadedModule> loadedModules();
