/*
 * Prepares a report into preview pages. run starts the script and, when needed, does a measuring
 * first pass whose page counts feed TotalPages. It then does a final pass that fills bands and
 * emits pages. Each pass walks the visible top-level report pages, once per record for a page over
 * a data set. runReportPage enters the page's bands, and runNode walks data bands recursively,
 * opening and closing groups. showBand makes a band copy, and placeBand positions it on m_current,
 * breaking through nextColumnOrPage, which can carry kept bands along. endPage adds footers and
 * overlay; emitPage sends the page.
 */
#include "reportpack/engine/reportrun.h"

#include "reportpack/engine/bandfiller.h"
#include "reportpack/engine/bandsplitter.h"
#include "reportpack/engine/objectcopy.h"
#include "reportpack/engine/datacursor.h"
#include "reportpack/engine/reportengine.h"
#include "reportpack/engine/reportexpressioncontext.h"
#include "reportpack/engine/reportscript.h"

#include "reportfile/bands.h"
#include "reportfile/custompreviewpages.h"
#include "reportfile/dataset.h"
#include "reportfile/memoview.h"
#include "reportfile/report.h"
#include "reportfile/reportpage.h"
#include "reportfile/views.h"
#include "reportpack/script/expressionevaluator.h"
#include "reportpack/script/scriptlanguage.h"

#include <QSet>

#include <algorithm>
#include <limits>

namespace {

// Report pixels are 96 per inch, so 1 mm is about 3.78 px; a 210 mm paper width becomes about
// 793.7 px.
constexpr double pixelsPerMillimetre = 96.0 / 25.4;
// Slack for comparing positions, so a band that ends within 0.01 px below the limit still counts
// as fitting.
constexpr double tolerance = 0.01;

} // namespace

ReportRun::ReportRun(TfrxReport& report, TfrxCustomPreviewPages& pages, const EngineServices& services)
    : m_report(report), m_pages(pages), m_services(services)
{
}

ReportRun::~ReportRun() = default;

void ReportRun::checkTerminated() const
{
    // Called at each record and each new page; both kinds of stop unwind by exception up to run,
    // which handles them differently.
    if (m_services.terminated && m_services.terminated->load()) [[unlikely]]
        throw Terminated{};
    if (m_stopRequested) [[unlikely]]
        throw StoppedByScript{};
}

bool ReportRun::printsTotalPages() const
{
    // A plain text search over every memo, so any occurrence of TotalPages in any case,
    // TotalPages# included, triggers the extra pass.
    for (TfrxComponent* object : m_report.AllReportObjects()) {
        if (const auto* memo = dynamic_cast<const TfrxCustomMemoView*>(object)) {
            if (memo->Text().contains(u"TotalPages", Qt::CaseInsensitive))
                return true;
        }
    }
    return false;
}

bool ReportRun::run()
{
    // Errors and pages are cleared first, so the same report objects can be prepared again.
    m_report.ClearErrors();
    m_pages.Clear();
    bool stopped = false;
    // Terminated keeps what was sent and marks the run as stopped; StoppedByScript closes the open
    // page as the last one, and the run still succeeds if pages exist.
    try {
        startScript();
        // The first pass only measures; its page count and the length of each logical numbering
        // run become TotalPages and TotalPages# in the final pass.
        if (m_report.EngineOptions.DoublePass || printsTotalPages()) {
            runPass(false);
            m_firstPassPages = m_pageCount;
            m_firstPassRuns = m_runLengths;
        }
        // Only the final pass sends pages, since emitPage returns early otherwise.
        m_pages.BeginPass();
        runPass(true);
    } catch (const Terminated&) {
        stopped = true;
    } catch (const StoppedByScript&) {
        if (m_current)
            endPage(true);
    }
    // The script's stop step runs after a normal end or a script stop, but not after termination.
    if (!stopped)
        m_script->stop();
    m_current.reset();
    m_pages.Finish();
    // The pages are finished before the first error is thrown, so whatever was prepared stays
    // complete.
    if (m_report.EngineOptions.NewSilentMode == TfrxEngineOptions::simReThrow && !m_report.Errors().isEmpty())
        throw TfrxEngineError(m_report.Errors().constFirst().toStdString());
    // Zero pages counts as failure even when nothing stopped the run.
    return !stopped && m_pages.Count() > 0;
}

