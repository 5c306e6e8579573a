#include "app/frdatamodule.h"

#include "app/modenotavailable.h"
#include "app/reportupdatehelpers.h"
#include "diagnostics/smartlog.h"
#include "reportfile/fileerror.h"
#include "reportfile/report.h"
#include "reportpack/exports/exportfilter.h"
#include "reportpack/exports/exportfilters.h"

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
    throw ModeNotAvailableError("Пакетный экспорт (FREXPORTREPORT) в этой сборке пока недоступен");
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
