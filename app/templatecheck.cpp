#include "app/templatecheck.h"

#include "app/commandline.h"
#include "reportfile/report.h"
#include "reportfile/rootelement.h"

#include <QFileInfo>
#include <QTextStream>

namespace {

const QString kInvalidPassword = QStringLiteral("Invalid password");

bool isPreparedReport(const QString& fileName)
{
    return upperCaseArgument(fileNameExtension(fileName)) == QLatin1String(".FP3");
}

// Loads without showing the error report: the caller prints the messages.
// False when there is nothing to print them about (prepared report, no file).
bool loadQuietly(TfrxReport& report, const QString& fileName, QTextStream& err)
{
    if (isPreparedReport(fileName)) {
        err << "Prepared reports (.fp3) are not supported yet\n";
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
