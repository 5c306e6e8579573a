#include "app/reportupdatehelpers.h"

#include <QIODevice>

namespace {

int numberOrZero(QStringView text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : 0;
}

} // namespace

int VersionStrToInt(const QString& Text)
{
    if (Text.isEmpty() || Text.size() >= 9)
        return -1;
    const qsizetype first = Text.indexOf(QLatin1Char('.'));
    if (first < 0) {
        bool ok = false;
        const int value = Text.toInt(&ok);
        return ok ? value : -1;
    }
    const int major = numberOrZero(QStringView(Text).left(first));
    const qsizetype second = Text.indexOf(QLatin1Char('.'), first + 1);
    if (second < 0)
        return major * 10000 + numberOrZero(QStringView(Text).mid(first + 1)) * 100;
    const int minor = numberOrZero(QStringView(Text).mid(first + 1, second - first - 1));
    const int release = numberOrZero(QStringView(Text).mid(second + 1));
    return major * 10000 + minor * 100 + release;
}

QByteArray GetParamValue(QIODevice* Stream, const QByteArray& Marker)
{
    if (!Stream || Stream->size() == 0 || Marker.isEmpty())
        return {};
    const qint64 position = Stream->pos();
    Stream->seek(0);
    const QByteArray bytes = Stream->readAll();
    Stream->seek(position);

    const qsizetype start = bytes.indexOf(Marker);
    if (start < 0)
        return {};
    const qsizetype valueStart = start + Marker.size();
    const qsizetype quote = bytes.indexOf('"', valueStart);
    if (quote <= valueStart)
        return {};
    return bytes.mid(valueStart, quote - valueStart);
}

QString CorrectUserName(const QString& Name)
{
    QString result = Name;
    result.replace(QLatin1Char('$'), QStringLiteral("_s_"));
    result.replace(QLatin1Char('.'), QLatin1Char('_'));
    return result;
}