void ReportRun::runPass(bool finalPass)
{
    // Every per-pass counter and cache is reset, so the final pass starts from the same state as
    // the first; only Now is kept, so both passes print the same time.
    m_finalPass = finalPass;
    m_pageCount = 0;
    m_runLengths.assign(1, 0);
    m_logicalPage = 0;
    m_resetNumbersPending = false;
    m_current.reset();
    m_pageBands.clear();
    m_aggregates.clear();
    const QDateTime now = m_context->system().now;
    m_context->system() = SystemValues();
    m_context->system().now = now;
    // TotalPages is 0 when there was no first pass.
    m_context->system().totalPages = m_firstPassPages;
    m_filler->resetRepeated();

    // Pages that a subreport embeds print inside their subreport's band, never as top-level pages.
    QSet<const TfrxComponent*> embedded;
    for (TfrxComponent* object : m_report.AllReportObjects())
        if (const auto* subreport = dynamic_cast<const TfrxSubreport*>(object); subreport && subreport->Page)
            embedded.insert(subreport->Page);
    for (TfrxPage* page : m_report.Pages()) {
        auto* reportPage = dynamic_cast<TfrxReportPage*>(page);
        if (!reportPage || !reportPage->Visible || embedded.contains(reportPage))
            continue;
        TfrxDataSet* dataSet = reportPage->DataLink().DataSet();
        // A data link known only by name is resolved through the context.
        if (!dataSet && !reportPage->DataLink().DataSetName().isEmpty())
            dataSet = m_context->findDataSet(reportPage->DataLink().DataSetName());
        if (!dataSet) {
            runReportPage(*reportPage);
            continue;
        }
        // A page over a data set is printed once per record.
        DataCursor cursor(dataSet, 0);
        // Registering the cursor lets the page's expressions read the current record; it is
        // unregistered before the local cursor goes away.
        m_context->setCursor(dataSet, &cursor);
        for (cursor.First(); !cursor.Eof(); cursor.Next()) {
            checkTerminated();
            runReportPage(*reportPage);
        }
        m_context->setCursor(dataSet, nullptr);
    }
    // The last open page is closed as the last page, so a footer without PrintOnLastPage is left
    // off it.
    if (m_current)
        endPage(true);
    if (m_finalPass)
        m_pages.ResetLogicalPageNumber();
}

double ReportRun::columnLeft(int column) const
{
    // Single-column pages place everything at x = 0.
    if (m_columns <= 1)
        return 0;
    const QStringList& positions = m_page->ColumnPositions.Lines();
    bool ok = false;
    if (column < positions.size()) {
        // Positions are millimetres and may use a decimal comma: "52,5" becomes 52.5 mm, about
        // 198.4 px. A missing or unreadable line falls back to even spacing; for example, column 2
        // with ColumnWidth 90 starts at 180 mm, about 680.3 px.
        const double position = QString(positions[column]).replace(u',', u'.').toDouble(&ok);
        if (ok)
            return position * pixelsPerMillimetre;
    }
    return column * m_page->ColumnWidth * pixelsPerMillimetre;
}

void ReportRun::runReportPage(TfrxReportPage& page)
{
    // PrintOnPreviousPage goes on on the open page instead of ending it; when no page is open
    // there is nothing to continue, and a new page starts.
    const bool continuePrevious = m_current && page.PrintOnPreviousPage;
    if (m_current && !continuePrevious)
        endPage(false);

    m_page = &page;
    // Default targets, subreport bands and aggregates belong to one report page and are rebuilt
    // here.
    m_defaultTargets.clear();
    m_subreportBands.clear();
    m_aggregates.clear();
    m_bands = enterPageBands(page);

    // For example, A4 at 210 mm wide with 10 mm margins on each side gives (210 - 10 - 10) * 96 /
    // 25.4 ≈ 718.1 px.
    m_pageWidth = (page.PaperWidth - page.LeftMargin - page.RightMargin) * pixelsPerMillimetre;
    m_pageHeight = (page.PaperHeight - page.TopMargin - page.BottomMargin) * pixelsPerMillimetre;
    m_endless = page.EndlessHeight;
    m_columns = std::max(1, page.Columns);
    // Numbers restart only when some page has already been numbered; the next startPage applies
    // the reset.
    if (page.ResetPageNumbers && m_logicalPage > 0)
        m_resetNumbersPending = true;

    m_titlePrinted = false;
    m_script->fire(page.OnBeforePrint, &page);
    // On the previous page the bands go on below what is there, and that
    // page keeps its own footer; the pages after it are this page's.
    if (!continuePrevious)
        startPage(true);
    else if (m_current->laterPageBandsFrom > m_current->placed.size())
        m_current->laterPageBandsFrom = m_current->placed.size();
    bool outlined = false;
    if (!page.OutlineText.isEmpty()) {
        // The page's outline entry is added at the current y and the outline steps down one level,
        // so band entries nest under it until the Up after buildPage.
        outline(OutputPage::OutlineStep::Add, m_filler->evaluateToText(page.OutlineText), m_curY);
        outline(OutputPage::OutlineStep::Down);
        outlined = true;
    }
    const long long rowsBefore = m_rowsPrinted;
    buildPage(page);
    if (outlined)
        outline(OutputPage::OutlineStep::Up);
    // A page whose data printed no row is left out unless it asks to be printed.
    const bool empty = !m_bands->masters.empty() && m_rowsPrinted == rowsBefore;
    // Only a page that started fresh for this report page is dropped, and only when either the
    // page or the engine options turn PrintIfEmpty off.
    if (empty && !continuePrevious && m_current && m_current->firstOfReportPage
        && (!page.PrintIfEmpty || !m_report.EngineOptions.PrintIfEmpty))
        discardPage();
    m_script->fire(page.OnAfterPrint, &page);
}

