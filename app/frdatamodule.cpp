#include "app/frdatamodule.h"

#include "app/modenotavailable.h"
#include "app/reportupdatehelpers.h"
#include "datarefs/fakedatasets.h"
#include "output/filenames.h"
#include "output/previewexport.h"
#include "diagnostics/smartlog.h"
#include "reportfile/dataset.h"
#include "reportfile/fileerror.h"
#include "reportfile/previewpages.h"
#include "reportfile/report.h"
#include "reportpack/exports/exportfilter.h"
#include "reportpack/exports/exportfilters.h"
#include "reportpack/engine/reportengine.h"
#include "reportpack/render/qttextmeasurer.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

TFRDataModule::TFRDataModule(bool aNeedCreateExports)
    : m_needCreateExports(aNeedCreateExports), m_report(std::make_unique<TfrxReport>())
{
    auto tracker = siSession().DebugTrackMethod(this);
    siSession().LogBoolean(QStringLiteral("aNeedCreateExports"), aNeedCreateExports);
    if (aNeedCreateExports)
        frxExports = createExportFilters();
}

TFRDataModule::~TFRDataModule() = default;

void TFRDataModule::StartDesign(const QString& fileName)
{
    auto tracker = siSession().DebugTrackMethod(this);
    siSession().LogString(QStringLiteral("FileName"), fileName);
    throw ModeNotAvailableError("Режим конструктора (открытие шаблона .fr3) в этой сборке пока недоступен");
}

void TFRDataModule::StartPreview(const QString& fileName)
{
    auto tracker = siSession().DebugTrackMethod(this);
    siSession().LogString(QStringLiteral("FileName"), fileName);
    throw ModeNotAvailableError("Режим просмотра (открытие отчёта .fp3 и информационный отчёт) в этой сборке пока недоступен");
}

bool TFRDataModule::ExportReport(const QString& fileName, const QString& folder, const QString& exportType)
{
    auto tracker = siSession().DebugTrackMethod(this);
    siSession().LogString(QStringLiteral("FileName"), fileName);
    siSession().LogString(QStringLiteral("Folder"), folder);
    siSession().LogString(QStringLiteral("ExportType"), exportType);

    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]{1,9}$"));
    const int index = decimal.match(exportType).hasMatch() ? exportType.toInt() : -1;
    QString outputFolder = folder;
    if (!outputFolder.contains(QLatin1Char('/')) && !outputFolder.contains(QLatin1Char('\\'))
        && !outputFolder.contains(QLatin1Char(':')))
        outputFolder = QFileInfo(GetModuleFileNameStr(QString())).absolutePath() + QLatin1Char('/') + outputFolder;
    // The XLSX filter, the last of the table, can be chosen too.
    if (index < 0 || index >= static_cast<int>(frxExports.size())) {
        siSession().LogResult(false);
        return false;
    }
    if (!QDir().mkpath(outputFolder)) {
        siSession().LogResult(false);
        return false;
    }

    TfrxReport& aReport = report();
    aReport.EngineOptions.SilentMode = true;
    aReport.EngineOptions.NewSilentMode = TfrxEngineOptions::simSilent;
    const QString extension = QLatin1Char('.') + QFileInfo(fileName).suffix().toUpper();
    bool loaded = false;
    if (extension == QLatin1String(".FR3")) {
        if (LoadFakeDS(fileName)) {
            const QtTextMeasurer measurer;
            EngineServices services;
            services.measurer = &measurer;
            loaded = PrepareReport(aReport, aReport.PreviewPages(), services);
        }
    } else if (extension == QLatin1String(".FP3")) {
        loaded = aReport.PreviewPages().LoadFromFile(fileName, false);
    }
    if (!loaded) {
        siSession().LogResult(false);
        return false;
    }

    TfrxCustomExportFilter& filter = *frxExports[static_cast<size_t>(index)];
    const QString target = GetUniqueCopyFileName(QDir(outputFolder).filePath(QFileInfo(fileName).completeBaseName())
        + filter.DefaultExt);
    filter.FileName = target;
    filter.ShowDialog = false;
    filter.ShowProgress = false;
    filter.OpenAfterExport = false;
    siSession().LogString(QStringLiteral("Target"), target);
    const bool result = ExportPreviewPages(aReport, aReport.PreviewPages(), filter);
    siSession().LogResult(result);
    return result;
}

bool TFRDataModule::LoadFakeDS(const QString& aFileName)
{
    auto tracker = siSession().DebugTrackMethod(this);
    TfrxReport& aReport = report();
    if (!ReconstructFakeDataSets(aReport.EnabledDataSets, aFileName, nullptr))
        return false;
    if (!aReport.LoadFromFile(aFileName, false))
        return false;
    for (int i = 0; i < aReport.EnabledDataSets.Count(); ++i) {
        TfrxDataSet* dataSet = aReport.EnabledDataSets.Items(i)->DataSet();
        if (auto* fake = dynamic_cast<TfrxUserDataSet*>(dataSet))
            fake->OnGetValue = GetFakeValue;
        if (dataSet)
            aReport.DataSets.Add(dataSet);
    }
    return true;
}

void TFRDataModule::SetReportFileNameAndExportDefaulPath(const QString& aFileName)
{
    if (aFileName.isEmpty())
        return;
    report().SetFileName(aFileName);
    const QString folder = QFileInfo(aFileName).absolutePath() + QLatin1Char('/');
    for (const auto& filter : frxExports) {
        filter->DefaultPath = folder;
        filter->FileName.clear();
    }
}

bool TFRDataModule::UpdateOldReport(const QString& fileName, const QString& folder)
{
    auto tracker = siSession().DebugTrackMethod(this);
    siSession().LogString(QStringLiteral("FileName"), fileName);
    siSession().LogString(QStringLiteral("Folder"), folder);
    if (!QFileInfo(fileName).isFile()) {
        siSession().LogResult(false);
        return false;
    }
    QString target = fileName;
    if (!folder.isEmpty())
        target = QDir(folder).filePath(QFileInfo(fileName).fileName());

    // The input is what gets checked, loaded and upgraded; only the result goes
    // to the target (which need not exist yet).
    QFile input(fileName);
    if (!input.open(QIODevice::ReadOnly))
        throw TfrxFileError(TfrxFileError::openMessage(fileName, input.errorString()));
    QByteArray bytes = input.readAll();
    input.close();
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    const QString version = QString::fromLatin1(GetParamValue(&stream, QByteArrayLiteral("<TfrxReport Version=\"")));
    const int number = VersionStrToInt(version);
    siSession().LogString(QStringLiteral("Version"), version);
    if (!(number > 0 && number < 41504)) {
        siSession().LogResult(false);
        return false;
    }

    TfrxReport& aReport = report();
    aReport.EngineOptions.UseFileCache = true;
    aReport.IniFile = QStringLiteral("\\Software\\Fast Reports");
    aReport.OldStyleProgress = true;
    // A relative parent report lies beside the input.
    aReport.SetFileName(QFileInfo(fileName).absoluteFilePath());
    stream.seek(0);
    aReport.LoadFromStream(&stream);
    aReport.SetFileName(target);
    // Saving what a broken or refused load left would replace the template by
    // a part of it (or by an empty report).
    if (!aReport.IsLoadedFromStream() || aReport.Errors().contains(QStringLiteral("Invalid password"))) {
        siSession().LogResult(false);
        return false;
    }
    SetDataSetsToObjects(aReport);
    CreateDataSetsIfEmpty(aReport);
    aReport.SaveToFile(target);
    siSession().LogResult(true);
    return true;
}
