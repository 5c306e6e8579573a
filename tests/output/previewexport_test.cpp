/*
 * Tests ExportPreviewPages and RunPreviewExport with recording filters. These record the proposed
 * file name, the page indices passed to StartPage, the report and creation time set on the filter,
 * the outline items and the spreadsheet settings seen in Start. PreparedReport builds a silent
 * report with one page added pageCount times and runs each export with a fresh
 * PreviewExportContext. The tests show that a run proposes a name from the report name and leaves
 * FileName empty again, that a cancel or a thrown error stops it, and that long spreadsheet runs
 * change settings only for that run. A stopped export leaves no new file.
 */
#include "output/previewexport.h"
#include "reportfile/previewpages.h"
#include "reportfile/report.h"
#include "reportfile/reportpage.h"
#include "reportpack/exports/exportfilters.h"
#include "reportpack/exports/exportfilter.h"
#include "reportpack/exports/exportoutline.h"
#include "reportpack/exports/pagebreaksoption.h"

#include "platform/atomicfile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <stdexcept>

namespace {

// A filter that remembers what the run asked of it and what it was given.
class RecordingFilter final : public TfrxCustomExportFilter, public TfrxOutlineOption
{
public:
    RecordingFilter() : TfrxCustomExportFilter(QStringLiteral(".rec")) {}
    QString ClassName() const override { return QStringLiteral("TfrxRecordingExport"); }
    QString GetDescription() const override { return QStringLiteral("Запись"); }
    // Returning confirmDialog lets a test make the dialog cancel by setting it to false.
    bool ShowModal() override { return confirmDialog; }
    bool Start() override
    {
        fileNameAtStart = FileName;
        return true;
    }
    void StartPage(const TfrxReportPage&, int index) override
    {
        // Throwing at failAtPage makes the run fail partway; pages before it are still recorded.
        if (index == failAtPage)
            throw std::runtime_error("Disk full");
        pages << index;
    }
    void ExportObject(const PlacedView&) override {}
    void FinishPage(const TfrxReportPage&, int) override {}
    void Finish() override { finished = true; }

    bool confirmDialog = true;
    int failAtPage = -1;
    QString fileNameAtStart;
    QList<int> pages;
    bool finished = false;
};

struct PreparedReport
{
    TfrxReport report;
    // This is initialized after report because members initialize in declaration order, so the
    // report exists when the page is created as its child.
    TfrxReportPage* page = report.CreateChild<TfrxReportPage>();

    explicit PreparedReport(int pageCount)
    {
        // The name holds ':' and '/', which the proposed file name shows replaced: "Отчёт:
        // итог/2019" becomes "Отчёт- итог-2019".
        report.ReportOptions.Name = QStringLiteral("Отчёт: итог/2019");
        report.EngineOptions.NewSilentMode = TfrxEngineOptions::simSilent;
        for (int i = 0; i < pageCount; ++i)
            report.PreviewPages().AddPage(page);
    }
    bool exportWith(TfrxCustomExportFilter& filter, int shownPage = -1)
    {
        PreviewExportContext context;
        // -1 means no page is shown. With CurPage set, such a run exports page 0.
        context.shownPage = shownPage;
        return ExportPreviewPages(report, report.PreviewPages(), filter, context);
    }
};

} // namespace

TEST(PreviewExportTest, ProposesTheReportNameAndForgetsItAfterwards)
{
    PreparedReport prepared(3);
    RecordingFilter filter;
    filter.ShowDialog = false;
    ASSERT_TRUE(prepared.exportWith(filter));
    EXPECT_EQ(filter.fileNameAtStart, QStringLiteral("Отчёт- итог-2019"));
    EXPECT_EQ(filter.pages, (QList<int>{0, 1, 2}));
    // The proposed name is used only for the run, and FileName is empty again afterwards. A name
    // the caller sets is passed to the filter as is.
    EXPECT_TRUE(filter.FileName.isEmpty());
    EXPECT_EQ(filter.Report, &prepared.report);
    EXPECT_TRUE(filter.CreationTime.isValid());

    filter.FileName = QStringLiteral("/tmp/chosen.rec");
    ASSERT_TRUE(prepared.exportWith(filter));
    EXPECT_EQ(filter.fileNameAtStart, QStringLiteral("/tmp/chosen.rec"));
}