void ReportRun::discardPage()
{
    // The page is dropped unsent and its numbers are taken back; with pages 1 to 3 made and page 4
    // dropped, the next page is numbered 4 again.
    m_current.reset();
    --m_pageCount;
    --m_logicalPage;
    m_runLengths.back() = m_logicalPage;
}

PageBands* ReportRun::enterPageBands(const TfrxReportPage& page)
{
    // m_pageBands owns every PageBands for the whole pass, since OutputPage keeps a raw pointer to
    // it.
    m_pageBands.push_back(std::make_unique<PageBands>(analyzePageBands(page)));
    PageBands* bands = m_pageBands.back().get();
    // Every band first sums over the page's first master; then each node's own band, header,
    // footer and group bands are mapped to that node's data band.
    TfrxDataBand* firstMaster = bands->masters.empty() ? nullptr : bands->masters.front()->band;
    for (TfrxBand* band : bands->allBands)
        m_defaultTargets.insert(band, firstMaster);
    for (const auto& node : bands->nodes) {
        for (TfrxBand* band : {static_cast<TfrxBand*>(node->band), node->header, node->footer})
            if (band)
                m_defaultTargets.insert(band, node->band);
        for (const GroupBands& group : node->groups) {
            m_defaultTargets.insert(group.header, node->band);
            if (group.footer)
                m_defaultTargets.insert(group.footer, node->band);
        }
    }
    // A child band sums over what its parent band sums over (a damaged file
    // may link children in a circle).
    for (TfrxBand* band : bands->allBands) {
        QSet<const TfrxBand*> seen{band};
        for (TfrxBand* child = band->Child; child && !seen.contains(child); child = child->Child) {
            seen.insert(child);
            // The entry is overwritten even if the child already had one, so the whole chain
            // follows its head band.
            m_defaultTargets.insert(child, m_defaultTargets.value(band));
        }
    }
    // Each band, then the page-level objects, is discovered by both the filler and the script
    // before anything on the page prints.
    for (TfrxBand* band : bands->allBands) {
        m_filler->discover(*band);
        m_script->discover(*band);
    }
    if (bands->pageObjects) {
        m_filler->discover(*bands->pageObjects);
        m_script->discover(*bands->pageObjects);
    }
    for (TfrxBand* band : bands->allBands) {
        for (const auto& object : band->Objects()) {
            const auto* subreport = dynamic_cast<const TfrxSubreport*>(object.get());
            // A page already entered is skipped, which also ends recursion when subreports embed
            // each other or the page itself.
            if (subreport && subreport->Page && subreport->Page != m_page && !m_subreportBands.contains(subreport->Page)) {
                m_subreportBands.insert(subreport->Page, nullptr); // against pages embedding each other
                m_subreportBands.insert(subreport->Page, enterPageBands(*subreport->Page));
            }
        }
    }
    return bands;
}

void ReportRun::runSubreport(const TfrxSubreport& subreport, double bandTop, double bandBottom)
{
    PageBands* bands = m_subreportBands.value(subreport.Page);
    // Nesting stops at depth 8, and a page not entered for this report page prints nothing.
    if (!bands || m_subreportDepth >= 8)
        return;
    ++m_subreportDepth;
    const int page = m_pageCount;
    // The subreport's content starts at its own offset inside the host band and shifts the column
    // origin by its left edge.
    m_curY = bandTop + subreport.Top;
    m_columnX += subreport.Left;
    if (bands->reportTitle)
        showBand(bands->reportTitle);
    for (DataBandNode* master : bands->masters)
        runNode(*master);
    if (bands->reportSummary)
        showBand(bands->reportSummary);
    // A page break inside starts its columns anew.
    m_columnX = columnLeft(m_column);
    // Without a page break, printing goes on below whichever is lower: the subreport's content or
    // the host band's bottom.
    if (m_pageCount == page)
        m_curY = std::max(m_curY, bandBottom);
    --m_subreportDepth;
}

TfrxDataSet* ReportRun::dataSetOf(TfrxDataBand& band) const
{
    if (TfrxDataSet* dataSet = band.DataSet())
        return dataSet;
    const QString name = band.DataSetName();
    return name.isEmpty() ? nullptr : m_context->findDataSet(name);
}

