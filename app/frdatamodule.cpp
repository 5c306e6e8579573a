#include "app/frdatamodule.h"

#include "reportpack/designer/designerform.h"
#include "reportpack/preview/previewform.h"
#include "reportfile/reporthost.h"
#include "app/reportupdatehelpers.h"
#include "datarefs/fakedatasets.h"
#include "output/exportbiffform.h"
#include "output/filenames.h"
#include "platform/atomicfile.h"
#include "platform/filenameparts.h"
#include "platform/regularfile.h"
#include "output/previewexport.h"
#include "diagnostics/smartlog.h"
#include "reportfile/dataset.h"
#include "reportfile/fileerror.h"
#include "reportfile/previewpages.h"
#include "reportfile/report.h"
#include "reportfile/reportpage.h"
#include "reportfile/rootelement.h"
#include "reportpack/exports/biffexport.h"
#include "reportpack/exports/exportfilter.h"
#include "reportpack/exports/exportfilters.h"
#include "reportpack/engine/reportengine.h"
#include "reportpack/render/qttextmeasurer.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSettings>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

TFRDataModule::TFRDataModule(bool aNeedCreateExports)
    : m_needCreateExports(aNeedCreateExports), m_report(std::make_unique<TfrxReport>())
{
    auto tracker = siSession().DebugTrackMethod(this);
    siSession().LogBoolean(QStringLiteral("aNeedCreateExports"), aNeedCreateExports);
    if (aNeedCreateExports) {
        frxExports = createExportFilters();
        // The Excel 97 export asks its options in a dialog of the window layer.
        for (const auto& filter : frxExports)
            if (auto* biff = dynamic_cast<TfrxBIFFExport*>(filter.get()))
                TExportBiffForm::AttachTo(*biff);
    }
    TfrxReport& aReport = report();
    aReport.EngineOptions.TempDir = QDir::tempPath() + QLatin1Char('/');
    aReport.ShowProgress = false;
    aReport.PreviewOptions.Modal = false;
    aReport.IniFile = QStringLiteral("\\Software\\Larkspur");
}

TFRDataModule::~TFRDataModule()
{
    // The windows show the pages and the report: they go before them.
    m_designPreview.reset();
    m_designPreviewPages.reset();
    m_designerForm.reset();
    HookedPreviewForm.reset();
}

bool TFRDataModule::fail(const QString& reason)
{
    m_failureReason = reason;
    siSession().LogString(QStringLiteral("Failure"), reason);
    siSession().LogResult(false);
    return false;
}

namespace {

// The report's load or export messages after a reason, on lines of their own.
QString withErrors(const QString& reason, const QStringList& errors)
{
    return errors.isEmpty() ? reason : reason + QLatin1String(":\n") + errors.join(QLatin1Char('\n'));
}

// Why preparing gave no page when the engine has no message of its own.
QString emptyReportReason(TfrxReport& report)
{
    bool hasReportPage = false;
    for (const auto& child : report.Objects())
        hasReportPage = hasReportPage || dynamic_cast<const TfrxReportPage*>(child.get());
    if (!hasReportPage)
        return QStringLiteral("в шаблоне нет ни одной страницы отчёта");
    if (!report.EngineOptions.PrintIfEmpty)
        return QStringLiteral("данные не дали ни одной записи, а пустой отчёт шаблон не печатает (PrintIfEmpty)");
    return QStringLiteral("отчёт не содержит ни одной страницы");
}

// The engine's page limit: the setting Engine/PageLimit of the program's
// settings, where a user with a truly huge report raises it.
int enginePageLimit()
{
    const QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Larkspur"));
    bool isNumber = false;
    const int limit = settings.value(QStringLiteral("Engine/PageLimit")).toInt(&isNumber);
    return isNumber && limit > 0 ? limit : EngineServices::kDefaultPageLimit;
}

// True for plain itself and for the names numbered from it, "name(3).ext":
// what GetUniqueCopyFileName proposes unless the name would be too long.
bool isNumberedName(const QString& name, const QString& plain)
{
    if (name == plain)
        return true;
    const qsizetype dot = fileNameExtensionStart(plain);
    const QString base = plain.left(dot) + QLatin1Char('(');
    const QString end = QLatin1Char(')') + plain.mid(dot);
    if (!name.startsWith(base) || !name.endsWith(end))
        return false;
    bool isNumber = false;
    const int number = name.mid(base.size(), name.size() - base.size() - end.size()).toInt(&isNumber);
    return isNumber && number > 0 && name == numberedFileName(plain, number);
}

} // namespace

