/*
 * Checks two preview commands. temporaryExportFileName names an export after the report file's
 * base name in a given folder. QuickExport and ExportFromMenu run a filter from
 * createExportFilters against a one-page report. After each command the filter's ShowDialog and
 * ExistingTarget are expected to be as they were set before it.
 */
#include "output/previewcommands.h"
#include "platform/atomicfile.h"
#include "reportfile/previewpages.h"
#include "reportfile/report.h"
#include "reportfile/reportpage.h"
#include "reportpack/exports/exportfilter.h"
#include "reportpack/exports/exportfilters.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

TEST(PreviewCommandsTest, TemporaryExportNamesFollowTheReportFile)
{
    QTemporaryDir folder;
    const QString base = folder.path() + QLatin1Char('/');
    // Only the base name of the report file counts and its folder is ignored, so /data/R/Sales.fp3
    // gives Sales.pdf in base.
    EXPECT_EQ(temporaryExportFileName(base, QStringLiteral("/data/R/Sales.fp3"), QStringLiteral(".pdf")), base + QStringLiteral("Sales.pdf"));
    writeFileAtomically(base + QStringLiteral("Sales.pdf"), [](QIODevice* device) { device->write("x"); });
    // A folder given without the trailing slash gives the same result folder. The existing
    // Sales.pdf pushes the name to Sales(1).pdf.
    EXPECT_EQ(temporaryExportFileName(folder.path(), QStringLiteral("Sales.fp3"), QStringLiteral(".pdf")), base + QStringLiteral("Sales(1).pdf"));
    // A report with no file name falls back to the default report name.
    EXPECT_EQ(temporaryExportFileName(base, QString(), QStringLiteral(".pdf")), base + QStringLiteral("Безымянный.pdf"));
}

TEST(PreviewCommandsTest, CommandsPutTheFilterSettingsBack)
{
    QTemporaryDir folder;
    TfrxReport report;
    report.EngineOptions.NewSilentMode = TfrxEngineOptions::simSilent;
    TfrxReportPage* page = report.CreateChild<TfrxReportPage>();
    report.PreviewPages().AddPage(page);
    report.SetFileName(QStringLiteral("/elsewhere/quick.fp3"));
    auto filters = createExportFilters();
    TfrxCustomExportFilter& pdf = *filters[3];
    pdf.ShowDialog = true;
    pdf.OpenAfterExport = false;
    pdf.ExistingTarget = ExistingFile::Replace;
    PreviewExportContext context;
    // QuickExport writes into the given folder under the report's base name without asking, even
    // though ShowDialog is set.
    EXPECT_EQ(QuickExport(report, report.PreviewPages(), pdf, context, folder.path()), PreviewExportResult::Exported);
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("quick.pdf"))));
    EXPECT_TRUE(pdf.ShowDialog);
    EXPECT_EQ(pdf.ExistingTarget, ExistingFile::Replace);

    // The menu shows the dialogs, whatever the filter says; a cancelled
    // target dialog ends the export with nothing written.
    pdf.ShowDialog = false;
    int asked = 0;
    // askTarget is called once, and its false return cancels the export.
    context.askTarget = [&asked](TfrxCustomExportFilter&) { return ++asked, false; };
    EXPECT_EQ(ExportFromMenu(report, report.PreviewPages(), pdf, context), PreviewExportResult::Cancelled);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(pdf.ShowDialog);
    // Only quick.pdf from the first export remains in the folder.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 1);
}