bool ReportRun::hasRows(const DataBandNode& node)
{
    TfrxDataSet* dataSet = dataSetOf(*node.band);
    // A data set that is named but not found yields no rows; a band with no data set passes its
    // RowCount to the cursor.
    if (!dataSet && !node.band->DataSetName().isEmpty())
        return false;
    DataCursor cursor(dataSet, dataSet ? 0 : node.band->RowCount);
    cursor.First();
    return !cursor.Eof();
}

QString ReportRun::groupValue(const GroupBands& group)
{
    // The header is made the current band, so aggregates in the condition resolve against it.
    m_context->setCurrentBand(group.header);
    return m_filler->evaluateToText(group.header->Condition);
}

void ReportRun::openGroup(ActiveNode& active, size_t index)
{
    const GroupBands& group = active.node->groups[index];
    OpenGroup& state = active.groups[index];
    state.value = groupValue(group);
    state.records = 0;
    // A group that starts a page may start its page numbers anew, too.
    if (group.header->ResetPageNumbers && group.header->StartNewPage && m_contentOnPage)
        m_resetNumbersPending = true;
    state.kept = group.header->KeepTogether;
    if (state.kept)
        pushKeep();
    // showBand reports whether the header added an outline entry; if so, the group's rows nest one
    // level below it.
    state.outlined = showBand(group.header);
    if (state.outlined)
        outline(OutputPage::OutlineStep::Down);
    m_context->system().line = 1;
}

void ReportRun::closeGroup(ActiveNode& active, size_t index)
{
    const GroupBands& group = active.node->groups[index];
    OpenGroup& state = active.groups[index];
    if (state.outlined)
        outline(OutputPage::OutlineStep::Up);
    // HideIfSingleDataRecord hides the footer only when exactly one printed row was counted in the
    // group.
    if (group.footer && !(group.footer->HideIfSingleDataRecord && state.records == 1))
        showBand(group.footer);
    if (state.kept)
        popKeep();
    // Clearing the state makes the value null, which stops startPage from reprinting this header
    // while the group is closed.
    state = OpenGroup();
}

void ReportRun::runNode(DataBandNode& node)
{
    checkTerminated();
    TfrxDataBand& band = *node.band;
    TfrxDataSet* dataSet = dataSetOf(band);
    // A named data set that is not found prints nothing, not even the header or footer, and
    // neither does a cursor with no records.
    if (!dataSet && !band.DataSetName().isEmpty())
        return;
    DataCursor cursor(dataSet, dataSet ? 0 : band.RowCount);
    cursor.First();
    if (cursor.Eof())
        return;
    if (dataSet)
        m_context->setCursor(dataSet, &cursor);
    SystemValues& system = m_context->system();
    // Line and Line# are saved here and restored at the end, so a detail band's counting does not
    // leak into its master.
    const int outerLine = system.line;
    const int outerLineThrough = system.lineThrough;

    ActiveNode active;
    active.node = &node;
    active.groups.resize(node.groups.size());
    // m_active lists the nodes in progress from outermost to innermost; startPage reprints their
    // headers from it.
    m_active.push_back(&active);
    m_rowBand = nullptr;

    bool headerKept = false;
    if (node.header) {
        // With KeepHeader, the header is kept with the first printed row: the keep is pushed
        // before the header and popped after that row.
        headerKept = band.KeepHeader;
        if (headerKept)
            pushKeep();
        showBand(node.header);
    }
    for (size_t i = 0; i < node.groups.size(); ++i)
        openGroup(active, i);

    int line = 0;
    int lineThrough = 0;
    size_t lastRow = 0;
    for (;;) {
        checkTerminated();
        system.line = ++line;
        system.lineThrough = ++lineThrough;
        bool printRow = true;
        // Without PrintIfDetailEmpty, a master row prints only when at least one of its detail
        // bands has rows.
        if (!node.details.empty() && !band.PrintIfDetailEmpty)
            printRow = std::any_of(node.details.begin(), node.details.end(),
                                   [this](const DataBandNode* detail) { return hasRows(*detail); });
        if (printRow) {
            if (band.KeepTogether)
                pushKeep();
            // lastRow remembers where this row's band starts on the page, for KeepFooter.
            lastRow = m_current ? m_current->placed.size() : 0;
            ++m_rowsPrinted;
            for (OpenGroup& group : active.groups)
                ++group.records;
            const bool outlined = showBand(&band);
            // After the row is placed, so that a page footer printed because
            // the row starts a new page sums only the rows above it.
            m_aggregates.accumulate(&band, band.Visible, *m_evaluator,
                                    [this](const QString& message) { m_report.AddError(message); });
            if (!node.details.empty()) {
                if (outlined)
                    outline(OutputPage::OutlineStep::Down);
                for (DataBandNode* detail : node.details)
                    runNode(*detail);
                if (outlined)
                    outline(OutputPage::OutlineStep::Up);
                system.line = line;
                system.lineThrough = lineThrough;
                m_rowBand = nullptr;
            }
            if (band.FooterAfterEach && node.footer)
                showBand(node.footer);
            if (band.KeepTogether)
                popKeep();
            if (headerKept) {
                popKeep();
                headerKept = false;
            }
        }
        // The cursor moves on before the group conditions are compared, so they are evaluated
        // against the next record.
        cursor.Next();
        if (cursor.Eof())
            break;
        // The outermost group whose condition changed closes the groups
        // inside it, then they open again for the new record.
        size_t changed = node.groups.size();
        for (size_t i = 0; i < node.groups.size(); ++i) {
            // Example with groups on country and then city: a new city closes and reopens only the
            // city group; a new country closes both, innermost first, and reopens them outermost
            // first.
            if (groupValue(node.groups[i]) != active.groups[i].value) {
                changed = i;
                break;
            }
        }
        if (changed < node.groups.size()) {
            for (size_t i = node.groups.size(); i-- > changed;)
                closeGroup(active, i);
            for (size_t i = changed; i < node.groups.size(); ++i)
                openGroup(active, i);
            // The local counter restarts too, since openGroup only set system.line.
            line = 0;
        }
    }
    for (size_t i = node.groups.size(); i-- > 0;)
        closeGroup(active, i);
    if (headerKept)
        popKeep();
    if (node.footer && !band.FooterAfterEach) {
        // KeepFooter: the footer does not stand alone at the top of a page.
        const bool keepFooter = band.KeepFooter && m_current && lastRow < m_current->placed.size()
            && m_current->placed[lastRow]->Name() == band.Name();
        if (keepFooter)
            m_keeps.push_back({lastRow, m_current->placed[lastRow]->Top});
        showBand(node.footer);
        if (keepFooter)
            popKeep();
    }
    m_active.pop_back();
    m_rowBand = nullptr;
    if (dataSet)
        m_context->setCursor(dataSet, nullptr);
    system.line = outerLine;
    system.lineThrough = outerLineThrough;
}

