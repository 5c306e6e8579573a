#pragma once

#include <QString>

// Where the extension of a file name starts: at the last "." of its name
// part (after the last "/", "\" or drive ":"); the name's length when it has
// none. Both delimiters count on every platform, as names of report files
// come from Windows.
qsizetype fileNameExtensionStart(const QString& fileName);
