#pragma once

#include <QString>

// The machine lines of the error report, read from /proc and Qt.

// "OS       : name type, language, N bits, version: a.b, build: c, \"kernel release\"",
// with the program's real word size.
QString operatingSystemLine();

// The display name of the user's language in its own words ("русский"),
// or the locale's code where it has no name (the C locale). At most 256
// characters.
QString GetOSLanguage();

// "Processor: vendor, name, N MHz" and the instruction set extensions, from
// the text of /proc/cpuinfo (its first processor).
QString processorLine(const QString& cpuInfo);

// "Memory   : N MB, free N MB" from the text of /proc/meminfo; empty when it
// names no total.
QString memoryLine(const QString& memInfo);

// The text of a /proc file (read in full; such files report no size), empty
// when it cannot be read.
QString procFileText(const QString& fileName);
