#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace {

// The process's peak resident memory so far (VmHWM) in kB; -1 where the
// system does not tell.
inline long peakKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

} // namespace
