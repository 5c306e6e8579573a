// Real templates of other programs prepare over fake data without harm.

#include "enginetestsupport.h"

#include "datarefs/corpustemplates.h"
#include "datarefs/fakedatasets.h"
#include "reportfile/reportcollections.h"
#include "reportfile/reporthost.h"

#include <gtest/gtest.h>

namespace {

// Load messages of templates written by other programs are not this test's concern.
class IgnoredErrors : public TfrxErrorReporter
{
public:
    void ShowError(const QString&, const QString&) override {}
};

} // namespace

TEST(CorpusTest, EveryTemplatePreparesOverFakeData)
{
    const QString folder = corpusFolder();
    if (folder.isEmpty())
        GTEST_SKIP() << "no corpus";
    int prepared = 0;
    for (const QString& path : corpusTemplates(folder)) {
        SCOPED_TRACE(path.toStdString());
        TfrxReportDataSets fakes(nullptr);
        try {
            ReconstructFakeDataSets(fakes, path, nullptr);
        } catch (...) {
            continue; // not a template the scan reads; its own tests say so
        }
        TfrxReport report;
        IgnoredErrors ignored;
        report.SetErrorReporter(&ignored);
        report.LoadFromFile(path);
        UseFakeDataSets(report, fakes);
        RecordingPreviewPages pages;
        PrepareReport(report, pages);
        // Ten fake records cannot fill many pages; a page loop would.
        EXPECT_LT(pages.Count(), 200);
        prepared += pages.Count() > 0 ? 1 : 0;
    }
    EXPECT_GT(prepared, 0);
}
