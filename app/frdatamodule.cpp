#include "app/frdatamodule.h"

#include "app/modenotavailable.h"
#include "diagnostics/smartlog.h"

TFRDataModule::TFRDataModule(bool aNeedCreateExports)
    : m_needCreateExports(aNeedCreateExports)
{
    auto tracker = siSession().DebugTrackMethod(this);
    siSession().LogBoolean(QStringLiteral("aNeedCreateExports"), aNeedCreateExports);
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
    throw ModeNotAvailableError("Пакетное обновление (FRUPDATEOLDREPORT) в этой сборке пока недоступно");
}