TEST(PreviewExportTest, CancelledDialogWritesNothing)
{
    PreparedReport prepared(2);
    RecordingFilter filter;
    filter.confirmDialog = false;
    EXPECT_FALSE(prepared.exportWith(filter));
    EXPECT_TRUE(filter.FileName.isEmpty());
    EXPECT_TRUE(filter.pages.isEmpty());
    EXPECT_FALSE(filter.finished);
    // Cancelling is not an error, so nothing is added to the report's errors.
    EXPECT_TRUE(prepared.report.Errors().isEmpty());
}

TEST(PreviewExportTest, CurrentPageIsThePageShown)
{
    PreparedReport prepared(5);
    RecordingFilter filter;
    filter.ShowDialog = false;
    filter.CurPage = true;
    ASSERT_TRUE(prepared.exportWith(filter, 3));
    EXPECT_EQ(filter.pages, QList<int>{3});
    filter.pages.clear();
    ASSERT_TRUE(prepared.exportWith(filter));
    EXPECT_EQ(filter.pages, QList<int>{0});
}

TEST(PreviewExportTest, FilterErrorEndsTheRunAsFailureWithTheMessage)
{
    PreparedReport prepared(3);
    RecordingFilter filter;
    filter.ShowDialog = false;
    filter.failAtPage = 1;
    EXPECT_FALSE(prepared.exportWith(filter));
    // The exception text becomes the report's only error, and FileName is still left empty.
    EXPECT_EQ(prepared.report.Errors(), QStringList{QStringLiteral("Disk full")});
    EXPECT_TRUE(filter.FileName.isEmpty());

    // An unreadable page list is an error of the run too.
    filter.failAtPage = -1;
    // "2-x" cannot be read as a page range, which fails the run even though the filter itself
    // would succeed.
    filter.PageNumbers = QStringLiteral("2-x");
    EXPECT_FALSE(prepared.exportWith(filter));
}

// A filter posing as one of the spreadsheet classes that records the long
// export settings its run sees.
class SpreadsheetRecordingFilter final : public TfrxCustomExportFilter, public TfrxPageBreaksOption
{
public:
    // The given class name is what ClassName reports, and the long-export adjustments differ
    // between the two names used.
    explicit SpreadsheetRecordingFilter(const char* className)
        : TfrxCustomExportFilter(QStringLiteral(".xls")), m_className(QLatin1String(className)) {}
    QString ClassName() const override { return m_className; }
    QString GetDescription() const override { return m_className; }
    bool Start() override
    {
        // Start sees the settings as the run changed them; the test then checks the filter after
        // the run for the user's values.
        suppressedInRun = SuppressPageHeadersFooters;
        pageBreaksInRun = ExportPageBreaks;
        return true;
    }
    void StartPage(const TfrxReportPage&, int) override {}
    void ExportObject(const PlacedView&) override {}
    void FinishPage(const TfrxReportPage&, int) override {}
    void Finish() override {}

    bool suppressedInRun = false;
    bool pageBreaksInRun = true;

private:
    QString m_className;
};

