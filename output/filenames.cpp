#include "output/filenames.h"

#include "diagnostics/smartlog.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

namespace {

constexpr qsizetype kLongestFileName = 218;

// The extension with its dot: from the last "." of the name part.
qsizetype extensionStart(const QString& fileName)
{
    for (qsizetype i = fileName.size() - 1; i >= 0; --i) {
        const QChar c = fileName.at(i);
        if (c == QLatin1Char('.'))
            return i;
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':'))
            break;
    }
    return fileName.size();
}

// The folder part with its trailing delimiter; empty for a bare name.
QString folderPart(const QString& fileName)
{
    for (qsizetype i = fileName.size() - 1; i >= 0; --i) {
        const QChar c = fileName.at(i);
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':'))
            return fileName.left(i + 1);
    }
    return QString();
}

// A new empty private file in the temporary folder, kept on disk, named with
// the given extension instead of its own.
QString temporaryFileName(const QString& extension)
{
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/frXXXXXX"));
    file.setAutoRemove(false);
    if (!file.open())
        return QDir::tempPath() + QStringLiteral("/fr") + extension;
    const QString name = file.fileName();
    file.close();
    return name.left(extensionStart(name)) + extension;
}

} // namespace

QString GetValidFileName(const QString& FileName)
{
    auto tracker = siSession().DebugTrackMethod();
    siSession().LogString(QStringLiteral("FileName"), FileName);
    QString result = FileName;
    for (const QChar c : QStringLiteral("\\/:*?\"<>|"))
        result.replace(c, QLatin1Char('-'));
    siSession().LogString(QStringLiteral("Result"), result);
    return result;
}

QString GetUniqueCopyFileName(const QString& FileName, bool IsImage)
{
    auto tracker = siSession().DebugTrackMethod();
    siSession().LogString(QStringLiteral("FileName"), FileName);
    siSession().LogBoolean(QStringLiteral("IsImage"), IsImage);

    const qsizetype dot = extensionStart(FileName);
    const QString base = FileName.left(dot);
    const QString extension = FileName.mid(dot);
    QString candidate = FileName;
    for (int number = 1; QFileInfo::exists(candidate); ++number)
        candidate = base + QLatin1Char('(') + QString::number(number) + QLatin1Char(')') + extension;

    if (candidate.size() > kLongestFileName) {
        const QString temporary = temporaryFileName(extension);
        const QString folder = folderPart(candidate);
        if (folder.size() > kLongestFileName) {
            candidate = temporary;
        } else {
            candidate = folder + QFileInfo(temporary).fileName();
            if (candidate.size() > kLongestFileName)
                candidate = temporary;
        }
    }
    siSession().LogString(QStringLiteral("Result"), candidate);
    return candidate;
}

QString GetReportName(const QString& Name)
{
    return Name.isEmpty() ? QStringLiteral("Безымянный") : Name;
}
