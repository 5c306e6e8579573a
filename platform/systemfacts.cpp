/*
 * Gathers facts about the host and the running process as ordered name and text pairs, and lists
 * the program and its loaded shared libraries. Memory figures come from /proc text files through
 * procFacts. Module paths come from dl_iterate_phdr through collectModule, and the program's own
 * path is put first so loadedModulePath checks it before any library. Each call rereads its
 * sources.
 */
#include "platform/systemfacts.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QSysInfo>
#include <QThread>

#include <cstdlib>
#include <link.h>

namespace {

// Reads "Name: value" lines of a /proc file and keeps the wanted ones, in the
// order asked for.
SystemFacts procFacts(const QString& path, const QStringList& names, const QString& prefix)
{
    SystemFacts facts;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return facts;
    QHash<QString, QString> values;
    for (const QByteArray& line : file.readAll().split('\n')) {
        // The key is the text before the first colon and the value is whitespace-simplified, so
        // "MemTotal:   16318480 kB" gives "16318480 kB". Lines with no colon, or with the colon
        // first, are dropped. A repeated key keeps its last value.
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            values.insert(QString::fromLatin1(line.left(colon)), QString::fromLatin1(line.mid(colon + 1)).simplified());
    }
    // Names absent from the file are left out rather than given empty text, and a file that cannot
    // be opened yields no facts.
    for (const QString& name : names) {
        const auto it = values.constFind(name);
        if (it != values.constEnd())
            facts.append({prefix + name, *it});
    }
    return facts;
}

int collectModule(dl_phdr_info* info, size_t, void* data)
{
    auto* paths = static_cast<QStringList*>(data);
    // Entries with no name are skipped. Returning 0 lets dl_iterate_phdr go on to the next module.
    if (info->dlpi_name && info->dlpi_name[0])
        paths->append(QString::fromLocal8Bit(info->dlpi_name));
    return 0;
}

} // namespace

SystemFacts systemInformation()
{
    SystemFacts facts;
    facts.append({QStringLiteral("Operating system"), QSysInfo::prettyProductName()});
    facts.append({QStringLiteral("Kernel"), QSysInfo::kernelType() + QLatin1Char(' ') + QSysInfo::kernelVersion()});
    facts.append({QStringLiteral("Processor architecture"), QSysInfo::currentCpuArchitecture()});
    facts.append({QStringLiteral("Processor count"), QString::number(QThread::idealThreadCount())});
    facts.append({QStringLiteral("Host name"), QSysInfo::machineHostName()});
    // USERNAME is a fallback, and when neither variable is set the fact is still listed with empty
    // text.
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = qEnvironmentVariable("USERNAME");
    facts.append({QStringLiteral("User"), user});
    facts.append({QStringLiteral("Qt version"), QString::fromLatin1(qVersion())});
    return facts;
}

SystemFacts memoryStatistics()
{
    SystemFacts facts = procFacts(QStringLiteral("/proc/meminfo"),
        {QStringLiteral("MemTotal"), QStringLiteral("MemAvailable"), QStringLiteral("SwapTotal"),
         QStringLiteral("SwapFree")},
        QString());
    facts += procFacts(QStringLiteral("/proc/self/status"),
        {QStringLiteral("VmPeak"), QStringLiteral("VmSize"), QStringLiteral("VmHWM"), QStringLiteral("VmRSS")},
        QStringLiteral("Process "));
    return facts;
}

QString programFilePath()
{
    // canonicalFilePath resolves the /proc link to the real file and is empty when it cannot, in
    // which case Qt's own application path is used.
    const QString path = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    if (!path.isEmpty())
        return path;
    return QCoreApplication::applicationFilePath();
}

QStringList loadedModulePaths()
{
    QStringList paths{programFilePath()};
    QStringList libraries;
    dl_iterate_phdr(collectModule, &libraries);
    for (const QString& library : std::as_const(libraries))
        paths.append(QFileInfo(library).absoluteFilePath());
    return paths;
}

QString loadedModulePath(const QString& moduleName)
{
    for (const QString& path : loadedModulePaths()) {
        if (QFileInfo(path).fileName().compare(moduleName, Qt::CaseInsensitive) == 0)
            return path;
    }
    return {};
}