TEST(PreviewExportTest, LongSpreadsheetExportsDropPageHeadersAndBreaksForTheirRunOnly)
{
    // The threshold is 999 pages, counted after PageNumbers selects them. 998 pages is short and
    // 999 is long. Of 1200 pages, "1-999" and "2-1000" both select 999 pages and count as long,
    // while "1-998" is short.
    const struct {
        int pageCount;
        const char* pageNumbers;
        bool isLong;
    } cases[] = {
        {998, "", false},
        {999, "", true},
        {1200, "1-999", true},
        {1200, "1-998", false},
        {1200, "2-1000", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pageCount);
        PreparedReport prepared(c.pageCount);
        SpreadsheetRecordingFilter xlsx("TfrxXLSXExport");
        SpreadsheetRecordingFilter xml("TfrxXMLExport");
        for (SpreadsheetRecordingFilter* filter : {&xlsx, &xml}) {
            filter->ShowDialog = false;
            filter->ShowProgress = false;
            filter->PageNumbers = QString::fromLatin1(c.pageNumbers);
            EXPECT_TRUE(prepared.exportWith(*filter));
            // The user's settings are back for the next export.
            EXPECT_FALSE(filter->SuppressPageHeadersFooters);
            EXPECT_TRUE(filter->ExportPageBreaks);
        }
        // For the XLSX class a long run suppresses page headers and footers but keeps page breaks.
        // For the XML class it drops page breaks but keeps the headers.
        EXPECT_EQ(xlsx.suppressedInRun, c.isLong);
        EXPECT_TRUE(xlsx.pageBreaksInRun);
        EXPECT_EQ(xml.pageBreaksInRun, !c.isLong);
        EXPECT_FALSE(xml.suppressedInRun);
    }
}

TEST(PreviewExportTest, StoppedExportKeepsNoFileAndSaysSo)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString target = folder.filePath(QStringLiteral("r.pdf"));
    for (const bool replacing : {false, true}) {
        SCOPED_TRACE(replacing);
        if (replacing)
            writeFileAtomically(target, [](QIODevice* device) { device->write("the old export"); });
        PreparedReport prepared(5);
        auto filters = createExportFilters();
        TfrxCustomExportFilter& pdf = *filters[3];
        pdf.ShowDialog = false;
        pdf.FileName = target;
        pdf.ExistingTarget = replacing ? ExistingFile::Replace : ExistingFile::KeepAndNumber;
        int asked = 0;
        PreviewExportContext context;
        // terminated returns true from its third call (1 > 2 and 2 > 2 are false, 3 > 2 is true),
        // so the run stops partway through the five pages.
        context.control.terminated = [&asked] { return ++asked > 2; };
        EXPECT_EQ(RunPreviewExport(prepared.report, prepared.report.PreviewPages(), pdf, context),
            PreviewExportResult::Stopped);
        // The counter is already past 2, so this second run stops at once and returns false.
        EXPECT_FALSE(ExportPreviewPages(prepared.report, prepared.report.PreviewPages(), pdf, context));
        QStringList left = QDir(folder.path()).entryList(QDir::Files);
        // Without replacing, no partial r.pdf is left behind. With replacing, the old file is kept
        // intact, and the stop adds no error to the report.
        EXPECT_EQ(left, replacing ? QStringList{QStringLiteral("r.pdf")} : QStringList());
        if (replacing) {
            QFile old(target);
            ASSERT_TRUE(old.open(QIODevice::ReadOnly));
            EXPECT_EQ(old.readAll(), QByteArrayLiteral("the old export"));
        }
        EXPECT_TRUE(prepared.report.Errors().isEmpty());
    }
}

TEST(PreviewExportTest, FiltersThatWriteTheOutlineAreGivenIt)
{
    PreparedReport prepared(2);
    // RecordingFilter derives from TfrxOutlineOption, so the run passes it this outline item with
    // its text and top position.
    prepared.report.PreviewPages().Outline().AddItem(QStringLiteral("Итоги"), 40);
    RecordingFilter filter;
    filter.ShowDialog = false;
    ASSERT_TRUE(prepared.exportWith(filter));
    ASSERT_EQ(filter.OutlineItems.size(), 1u);
    EXPECT_EQ(filter.OutlineItems.front().text, QStringLiteral("Итоги"));
    EXPECT_EQ(filter.OutlineItems.front().top, 40);
}
