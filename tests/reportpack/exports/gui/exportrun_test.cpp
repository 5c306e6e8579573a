/*
 * Tests for exportPages, driven by a filter that records each step as text over sample pages built
 * in memory. They cover which pages a page list selects and in what order, skipping header and
 * footer bands on request, errors when Start refuses or nothing is selected, stopping early,
 * progress reporting, and how the target file name is resolved.
 */
#include "reportpack/render/gui/samplepage.h"

#include "reportfile/memoview.h"
#include "reportpack/exports/exportfilter.h"
#include "reportpack/exports/exportrun.h"
#include "reportpack/exports/pagelist.h"
#include "reportpack/render/pageviews.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// Writes down the steps a run calls, one text each.
class RecordingFilter final : public TfrxCustomExportFilter
{
public:
    // Progress starts off here, so ProgressOnlyWhenTheFilterShowsIt relies on this default and the
    // termination test turns it on.
    RecordingFilter() : TfrxCustomExportFilter(QStringLiteral(".log")) { ShowProgress = false; }

    QString ClassName() const override { return QStringLiteral("RecordingFilter"); }
    QString GetDescription() const override { return QStringLiteral("Steps"); }

    bool Start() override
    {
        // Records the selected page count, not the report size: with "3, 1" over four pages this
        // logs "start 2".
        steps << QStringLiteral("start %1").arg(ExportedPageCount());
        // When this returns false the run throws ExportError after logging only the start step,
        // with no page or finish step.
        return willStart;
    }
    void StartPage(const TfrxReportPage&, int index) override { steps << QStringLiteral("page %1").arg(index); }
    void ExportObject(const PlacedView& view) override
    {
        // Memos are logged by their trimmed text and other views as "view". No "view" or "screen"
        // appears in any expected list, so the run passes only printable memos here.
        const auto* memo = dynamic_cast<const TfrxMemoView*>(view.view);
        steps << (memo ? memo->Text().trimmed() : QStringLiteral("view"));
    }
    void FinishPage(const TfrxReportPage&, int index) override { steps << QStringLiteral("end %1").arg(index); }
    void Finish() override { steps << QStringLiteral("finish"); }

    // Lets a test make Start refuse.
    bool willStart = true;
    QStringList steps;
};

// Pages with a page header, a data band and a page footer, each holding a
// text object named after the page and band, and a view not printable.
samplepage::PageList pages(int count)
{
    // Each page's texts are H, D or F followed by the 1-based page number, so the logged steps
    // show which page and band were exported.
    samplepage::PageList result;
    for (int number = 1; number <= count; ++number) {
        auto page = std::make_unique<TfrxReportPage>();
        auto addBand = [&](TfrxBand* band, const char* name) {
            band->SetBounds(0, 0, 100, 20);
            samplepage::addMemo(*band, QRectF(0, 0, 50, 10), QStringLiteral("%1%2").arg(QLatin1String(name)).arg(number));
        };
        addBand(page->CreateChild<TfrxPageHeader>(TfrxNaming::Unnamed), "H");
        auto* data = page->CreateChild<TfrxMasterData>(TfrxNaming::Unnamed);
        addBand(data, "D");
        // This memo's text "screen" never appears in any expected log, because the view is not
        // printable.
        samplepage::addMemo(*data, QRectF(50, 0, 50, 10), QStringLiteral("screen"))->Printable = false;
        addBand(page->CreateChild<TfrxPageFooter>(TfrxNaming::Unnamed), "F");
        result.push_back(std::move(page));
    }
    return result;
}

ExportRunResult run(RecordingFilter& filter, const samplepage::PageList& report,
                    const ExportRunControl& control = {})
{
    // samplepage::pageGetter supplies pages by index; report must outlive the call.
    return exportPages(filter, int(report.size()), samplepage::pageGetter(report), control);
}

} // namespace