bool ReportRun::showBand(TfrxBand* band)
{
    // A band already being shown further up is a child link in a circle.
    if (!band || std::find(m_showing.begin(), m_showing.end(), band) != m_showing.end())
        return false;
    m_showing.push_back(band);
    // Pop removes the band from m_showing on every way out, exceptions included.
    struct Pop
    {
        std::vector<const TfrxBand*>& showing;
        ~Pop() { showing.pop_back(); }
    } pop{m_showing};
    // The band's events may change it and its views (hide it, set a text).
    ReportScript::BandEvents events(*m_script, *band);
    if (!band->Visible) {
        if (band->Child && band->PrintChildIfInvisible)
            showBand(band->Child);
        return false;
    }
    // StartNewPage breaks only when the page already has content, and never for bands printed in
    // the page's own header or footer area.
    if (band->StartNewPage && m_contentOnPage && !m_inPageBands)
        breakPage();
    const bool keepChild = band->KeepChild && band->Child;
    if (keepChild)
        pushKeep();
    // Either call returns a copy, so the report's band stays unchanged; only the final pass fills
    // texts.
    std::unique_ptr<TfrxBand> printed = m_finalPass ? m_filler->fill(*band) : m_filler->measure(*band);
    placeBand(std::move(printed), *band, !m_inPageBands);
    events.printed();
    // Read back after placing, because placeBand may have moved the copy to a new column or page.
    const TfrxBand& placed = *m_current->placed.back();
    bool outlined = false;
    if (!band->OutlineText.isEmpty()) {
        m_context->setCurrentBand(band);
        outline(OutputPage::OutlineStep::Add, m_filler->evaluateToText(band->OutlineText), placed.Top);
        outlined = true;
    }
    // Aggregates owned by the band reset after it prints; for example, a group footer's sum starts
    // over for the next group.
    m_aggregates.reset(band);
    const double bandBottom = placed.Top + placed.Height;
    const double bandTop = placed.Top;
    for (const auto& object : band->Objects()) {
        const auto* subreport = dynamic_cast<const TfrxSubreport*>(object.get());
        // Subreports run after the band is placed, using its final top and bottom.
        if (subreport && subreport->Visible)
            runSubreport(*subreport, bandTop, bandBottom);
    }
    if (band->Child)
        showBand(band->Child);
    if (keepChild)
        popKeep();
    return outlined;
}

