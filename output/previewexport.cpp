#include "output/previewexport.h"

#include "diagnostics/smartlog.h"
#include "output/filenames.h"
#include "reportfile/previewpages.h"
#include "reportfile/report.h"
#include "reportpack/exports/exportfilter.h"
#include "reportpack/exports/exportrun.h"
#include "reportpack/exports/pagebreaksoption.h"
#include "reportpack/exports/pagelist.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QUrl>

namespace {

QString boolText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

QList<QPair<QString, QString>> filterProperties(const TfrxCustomExportFilter& filter)
{
    return {
        {QStringLiteral("ClassName"), filter.ClassName()},
        {QStringLiteral("FileName"), filter.FileName},
        {QStringLiteral("DefaultExt"), filter.DefaultExt},
        {QStringLiteral("DefaultPath"), filter.DefaultPath},
        {QStringLiteral("ShowDialog"), boolText(filter.ShowDialog)},
        {QStringLiteral("ShowProgress"), boolText(filter.ShowProgress)},
        {QStringLiteral("OpenAfterExport"), boolText(filter.OpenAfterExport)},
        {QStringLiteral("CurPage"), boolText(filter.CurPage)},
        {QStringLiteral("PageNumbers"), filter.PageNumbers},
        {QStringLiteral("SlaveExport"), boolText(filter.SlaveExport)},
        {QStringLiteral("SuppressPageHeadersFooters"), boolText(filter.SuppressPageHeadersFooters)},
        {QStringLiteral("OverwritePrompt"), boolText(filter.OverwritePrompt)},
    };
}

void adjustLongExport(TfrxCustomExportFilter& filter, int pageCount)
{
    // An empty list selects every page, so this counts either way.
    if (parsePageList(filter.PageNumbers, pageCount).size() < kLongExportPages)
        return;
    if (filter.ClassName() == QLatin1String("TfrxXLSXExport"))
        filter.SuppressPageHeadersFooters = true;
    else if (filter.ClassName() == QLatin1String("TfrxXMLExport"))
        if (auto* option = dynamic_cast<TfrxPageBreaksOption*>(&filter))
            option->ExportPageBreaks = false;
}

} // namespace

bool ExportPreviewPages(TfrxReport& report, TfrxPreviewPages& pages, TfrxCustomExportFilter& filter,
    const PreviewExportContext& context)
{
    auto tracker = siSession().DebugTrackMethod(&pages);
    filter.CreationTime = QDateTime::currentDateTime();
    filter.Report = &report;
    if (filter.FileName.isEmpty())
        filter.FileName = GetValidFileName(report.ReportOptions.Name);
    if (filter.ShowDialog && !filter.ShowModal()) {
        filter.FileName.clear();
        siSession().LogResult(false);
        return false;
    }
    siSession().LogObject(QStringLiteral("Export: ") + filter.GetDescription(), filterProperties(filter));
    if (filter.CurPage)
        filter.PageNumbers = QString::number(context.shownPage >= 0 ? context.shownPage + 1 : 1);

    bool result = true;
    try {
        adjustLongExport(filter, pages.Count());
        ExportRunControl control = context.control;
        if (!control.openFile) {
            control.openFile = [](const QString& fileName) {
                QDesktopServices::openUrl(QUrl::fromLocalFile(fileName));
            };
        }
        exportPages(filter, pages.Count(), [&pages](int index) -> const TfrxReportPage& {
            const TfrxReportPage* page = pages.Page(index);
            if (!page)
                throw ExportError(QStringLiteral("The prepared page %1 cannot be read").arg(index + 1));
            return *page;
        }, control);
    } catch (const std::exception& error) {
        result = false;
        report.ClearErrors();
        report.AddError(QString::fromUtf8(error.what()));
        report.ShowErrors();
    }
    filter.FileName.clear();
    siSession().LogResult(result);
    return result;
}
