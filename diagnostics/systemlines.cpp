/*
 * Builds the OS, processor and memory lines of the error report from Qt's system information and
 * from the text of /proc/cpuinfo and /proc/meminfo, which procFileText reads. The parsers take
 * text rather than files, so the line builders work on any given text. Missing keys yield empty
 * fields or zeros, and a missing memory total yields an empty memory line.
 */
#include "diagnostics/systemlines.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <QSysInfo>

#include <cmath>

namespace {

// The value of "key : value" in the first block of /proc/cpuinfo.
QString cpuInfoValue(const QString& cpuInfo, const QString& key)
{
    // Keys are compared after trimming, because cpuinfo pads them with tabs before the colon; the
    // first matching line wins.
    for (const QString& line : cpuInfo.split(QLatin1Char('\n'))) {
        if (line.trimmed().isEmpty())
            break; // the end of the first processor
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        // colon > 0 passes over lines that start with a colon or have none.
        if (colon > 0 && line.left(colon).trimmed() == key)
            return line.mid(colon + 1).trimmed();
    }
    return QString();
}

// The size of a /proc/meminfo field in bytes, -1 when it is missing.
qint64 memInfoBytes(const QString& memInfo, const QString& key)
{
    // Multiline mode anchors the key at each line's start; "MemTotal:  16318480 kB" gives
    // 16710123520 bytes.
    const QRegularExpression field(QStringLiteral("^%1:\\s*(\\d+)\\s*kB").arg(key),
                                   QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = field.match(memInfo);
    return match.hasMatch() ? match.captured(1).toLongLong() * 1024 : -1;
}

} // namespace

QString GetOSLanguage()
{
    // The C locale has no language name of its own; its code stands in.
    QString language = QLocale::system().nativeLanguageName();
    if (language.isEmpty())
        language = QLocale::system().name();
    // Capped at 256 characters, as the header promises.
    return language.left(256);
}

QString operatingSystemLine()
{
    const QString release = QSysInfo::kernelVersion();
    // The release is split at every run of non-digits: "6.5.0-21-generic" gives version 6.5 and
    // build 0; absent or empty parts count as 0.
    const QStringList numbers = release.split(QRegularExpression(QStringLiteral("[^0-9]+")));
    auto number = [&](int index) { return index < numbers.size() ? numbers[index].toInt() : 0; };
    // The three-string arg fills %1 to %3 in one pass, and each later arg fills the lowest
    // remaining marker.
    return QStringLiteral("OS       : %1 %2, %3, %4 bits, version: %5.%6, build: %7, \"%8\"")
        .arg(QSysInfo::prettyProductName(), QSysInfo::kernelType(), GetOSLanguage())
        .arg(QSysInfo::WordSize)
        .arg(number(0))
        .arg(number(1))
        .arg(number(2))
        .arg(release);
}

QString processorLine(const QString& cpuInfo)
{
    // The flag of /proc/cpuinfo behind each extension, in the report's order.
    static const struct {
        const char* flag;
        const char* text;
    } extensions[] = {
        {"mmxext", " MMXex"}, {"mmx", " MMX"}, {"sse", " SSE"}, {"sse2", " SSE2"}, {"pni", " SSE3"},
        {"ssse3", " SSSE3"}, {"sse4_1", " SSE41"}, {"sse4_2", " SSE42"}, {"sse4a", " SSE4A"},
        {"sse5", " SSE5"}, {"3dnowext", " 3DNow!ex"}, {"3dnow", " 3DNow!"}, {"lm", " 64 bits"}, {"nx", " DEP"},
    };
    // A missing or unparsable value reads as 0 MHz; others round to the nearest integer, so
    // "2893.6" gives 2894.
    const double megahertz = cpuInfoValue(cpuInfo, QStringLiteral("cpu MHz")).toDouble();
    QString line = QStringLiteral("Processor: %1, %2, %3 MHz")
                       .arg(cpuInfoValue(cpuInfo, QStringLiteral("vendor_id")),
                            cpuInfoValue(cpuInfo, QStringLiteral("model name")))
                       .arg(qint64(std::llround(megahertz)));
    if (cpuInfoValue(cpuInfo, QStringLiteral("fdiv_bug")) == QStringLiteral("yes"))
        line += QStringLiteral(" [FDIV Bug]");
    // contains compares whole flags, so "sse" is not found inside "sse2"; extensions appear in the
    // table's order, not in cpuinfo's.
    const QStringList flags = cpuInfoValue(cpuInfo, QStringLiteral("flags")).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const auto& extension : extensions) {
        if (flags.contains(QLatin1String(extension.flag)))
            line += QLatin1String(extension.text);
    }
    return line;
}

QString memoryLine(const QString& memInfo)
{
    const qint64 total = memInfoBytes(memInfo, QStringLiteral("MemTotal"));
    if (total < 0)
        return QString();
    // A missing MemAvailable (-1) is reported as 0 MB free.
    const qint64 available = qMax<qint64>(0, memInfoBytes(memInfo, QStringLiteral("MemAvailable")));
    constexpr qint64 megabyte = 1048576;
    // Integer division rounds down: 16710123520 bytes give 15936 MB.
    return QStringLiteral("Memory   : %1 MB, free %2 MB").arg(total / megabyte).arg(available / megabyte);
}

QString procFileText(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // readAll reads to the end, because /proc files report a size of 0.
    return QString::fromLocal8Bit(file.readAll());
}
