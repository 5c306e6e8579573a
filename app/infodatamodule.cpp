/*
 * Builds the information report shown when no file is given: a user data set with one record whose
 * five fields describe the program file, and a template loaded from a resource that reads them.
 * InfoDataFirst fills the cached strings when the engine opens the record, and InfoDataGetValue
 * answers each field from them by name. CreateInfoReport prepares the template inside a
 * short-lived module, saves the prepared pages into a memory buffer, and reads them into the
 * session report only after the module is destroyed.
 */
#include "app/infodatamodule.h"

#include "diagnostics/smartlog.h"
#include "platform/versioninfo.h"
#include "reportfile/dataset.h"
#include "reportfile/previewpages.h"
#include "reportfile/report.h"
#include "reportpack/engine/reportengine.h"
#include "reportpack/render/qttextmeasurer.h"

#include <QBuffer>

#include <QDateTime>
#include <QFileInfo>

namespace {

const QString& kFrVersion = TfrxReport::CurrentVersion;

} // namespace

QString infoReportTemplatePath()
{
    return QStringLiteral(":/app/resources/inforeport.fr3");
}

TInfoDataModule::TInfoDataModule()
    : InfoData(std::make_unique<TfrxUserDataSet>())
    , InfoReport(std::make_unique<TfrxReport>())
{
    InfoData->SetName(QStringLiteral("InfoData"));
    InfoData->SetUserName(QStringLiteral("InfoData"));
    // A range that ends by count, with a count of one, makes the band print exactly once.
    InfoData->RangeEnd = TfrxDataSet::reCount;
    InfoData->RangeEndCount = 1;
    InfoData->Fields.SetText(QStringLiteral("FileName\r\nFileVersion\r\nFileDate\r\nFileDescription\r\nFrVersion"));
    // The report engine walks the data set through these events.
    InfoData->OnFirst = [this] { InfoDataFirst(); };
    InfoData->OnGetValue = [this](const QString& VarName, QVariant& Value) { Value = InfoDataGetValue(VarName); };

    InfoReport->LoadFromFile(infoReportTemplatePath(), true);
    // Settings of the module rather than of the template file.
    InfoReport->IniFile = QStringLiteral("\\Software\\Larkspur");
    InfoReport->OldStyleProgress = true;
}

TInfoDataModule::~TInfoDataModule()
{
    // The report refers to the data set; it goes first.
    InfoReport.reset();
}

void TInfoDataModule::InfoDataFirst()
{
    // With no file set through setProgramFile, the name comes from GetModuleFileNameStr.
    fFileName = m_programFile.isEmpty() ? GetModuleFileNameStr(QString()) : m_programFile;
    const QFileInfo info(fFileName);
    fFileDate = ModuleFileTimeToStr(fileTimeFromDateTime(info.lastModified()));
    fFrVersion = kFrVersion;
    // Cleared first so that a file without a version resource shows both fields empty instead of
    // values from an earlier call.
    fFileVersion.clear();
    fFileDescription.clear();
    if (HasVersionResource(fFileName)) {
        fFileVersion = FileVersion(fFileName);
        fFileDescription = GetStringFileInfo(fFileName, QStringLiteral("041904E3\\FileDescription"));
    }
}

QVariant TInfoDataModule::InfoDataGetValue(const QString& VarName) const
{
    // Upper-casing makes the match ignore case: "fileName" and "FILENAME" both return fFileName.
    const QString name = VarName.toUpper();
    if (name == QLatin1String("FILENAME"))
        return fFileName;
    if (name == QLatin1String("FILEVERSION"))
        return fFileVersion;
    if (name == QLatin1String("FILEDATE"))
        return fFileDate;
    if (name == QLatin1String("FILEDESCRIPTION"))
        return fFileDescription;
    // Answered from the constant, not from fFrVersion, so it is filled even before InfoDataFirst
    // has run.
    if (name == QLatin1String("FRVERSION"))
        return kFrVersion;
    return QStringLiteral("Error");
}

bool CreateInfoReport(TfrxReport& sessionReport)
{
    auto tracker = siSession().DebugTrackMethod();
    // The buffer is declared outside the inner scope so the prepared bytes outlive the module,
    // measurer and services.
    QByteArray bytes;
    {
        TInfoDataModule module;
        const QtTextMeasurer measurer;
        EngineServices services;
        services.measurer = &measurer;
        PrepareReport(module.Report(), module.Report().PreviewPages(), services);
        QBuffer stream(&bytes);
        stream.open(QIODevice::WriteOnly);
        module.Report().PreviewPages().SaveToStream(&stream);
    }
    // Loaded once the module is gone: while its data set lives, the source
    // page's data set reference would bind to it by name and dangle after.
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    sessionReport.PreviewPages().LoadFromStream(&stream);
    // Every path that returns gives true.
    return true;
}

QString ModuleFileTimeToStr(FileTime fileTime)
{
    return dateTimeFromFileTime(fileTime).toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}