TEST(ExportRunTest, CallsTheStepsForTheSelectedPages)
{
    const auto report = pages(4);
    struct Case {
        const char* pageNumbers;
        bool suppressHeadersFooters;
        const char* steps;
    };
    // Page lists are 1-based but logged indices are 0-based. "3, 1" exports indices 0 then 2 in
    // ascending order. "2-9" stops at the last page, giving indices 1 to 3 and "start 3". With
    // suppression, only the D band is logged.
    const Case cases[] = {
        {"", false, "start 4|page 0|H1|D1|F1|end 0|page 1|H2|D2|F2|end 1|page 2|H3|D3|F3|end 2|page 3|H4|D4|F4|end 3|finish"},
        {"3, 1", false, "start 2|page 0|H1|D1|F1|end 0|page 2|H3|D3|F3|end 2|finish"},
        {"2-9", true, "start 3|page 1|D2|end 1|page 2|D3|end 2|page 3|D4|end 3|finish"},
    };
    for (const Case& row : cases) {
        RecordingFilter filter;
        filter.PageNumbers = QString::fromLatin1(row.pageNumbers);
        filter.SuppressPageHeadersFooters = row.suppressHeadersFooters;
        EXPECT_EQ(run(filter, report), ExportRunResult::Exported);
        EXPECT_EQ(filter.steps.join(QLatin1Char('|')).toStdString(), row.steps) << row.pageNumbers;
    }
}

TEST(ExportRunTest, RefusedStartOrNoPageIsAnErrorThatWritesNothing)
{
    const auto report = pages(2);
    RecordingFilter refusing;
    refusing.willStart = false;
    EXPECT_THROW(run(refusing, report), ExportError);
    EXPECT_EQ(refusing.steps, QStringList{QStringLiteral("start 2")});

    RecordingFilter outOfRange;
    outOfRange.PageNumbers = QStringLiteral("7");
    EXPECT_THROW(run(outOfRange, report), ExportError);
    RecordingFilter empty;
    // An empty report selects nothing, so the run throws before Start.
    EXPECT_THROW(run(empty, pages(0)), ExportError);
    EXPECT_TRUE(outOfRange.steps.isEmpty());
    EXPECT_TRUE(empty.steps.isEmpty());
}

TEST(ExportRunTest, TerminationStopsBeforeTheNextPageAndFinishes)
{
    const auto report = pages(5);
    RecordingFilter filter;
    filter.ShowProgress = true;
    QList<QPair<int, int>> progress;
    ExportRunControl control;
    control.progress = [&](int done, int total) { progress.append({done, total}); };
    // Progress is reported after each page as (done, 5). The second report ends the run, so two
    // pages are logged and Finish still runs, returning Terminated.
    control.terminated = [&] { return progress.size() == 2; };
    EXPECT_EQ(run(filter, report, control), ExportRunResult::Terminated);
    EXPECT_EQ(filter.steps.filter(QStringLiteral("page")).size(), 2);
    EXPECT_EQ(filter.steps.last(), QStringLiteral("finish"));
    EXPECT_EQ(progress, (QList<QPair<int, int>>{{1, 5}, {2, 5}}));
}

TEST(ExportRunTest, ProgressOnlyWhenTheFilterShowsIt)
{
    const auto report = pages(3);
    RecordingFilter filter;
    int calls = 0;
    ExportRunControl control;
    control.progress = [&](int, int) { ++calls; };
    run(filter, report, control);
    EXPECT_EQ(calls, 0);
}

TEST(ExportRunTest, UnreadablePageListIsAnError)
{
    const auto report = pages(3);
    RecordingFilter filter;
    filter.PageNumbers = QStringLiteral("1,x");
    // The list is checked before Start, so an unreadable entry throws PageListError and leaves no
    // step logged.
    EXPECT_THROW(run(filter, report), PageListError);
    EXPECT_TRUE(filter.steps.isEmpty());
}

TEST(ExportRunTest, NameWithoutFolderGoesIntoTheDefaultPath)
{
    RecordingFilter filter;
    struct Case {
        const char* fileName;
        const char* defaultPath;
        const char* target;
    };
    // A bare name is appended to the default path. An empty default path or an absolute name
    // leaves the name unchanged, and an empty name stays empty.
    const Case cases[] = {
        {"r.pdf", "/data/out/", "/data/out/r.pdf"},
        {"r.pdf", "", "r.pdf"},
        {"/tmp/r.pdf", "/data/out/", "/tmp/r.pdf"},
        {"", "/data/out/", ""},
    };
    for (const Case& row : cases) {
        filter.FileName = QString::fromLatin1(row.fileName);
        filter.DefaultPath = QString::fromLatin1(row.defaultPath);
        EXPECT_EQ(filter.TargetFileName().toStdString(), row.target);
    }
}