void ReportRun::placeBand(std::unique_ptr<TfrxBand> printed, const TfrxBand& source, bool mayBreak)
{
    const double height = printed->Height;
    const auto* data = dynamic_cast<const TfrxDataBand*>(&source);
    const int bandColumns = data ? data->Columns : 0;
    // Later rows of a multi-column line share m_rowTop and step right by column width plus gap;
    // with ColumnWidth 50 and ColumnGap 5, the third column sits 110 right of the first.
    // m_rowColumn wraps to 0 after the last column, so the next row starts a new line.
    if (bandColumns > 1 && m_rowBand == &source && m_rowColumn > 0) {
        // The next column of the same row.
        const double columnWidth = data->ColumnWidth > 0 ? data->ColumnWidth : source.Width;
        printed->Left = m_columnX + source.Left + m_rowColumn * (columnWidth + data->ColumnGap);
        printed->Top = m_rowTop;
        m_curY = std::max(m_curY, m_rowTop + height);
        m_rowColumn = (m_rowColumn + 1) % bandColumns;
        m_current->placed.push_back(std::move(printed));
        return;
    }
    // Single-column bands that allow splitting are placed piece by piece; page-area bands never
    // split or break.
    if (mayBreak && source.AllowSplit && bandColumns <= 1) {
        placeSplitting(printed, source);
        return;
    }
    // A band moves on only when it overflows the bottom and something already sits above it in the
    // column; a band too tall for an empty column is placed anyway and overflows.
    if (mayBreak && m_curY + height > m_pageBottom + tolerance && m_curY > m_breakTop + tolerance)
        nextColumnOrPage();
    printed->Left = m_columnX + source.Left;
    printed->Top = m_curY;
    m_rowBand = bandColumns > 1 ? &source : nullptr;
    m_rowColumn = bandColumns > 1 ? 1 % bandColumns : 0;
    m_rowTop = m_curY;
    m_curY += height;
    // Only bands outside the header and footer area count as content for StartNewPage and for page
    // breaks in openGroup.
    if (!m_inPageBands)
        m_contentOnPage = true;
    m_current->placed.push_back(std::move(printed));
}

void ReportRun::placeSplitting(std::unique_ptr<TfrxBand>& printed, const TfrxBand& source)
{
    // Each round places the part that fits and carries the rest on to the next column or page.
    while (printed->Height > m_pageBottom - m_curY + tolerance) {
        const double room = m_pageBottom - m_curY;
        const bool atTop = m_curY <= m_breakTop + tolerance;
        // A copy of the whole band is taken first, because splitBand cuts printed down to what
        // fits in room and returns the rest.
        std::unique_ptr<TfrxComponent> copied = copyReportObject(*printed);
        std::unique_ptr<TfrxBand> whole(static_cast<TfrxBand*>(copied.release()));
        std::unique_ptr<TfrxBand> rest = splitBand(*printed, room, m_services.measurer);
        // No rest means the band could not be split; it is then placed whole below and may
        // overflow.
        if (!rest)
            break;
        if (printed->ObjectCount() == 0) {
            // Nothing fits here: the whole band starts the next page, or
            // overflows a page that it cannot fit even alone.
            printed = std::move(whole);
            // At the top of an empty column the band cannot fit anywhere, so it is placed whole
            // here rather than looping forever.
            if (atTop)
                break;
            nextColumnOrPage();
            continue;
        }
        printed->Left = m_columnX + source.Left;
        printed->Top = m_curY;
        m_curY += printed->Height;
        m_contentOnPage = true;
        m_current->placed.push_back(std::move(printed));
        nextColumnOrPage();
        printed = std::move(rest);
    }
    printed->Left = m_columnX + source.Left;
    printed->Top = m_curY;
    m_rowBand = nullptr;
    m_rowTop = m_curY;
    m_curY += printed->Height;
    m_contentOnPage = true;
    m_current->placed.push_back(std::move(printed));
}

void ReportRun::placePageBand(TfrxBand* band, double top)
{
    ReportScript::BandEvents events(*m_script, *band);
    std::unique_ptr<TfrxBand> printed = m_finalPass ? m_filler->fill(*band) : m_filler->measure(*band);
    if (top < 0)
        top = std::max(m_curY, m_pageHeight - printed->Height);
    printed->Left = band->Left;
    printed->Top = top;
    m_current->placed.push_back(std::move(printed));
    events.printed();
    m_aggregates.reset(band);
}

void ReportRun::pushKeep()
{
    if (m_current)
        m_keeps.push_back({m_current->placed.size(), m_curY});
}

void ReportRun::popKeep()
{
    if (!m_keeps.empty())
        m_keeps.pop_back();
}

void ReportRun::outline(OutputPage::OutlineStep::Kind kind, const QString& text, double top)
{
    // Outline steps wait with the page and are applied only when it is sent, so a dropped page
    // leaves no entries.
    if (m_current)
        m_current->outline.push_back({kind, text, top});
}

