#include "platform/filetime.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>

namespace {

// Milliseconds between 1601-01-01 and 1970-01-01.
constexpr qint64 kEpochDifferenceMs = 11644473600000LL;
constexpr qint64 kTicksPerMs = 10000;

// The long time format without its time zone: file times are shown in local
// time, and a zone name would only repeat that.
QString longTimeFormat(const QLocale& locale)
{
    QString format = locale.timeFormat(QLocale::LongFormat);
    static const QRegularExpression zone(QStringLiteral("\\s*\\bt+\\b\\s*"));
    format.remove(zone);
    return format.trimmed();
}

} // namespace

FileTime fileTimeFromDateTime(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        return 0;
    const qint64 ms = dateTime.toMSecsSinceEpoch() + kEpochDifferenceMs;
    return ms < 0 ? 0 : static_cast<FileTime>(ms) * kTicksPerMs;
}

QDateTime dateTimeFromFileTime(FileTime fileTime)
{
    const qint64 ms = static_cast<qint64>(fileTime / kTicksPerMs) - kEpochDifferenceMs;
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toLocalTime();
}

QString FileTimeToStr(FileTime fileTime)
{
    const QDateTime local = dateTimeFromFileTime(fileTime);
    const QLocale locale = QLocale::system();
    return locale.toString(local.date(), QLocale::ShortFormat) + QLatin1Char(' ')
        + locale.toString(local.time(), longTimeFormat(locale));
}
