#include "reportfile/rootelement.h"

#include "platform/regularfile.h"

#include <QFile>
#include <QString>

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isNameEnd(char c)
{
    return isSpace(c) || c == '>' || c == '/';
}

// Past the end of the markup that starts at position and ends with close;
// the size of bytes when it never ends.
qsizetype skipPast(QByteArrayView bytes, qsizetype position, QByteArrayView close)
{
    const qsizetype end = bytes.indexOf(close, position);
    return end < 0 ? bytes.size() : end + close.size();
}

} // namespace

QByteArray rootElementName(QByteArrayView bytes)
{
    qsizetype i = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (i < bytes.size()) {
        if (isSpace(bytes[i])) {
            ++i;
            continue;
        }
        if (bytes[i] != '<')
            return QByteArray();
        const QByteArrayView rest = bytes.sliced(i);
        if (rest.startsWith("<?"))
            i = skipPast(bytes, i, "?>");
        else if (rest.startsWith("<!--"))
            i = skipPast(bytes, i, "-->");
        else if (rest.startsWith("<!"))
            i = skipPast(bytes, i, ">");
        else {
            qsizetype end = i + 1;
            while (end < bytes.size() && !isNameEnd(bytes[end]))
                ++end;
            return bytes.sliced(i + 1, end - i - 1).toByteArray();
        }
    }
    return QByteArray();
}

bool isTemplateText(QByteArrayView bytes)
{
    return rootElementName(bytes).compare("TfrxReport", Qt::CaseInsensitive) == 0;
}

QString templateFileProblem(const QString& fileName)
{
    QFile file(fileName);
    if (const QString reason = openRegularFileForReading(file); !reason.isEmpty())
        return reason;
    // A root element stands near the start; what holds none in its first
    // megabyte is no template either.
    const QByteArray start = file.read(1 << 20);
    const QByteArray root = rootElementName(start);
    if (root.compare("TfrxReport", Qt::CaseInsensitive) == 0)
        return QString();
    // What is no XML at all reads as the loader would call it.
    if (root.isEmpty())
        return QStringLiteral("Invalid file format");
    return QStringLiteral("The file is no report template: its root element is %1").arg(QString::fromUtf8(root.left(100)));
}

qsizetype elementCount(QByteArrayView bytes)
{
    qsizetype count = 0;
    for (qsizetype i = bytes.indexOf('<'); i >= 0 && i + 1 < bytes.size(); i = bytes.indexOf('<', i + 1)) {
        const char next = bytes[i + 1];
        if (next == '!' && bytes.sliced(i).startsWith("<!--")) {
            const qsizetype end = bytes.indexOf("-->", i + 4);
            if (end < 0)
                break;
            i = end;
            continue;
        }
        if (next != '/' && next != '?' && next != '!')
            ++count;
    }
    return count;
}