bool TFRDataModule::ExportReport(const QString& fileName, const QString& folder, const QString& exportType)
{
    auto tracker = siSession().DebugTrackMethod(this);
    siSession().LogString(QStringLiteral("FileName"), fileName);
    siSession().LogString(QStringLiteral("Folder"), folder);
    siSession().LogString(QStringLiteral("ExportType"), exportType);
    m_failureReason.clear();

    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]{1,9}$"));
    const int index = decimal.match(exportType).hasMatch() ? exportType.toInt() : -1;
    QString outputFolder = folder;
    if (!outputFolder.contains(QLatin1Char('/')) && !outputFolder.contains(QLatin1Char('\\'))
        && !outputFolder.contains(QLatin1Char(':')))
        outputFolder = QFileInfo(GetModuleFileNameStr(QString())).absolutePath() + QLatin1Char('/') + outputFolder;
    // The XLSX filter, the last of the table, can be chosen too.
    if (index < 0 || index >= static_cast<int>(frxExports.size()))
        return fail(QStringLiteral("Неверный тип экспорта «%1»: нужно число от 0 до %2")
                        .arg(exportType).arg(int(frxExports.size()) - 1));
    if (!QDir().mkpath(outputFolder))
        return fail(QStringLiteral("Не удалось создать папку «%1»").arg(outputFolder));

    if (!LoadPreparedPages(fileName))
        return false;

    TfrxReport& aReport = report();
    TfrxCustomExportFilter& filter = *frxExports[static_cast<size_t>(index)];
    const QString plainTarget = QDir(outputFolder).filePath(QFileInfo(fileName).completeBaseName()) + filter.DefaultExt;
    const QString target = GetUniqueCopyFileName(plainTarget);
    // The filter numbers the name itself, in one step with creating the file,
    // so that parallel runs never take the same one; the proposal above only
    // decides where a name too long for the platform goes.
    filter.FileName = isNumberedName(target, plainTarget) ? plainTarget : target;
    filter.ExistingTarget = ExistingFile::KeepAndNumber;
    filter.ShowDialog = false;
    filter.ShowProgress = false;
    filter.OpenAfterExport = false;
    siSession().LogString(QStringLiteral("Target"), target);
    m_writtenFiles.clear();
    aReport.ClearErrors();
    // The reason goes to the caller, not through the report's own display.
    aReport.EngineOptions.NewSilentMode = TfrxEngineOptions::simSilent;
    if (!ExportPreviewPages(aReport, aReport.PreviewPages(), filter))
        return fail(withErrors(QStringLiteral("Экспорт в «%1» не выполнен").arg(target), aReport.Errors()));
    m_writtenFiles = filter.WrittenFiles();
    siSession().LogResult(true);
    return true;
}

bool TFRDataModule::LoadPreparedPages(const QString& fileName)
{
    auto tracker = siSession().DebugTrackMethod(this);
    m_failureReason.clear();
    TfrxReport& aReport = report();
    SetBatchEngineOptions(aReport);
    const QString extension = QLatin1Char('.') + QFileInfo(fileName).suffix().toUpper();
    if (extension == QLatin1String(".FR3")) {
        if (!LoadFakeDS(fileName))
            return fail(withErrors(QStringLiteral("Не удалось загрузить шаблон «%1»").arg(fileName), aReport.Errors()));
        // The template's own engine options came with it.
        SetBatchEngineOptions(aReport);
        const QtTextMeasurer measurer;
        EngineServices services;
        services.measurer = &measurer;
        services.pageLimit = enginePageLimit();
        if (!PrepareReport(aReport, aReport.PreviewPages(), services)) {
            const QStringList reasons = aReport.Errors().isEmpty() && aReport.PreviewPages().Count() == 0
                ? QStringList{emptyReportReason(aReport)}
                : aReport.Errors();
            return fail(withErrors(QStringLiteral("Не удалось построить отчёт по шаблону «%1»").arg(fileName), reasons));
        }
    } else if (extension == QLatin1String(".FP3")) {
        if (templateFileProblem(fileName).isEmpty())
            return fail(QStringLiteral("Файл «%1» — шаблон отчёта, а не готовый отчёт: дайте ему расширение .fr3").arg(fileName));
        if (!QFileInfo::exists(fileName))
            return fail(QStringLiteral("Файл «%1» не найден").arg(fileName));
        // The pages stay in the file until the export reads them, and go
        // again after it (the file cache is on), so a prepared report of
        // any length takes the memory of a few pages.
        auto file = std::make_unique<QFile>(fileName);
        if (const QString reason = openRegularFileForReading(*file); !reason.isEmpty())
            throw TfrxFileError(TfrxFileError::openMessage(fileName, reason));
        aReport.PreviewPages().LoadFromStream(std::move(file), true);
    } else {
        return fail(QStringLiteral("Файл «%1» не является шаблоном (.fr3) или готовым отчётом (.fp3)").arg(fileName));
    }
    return true;
}

