#pragma once

#include <QString>
#include <QtGlobal>

class QDateTime;

// A file time: a UTC count of 100-nanosecond intervals since 1601-01-01, the
// form in which file attribute data carry their times.
using FileTime = quint64;

// The file time of a date and time; 0 for an invalid one.
FileTime fileTimeFromDateTime(const QDateTime& dateTime);

// The local date and time of a file time.
QDateTime dateTimeFromFileTime(FileTime fileTime);

// The file time as local date and time, in the system's short date and long
// time format separated by a blank.
QString FileTimeToStr(FileTime fileTime);
