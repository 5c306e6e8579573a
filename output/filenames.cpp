#include "output/filenames.h"

#include "diagnostics/smartlog.h"
#include "platform/atomicfile.h"
#include "platform/filenameparts.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

namespace {

constexpr qsizetype kLongestFileName = 218;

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

// An unpredictable name in the temporary folder with the given extension.
// The file that reserved it is removed again: the name with the other
// extension is what the caller creates, exclusively, so an empty file left
// behind would serve no one.
QString temporaryFileName(const QString& extension)
{
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/frXXXXXX"));
    if (!file.open())
        return QDir::tempPath() + QStringLiteral("/fr") + extension;
    const QString name = file.fileName();
    return name.left(fileNameExtensionStart(name)) + extension;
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

    const QString extension = FileName.mid(fileNameExtensionStart(FileName));
    QString candidate = FileName;
    for (int number = 1; QFileInfo::exists(candidate); ++number)
        candidate = numberedFileName(FileName, number);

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