void ReportRun::startPage(bool firstOfReportPage)
{
    checkTerminated();
    // The page limit records an error and stops like a termination, so run returns false.
    if (m_pageCount >= m_services.pageLimit) [[unlikely]] {
        m_report.AddError(QStringLiteral("The report stopped at the page limit of %1 pages").arg(m_services.pageLimit));
        throw Terminated{};
    }
    m_current = std::make_unique<OutputPage>();
    m_current->source = m_page;
    m_current->bands = m_bands;
    m_current->firstOfReportPage = firstOfReportPage;
    // A pending reset starts a new numbering run: logical numbers restart at 1, and a new run
    // length is tracked for TotalPages#.
    if (m_resetNumbersPending) {
        m_resetNumbersPending = false;
        m_current->resetNumbersBefore = true;
        m_logicalPage = 0;
        m_runLengths.push_back(0);
    }
    ++m_pageCount;
    ++m_logicalPage;
    m_runLengths.back() = m_logicalPage;
    SystemValues& system = m_context->system();
    system.page = m_pageCount;
    system.logicalPage = m_logicalPage;
    const size_t run = m_runLengths.size() - 1;
    // TotalPages# is the first pass's length for the run with the same index, or 0 without one.
    system.logicalTotalPages = run < m_firstPassRuns.size() ? m_firstPassRuns[run] : 0;

    m_curY = 0;
    m_column = 0;
    m_columnX = columnLeft(0);
    m_rowBand = nullptr;
    // Endless pages have no bottom; otherwise room for the visible page and column footers is kept
    // free below the content.
    m_pageBottom = m_endless ? std::numeric_limits<double>::max() : m_pageHeight;
    TfrxBand* footer = m_bands->pageFooter;
    if (footer && footer->Visible && !m_endless)
        m_pageBottom -= footer->Height;
    if (m_bands->columnFooter && m_bands->columnFooter->Visible && !m_endless)
        m_pageBottom -= m_bands->columnFooter->Height;

    // While m_inPageBands is set, bands never break pages and do not count as content.
    m_inPageBands = true;
    if (m_bands->pageObjects)
        placePageBand(m_bands->pageObjects.get(), 0);
    bool titleHere = false;
    // With TitleBeforeHeader, the title prints above the page header on the report page's first
    // page and counts as content.
    if (firstOfReportPage && m_bands->reportTitle && m_page->TitleBeforeHeader) {
        m_titlePrinted = true;
        titleHere = true;
        showBand(m_bands->reportTitle);
    }
    TfrxBand* header = m_bands->pageHeader;
    if (header && (!firstOfReportPage || header->PrintOnFirstPage))
        showBand(header);
    if (m_bands->columnHeader)
        showBand(m_bands->columnHeader);
    // Headers that repeat on every page of their data.
    for (ActiveNode* active : m_active) {
        if (active->node->header && active->node->header->ReprintOnNewPage)
            showBand(active->node->header);
        for (size_t i = 0; i < active->node->groups.size(); ++i) {
            TfrxGroupHeader* group = active->node->groups[i].header;
            // A group header reprints only while its group is open, that is, while its value is
            // not null.
            if (group->ReprintOnNewPage && !active->groups[i].value.isNull())
                showBand(group);
        }
    }
    m_inPageBands = false;
    m_contentOnPage = titleHere;
    m_columnTop = m_curY;
    // Below a title a band that does not fit goes on to the next page.
    m_breakTop = titleHere ? 0 : m_columnTop;
}

void ReportRun::endPage(bool lastPage)
{
    m_inPageBands = true;
    if (m_bands->columnFooter && m_bands->columnFooter->Visible)
        placePageBand(m_bands->columnFooter, m_curY);
    const PageBands& bands = *m_current->bands;
    TfrxBand* footer = bands.pageFooter;
    // The footer is left off the last page without PrintOnLastPage, and off the report page's
    // first page without PrintOnFirstPage.
    const bool footerHere = footer && footer->Visible && !(lastPage && !footer->PrintOnLastPage)
        && !(m_current->firstOfReportPage && !footer->PrintOnFirstPage);
    if (footerHere)
        placePageBand(footer, footer->StickFooter || m_endless ? m_curY : -1);
    if (bands.overlay && bands.overlay->Visible)
        placePageBand(bands.overlay, 0);
    m_inPageBands = false;
    emitPage(*m_current);
    m_current.reset();
}

void ReportRun::breakPage()
{
    // Marks are set aside so the bands printed by endPage and startPage cannot pop them;
    // afterwards they point just below the new page's headers.
    std::vector<KeepMark> keeps;
    keeps.swap(m_keeps);
    endPage(false);
    startPage(false);
    m_keeps = std::move(keeps);
    for (KeepMark& mark : m_keeps)
        mark = {m_current->placed.size(), m_curY};
}

