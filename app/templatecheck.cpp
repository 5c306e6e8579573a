#include "app/templatecheck.h"

#include "app/commandline.h"
#include "reportfile/previewpages.h"
#include "reportfile/report.h"
#include "reportfile/rootelement.h"

#include <QFileInfo>
#include <QTextStream>

namespace {

const QString kInvalidPassword = QStringLiteral("Invalid password");

// A prepared report by its name, unless its content is a template's: some
// programs save templates under the prepared reports' extension.
bool isPreparedReport(const QString& fileName)
{
    return upperCaseArgument(fileNameExtension(fileName)) == QLatin1String(".FP3")
        && !templateFileProblem(fileName).isEmpty();
}

// The messages of loading a prepared report and rebuilding each of its
// pages; throws what the load throws.
QStringList preparedReportMessages(const QString& fileName)
{
    TfrxReport report;
    report.EngineOptions.NewSilentMode = TfrxEngineOptions::simSilent;
    TfrxPreviewPages& pages = report.PreviewPages();
    pages.LoadFromFile(fileName, true);
    QStringList messages = pages.Errors();
    for (int i = 0; i < pages.Count(); ++i) {
        try {
            pages.Page(i);
        } catch (const std::exception& error) {
            messages.append(QStringLiteral("Страница %1: %2").arg(i + 1).arg(QString::fromUtf8(error.what())));
        }
    }
    messages.removeDuplicates();
    return messages;
}

int checkPreparedReport(const QString& fileName, QTextStream& out, QTextStream& err)
{
    QStringList messages;
    try {
        messages = preparedReportMessages(fileName);
    } catch (const std::exception& error) {
        err << QString::fromUtf8(error.what()) << '\n';
        return 1;
    }
    for (const QString& message : std::as_const(messages))
        out << message << '\n';
    return messages.isEmpty() ? 0 : 1;
}

// Loads without showing the error report: the caller prints the messages.
// False when there is nothing to print them about (no template, no file).
bool loadQuietly(TfrxReport& report, const QString& fileName, QTextStream& err)
{
    if (isPreparedReport(fileName)) {
        err << "A prepared report (.fp3) is no template\n";
        return false;
    }
    // Only a template is loaded: anything else would load as an empty
    // report, which a resave would then write.
    if (const QString problem = templateFileProblem(fileName); !problem.isEmpty()) {
        err << problem << '\n';
        return false;
    }
    report.EngineOptions.NewSilentMode = TfrxEngineOptions::simSilent;
    try {
        report.LoadFromFile(fileName, true);
    } catch (const std::exception& error) {
        err << QString::fromUtf8(error.what()) << '\n';
        return false;
    }
    return true;
}

} // namespace

int checkReportFile(const QString& fileName, QTextStream& out, QTextStream& err)
{
    if (isPreparedReport(fileName))
        return checkPreparedReport(fileName, out, err);
    TfrxReport report;
    if (!loadQuietly(report, fileName, err))
        return 1;
    for (const QString& message : report.Errors())
        out << message << '\n';
    return report.Errors().isEmpty() ? 0 : 1;
}

int resaveReportFile(const QString& fileName, const QString& outFileName, QTextStream& err)
{
    TfrxReport report;
    if (!loadQuietly(report, fileName, err))
        return 1;
    for (const QString& message : report.Errors())
        err << message << '\n';
    if (!report.IsLoadedFromStream() || report.Errors().contains(kInvalidPassword))
        return 1;
    // Silence was this run's setting, not the template's.
    report.EngineOptions.NewSilentMode = TfrxEngineOptions::simMessageBoxes;
    try {
        report.SaveToFile(outFileName);
    } catch (const std::exception& error) {
        err << QString::fromUtf8(error.what()) << '\n';
        return 1;
    }
    return 0;
}