void TFRDataModule::SetBatchEngineOptions(TfrxReport& aReport)
{
    aReport.EngineOptions.SilentMode = true;
    aReport.EngineOptions.NewSilentMode = TfrxEngineOptions::simSilent;
    // Nobody looks at the pages while they are made: past MaxMemSize they
    // wait in the temporary file, so a report of any length takes the
    // memory of a few pages, and the exports read them back from there.
    // A folder a template names is of the machine that made it.
    aReport.EngineOptions.UseFileCache = true;
    aReport.EngineOptions.TempDir = QDir::tempPath() + QLatin1Char('/');
}

bool TFRDataModule::LoadFakeDS(const QString& aFileName)
{
    auto tracker = siSession().DebugTrackMethod(this);
    TfrxReport& aReport = report();
    if (!ReconstructFakeDataSets(aReport.EnabledDataSets, aFileName, nullptr))
        return false;
    if (!aReport.LoadFromFile(aFileName, false))
        return false;
    UseFakeDataSets(aReport, aReport.EnabledDataSets);
    return true;
}

void TFRDataModule::SetReportFileNameAndExportDefaulPath(const QString& aFileName)
{
    if (aFileName.isEmpty())
        return;
    if (HookedPreviewForm)
        HookedPreviewForm->setWindowTitle(aFileName);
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
    m_failureReason.clear();
    if (!QFileInfo::exists(fileName))
        return fail(QStringLiteral("Файл «%1» не найден").arg(fileName));
    // A device or pipe would be read without end, or replaced by a file.
    if (!isRegularFile(fileName))
        return fail(QStringLiteral("«%1» не является обычным файлом").arg(fileName));
    QString target = fileName;
    if (!folder.isEmpty())
        target = QDir(folder).filePath(QFileInfo(fileName).fileName());

    // The input is what gets checked, loaded and upgraded; only the result goes
    // to the target (which need not exist yet).
    QFile input(fileName);
    if (const QString reason = openRegularFileForReading(input); !reason.isEmpty())
        throw TfrxFileError(TfrxFileError::openMessage(fileName, reason));
    QByteArray bytes = input.readAll();
    input.close();
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    const QString version = QString::fromLatin1(GetParamValue(&stream, QByteArrayLiteral("<TfrxReport Version=\"")));
    const int number = VersionStrToInt(version);
    siSession().LogString(QStringLiteral("Version"), version);
    if (version.isEmpty() || number <= 0)
        return fail(QStringLiteral("Версия шаблона «%1» не найдена: файл не обновлён").arg(fileName));
    if (number >= 41504)
        return fail(QStringLiteral("Шаблон «%1» версии %2 не нуждается в обновлении").arg(fileName, version));
    // The marker can stand in another kind of file (a prepared report holds
    // its template); saving that as a report would write an empty one over it.
    if (!isTemplateText(bytes))
        return fail(QStringLiteral("Файл «%1» не является шаблоном отчёта: файл не обновлён").arg(fileName));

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
    if (!aReport.IsLoadedFromStream() || aReport.Errors().contains(QStringLiteral("Invalid password")))
        return fail(QStringLiteral("Не удалось загрузить шаблон «%1»: файл не обновлён").arg(fileName));
    SetDataSetsToObjects(aReport);
    CreateDataSetsIfEmpty(aReport);
    // The last guard: an update never writes a file that holds fewer
    // elements than it read.
    QByteArray saved;
    {
        QBuffer savedStream(&saved);
        savedStream.open(QIODevice::WriteOnly);
        aReport.SaveToStream(&savedStream);
    }
    if (elementCount(saved) < elementCount(bytes))
        return fail(QStringLiteral("Шаблон «%1» содержит элементы, которые не удалось бы сохранить: файл не обновлён")
                        .arg(fileName));
    aReport.SaveToFile(target);
    siSession().LogResult(true);
    return true;
}
