#include "output/previewexport.h"

#include "diagnostics/smartlog.h"
#include "output/filenames.h"
#include "reportfile/previewpages.h"
#include "reportfile/report.h"
#include "reportpack/exports/exportfilter.h"
#include "reportpack/exports/exportoutline.h"
#include "reportpack/exports/exportrun.h"
#include "reportpack/exports/pagebreaksoption.h"
#include "reportpack/exports/pagelist.h"
#include "reportpack/render/glyphcoverage.h"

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

// Thrown out of a run that the user stopped.
struct ExportStopped {};

// The settings a long export changes for its run, put back when the run
// ends however it ends: the user's choice holds for the next, shorter report.
class LongExportAdjustment
{
public:
    LongExportAdjustment(TfrxCustomExportFilter& filter, int pageCount)
        : m_filter(filter), m_pageBreaks(dynamic_cast<TfrxPageBreaksOption*>(&filter)),
          m_suppressPageHeadersFooters(filter.SuppressPageHeadersFooters),
          m_exportPageBreaks(m_pageBreaks && m_pageBreaks->ExportPageBreaks)
    {
        // An empty list selects every page, so this counts either way.
        if (parsePageList(filter.PageNumbers, pageCount).size() < kLongExportPages)
            return;
        if (filter.ClassName() == QLatin1String("TfrxXLSXExport"))
            filter.SuppressPageHeadersFooters = true;
        else if (filter.ClassName() == QLatin1String("TfrxXMLExport") && m_pageBreaks)
            m_pageBreaks->ExportPageBreaks = false;
    }
    ~LongExportAdjustment()
    {
        m_filter.SuppressPageHeadersFooters = m_suppressPageHeadersFooters;
        if (m_pageBreaks)
            m_pageBreaks->ExportPageBreaks = m_exportPageBreaks;
    }
    LongExportAdjustment(const LongExportAdjustment&) = delete;
    LongExportAdjustment& operator=(const LongExportAdjustment&) = delete;

private:
    TfrxCustomExportFilter& m_filter;
    TfrxPageBreaksOption* m_pageBreaks;
    bool m_suppressPageHeadersFooters;
    bool m_exportPageBreaks;
};

} // namespace

PreviewExportResult RunPreviewExport(TfrxReport& report, TfrxPreviewPages& pages, TfrxCustomExportFilter& filter,
    const PreviewExportContext& context)
{
    auto tracker = siSession().DebugTrackMethod(&pages);
    filter.CreationTime = QDateTime::currentDateTime();
    filter.Report = &report;
    if (filter.FileName.isEmpty())
        filter.FileName = GetValidFileName(report.ReportOptions.Name);
    if (filter.ShowDialog && ((context.askTarget && !context.askTarget(filter)) || !filter.ShowModal())) {
        filter.FileName.clear();
        siSession().LogResult(false);
        return PreviewExportResult::Cancelled;
    }
    siSession().LogObject(QStringLiteral("Export: ") + filter.GetDescription(), filterProperties(filter));
    if (auto* outline = dynamic_cast<TfrxOutlineOption*>(&filter))
        outline->OutlineItems = readOutline(pages.Outline());
    if (filter.CurPage)
        filter.PageNumbers = QString::number(context.shownPage >= 0 ? context.shownPage + 1 : 1);

    PreviewExportResult result = PreviewExportResult::Exported;
    try {
        const LongExportAdjustment adjustment(filter, pages.Count());
        ExportRunControl control = context.control;
        if (!control.openFile) {
            control.openFile = [](const QString& fileName) {
                QDesktopServices::openUrl(QUrl::fromLocalFile(fileName));
            };
        }
        // A stop request ends the run as an error of the page would: the
        // filter abandons its files, so a replaced file keeps its old content
        // and no partial file is committed or handed to the desktop.
        const auto terminated = control.terminated;
        control.terminated = nullptr;
        exportPages(filter, pages.Count(), [&pages, &terminated](int index) -> const TfrxReportPage& {
            if (terminated && terminated())
                throw ExportStopped();
            const TfrxReportPage* page = pages.Page(index);
            if (!page)
                throw ExportError(QStringLiteral("The prepared page %1 cannot be read").arg(index + 1));
            return *page;
        }, control);
    } catch (const ExportStopped&) {
        // Pages of an image set committed before the stop go too.
        filter.DiscardWrittenFiles();
        result = PreviewExportResult::Stopped;
        siSession().LogString(QStringLiteral("Stopped"), QStringLiteral("the files of the run are removed"));
    } catch (const std::exception& error) {
        result = PreviewExportResult::Failed;
        report.ClearErrors();
        report.AddError(QString::fromUtf8(error.what()));
        report.ShowErrors();
    }
    if (result == PreviewExportResult::Exported) {
        // A missing glyph does not fail the export: the page is printed with
        // an empty box in its place, and the user is told once.
        for (const QString& message : missingCharacterMessages(takeNewMissingCharacters())) {
            report.AddError(message);
            siSession().LogWarning(message);
        }
    }
    filter.FileName.clear();
    siSession().LogResult(result == PreviewExportResult::Exported);
    return result;
}

bool ExportPreviewPages(TfrxReport& report, TfrxPreviewPages& pages, TfrxCustomExportFilter& filter,
    const PreviewExportContext& context)
{
    return RunPreviewExport(report, pages, filter, context) == PreviewExportResult::Exported;
}