void ReportRun::nextColumnOrPage()
{
    // The outermost kept run that does not already start the column moves on.
    std::vector<std::unique_ptr<TfrxBand>> moved;
    double movedTop = 0;
    const double oldColumnX = m_columnX;
    // Example: a kept group began at index 5, y 600, and overflows the bottom at 700; bands 5
    // onward are lifted off and put back below the new headers, shifted by the change in y and x.
    for (const KeepMark& mark : m_keeps) {
        // A mark at or above the break top already starts the column, so moving it would gain
        // nothing; it is skipped.
        if (mark.index < m_current->placed.size() && mark.top > m_breakTop + tolerance) {
            movedTop = mark.top;
            auto first = m_current->placed.begin() + static_cast<std::ptrdiff_t>(mark.index);
            std::move(first, m_current->placed.end(), std::back_inserter(moved));
            m_current->placed.erase(first, m_current->placed.end());
            m_curY = movedTop;
            break;
        }
    }
    // With a column left, the column footer is placed and printing goes on at the next column's
    // left, back at the column top.
    if (m_column + 1 < m_columns) {
        if (m_bands->columnFooter && m_bands->columnFooter->Visible) {
            m_inPageBands = true;
            placePageBand(m_bands->columnFooter, m_curY);
            m_inPageBands = false;
        }
        ++m_column;
        m_columnX = columnLeft(m_column);
        m_curY = m_columnTop;
        m_breakTop = m_columnTop;
    } else {
        std::vector<KeepMark> keeps;
        keeps.swap(m_keeps);
        endPage(false);
        startPage(false);
        m_keeps = std::move(keeps);
    }
    // The moved bands keep their layout: each one shifts by the new top minus the mark's old top.
    const double shiftY = m_curY - movedTop;
    const double shiftX = m_columnX - oldColumnX;
    for (auto& band : moved) {
        band->Top += shiftY;
        band->Left += shiftX;
        m_curY = std::max(m_curY, band->Top + band->Height);
        m_current->placed.push_back(std::move(band));
    }
    // Every mark then points at the start of the moved bands with the break top as its y, so the
    // same run is never moved twice.
    for (KeepMark& mark : m_keeps)
        mark = {m_current->placed.size() - moved.size(), m_breakTop};
    m_rowTop = m_curY;
}

void ReportRun::emitPage(OutputPage& page)
{
    // First-pass pages are only counted, never sent.
    if (!m_finalPass)
        return;
    if (page.resetNumbersBefore)
        m_pages.ResetLogicalPageNumber();
    m_pages.AddPage(page.source);
    m_pages.IncLogicalPageNumber();
    // Endless pages take their size from the placed bands: content ending at 755.9 px with 10 mm
    // top and bottom margins gives about 200 + 20 = 220 mm.
    if (page.source->EndlessHeight || page.source->EndlessWidth) {
        double right = 0;
        double bottom = 0;
        for (const auto& band : page.placed) {
            right = std::max(right, band->Left + band->Width);
            bottom = std::max(bottom, band->Top + band->Height);
        }
        const TfrxReportPage& source = *page.source;
        const double width = source.EndlessWidth
            ? right / pixelsPerMillimetre + source.LeftMargin + source.RightMargin : source.PaperWidth;
        const double height = source.EndlessHeight
            ? bottom / pixelsPerMillimetre + source.TopMargin + source.BottomMargin : source.PaperHeight;
        m_pages.UpdatePageDimensions(page.source, width, height);
    }
    for (size_t i = page.laterPageBandsFrom; i < page.placed.size(); ++i)
        m_pages.AddToSourcePage(page.placed[i].get());
    for (const auto& band : page.placed) {
        for (const auto& object : band->Objects()) {
            // Pictures with content are handed to the pages apart from, and before, the band that
            // holds them.
            if (auto* picture = dynamic_cast<TfrxPictureView*>(object.get()); picture && !picture->Picture.IsEmpty())
                m_pages.AddPicture(picture);
        }
        m_pages.AddObject(band.get());
    }
    TfrxCustomOutline& outline = m_pages.Outline();
    for (const OutputPage::OutlineStep& step : page.outline) {
        switch (step.kind) {
        case OutputPage::OutlineStep::Add:
            outline.AddItem(step.text, step.top);
            break;
        case OutputPage::OutlineStep::Down:
            // Down applies to the last item added and is skipped while the outline is empty.
            if (outline.Count() > 0)
                outline.LevelDown(outline.Count() - 1);
            break;
        case OutputPage::OutlineStep::Up:
            outline.LevelUp();
            break;
        }
    }
    // Progress reports the number of pages sent so far.
    if (m_report.ShowProgress && m_services.progress)
        m_services.progress(m_pages.Count());
}
