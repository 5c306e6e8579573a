/*
 * Runs TfrxPDFExport over a three-page report, where the shared sample page appears twice around
 * an A4 landscape page with two linked memos. poppler then checks the page count, page sizes,
 * title and author, and the extracted text. Other tests check how choosing pages trims the links
 * and the outline, and that choosing no page throws without writing a file. SetUp sets the report
 * options, the output folder, the file name and a two-branch outline. Each test may adjust the
 * filter before calling exportReport.
 */
#include "reportpack/render/gui/samplepage.h"

#include "reportfile/report.h"
#include "reportpack/exports/exportrun.h"
#include "reportpack/exports/pdfexport.h"

#include "outsideprogram.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// Three pages: the sample page, an A4 landscape page with a link and a
// link to page 1, and the sample page again.
samplepage::PageList report()
{
    samplepage::PageList pages;
    pages.push_back(samplepage::everyViewPage());
    // A4 landscape is given both by the orientation and by the swapped width and height.
    auto landscape = std::make_unique<TfrxReportPage>();
    landscape->Orientation = TfrxReportPage::poLandscape;
    landscape->PaperWidth = 297;
    landscape->PaperHeight = 210;
    landscape->LeftMargin = landscape->TopMargin = 10;
    auto* band = landscape->CreateChild<TfrxMasterData>(TfrxNaming::Unnamed);
    band->SetBounds(0, 0, 1000, 100);
    samplepage::addMemo(*band, QRectF(0, 0, 400, 20), QStringLiteral("Ссылка на сайт"))->URL = QStringLiteral("https://example.org/larkspur");
    // "@1" as the URL makes the second memo an internal link to page 1. The chosen-pages test
    // looks for a /GoTo action for it.
    samplepage::addMemo(*band, QRectF(0, 30, 400, 20), QStringLiteral("К первой странице"))->URL = QStringLiteral("@1");
    pages.push_back(std::move(landscape));
    pages.push_back(samplepage::everyViewPage());
    return pages;
}

class PdfExportTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (const QString missing = popplerMissing(); !missing.isEmpty())
            GTEST_SKIP() << missing.toStdString();
        ASSERT_TRUE(folder.isValid());
        pages = report();
        options.ReportOptions.Name = QStringLiteral("Отчёт о продажах");
        options.ReportOptions.Author = QStringLiteral("Иван Петров");
        filter.Report = &options;
        // The file ends up at DefaultPath, with its trailing slash, joined to the bare FileName,
        // which is the path fileName() builds.
        filter.DefaultPath = folder.path() + QLatin1Char('/');
        filter.FileName = QStringLiteral("report.pdf");
        // The second entry points at page index 2, which falls away when only pages 1-2 are
        // exported. Its child points at page index 1 and must stay.
        filter.OutlineItems = {{QStringLiteral("Глава 1"), 0, 0, {{QStringLiteral("Раздел 1.1"), 1, 40, {}}}},
                               {QStringLiteral("Skipped page"), 2, 0, {{QStringLiteral("Lifted"), 1, 10, {}}}}};
    }

    ExportRunResult exportReport()
    {
        return exportPages(filter, int(pages.size()), samplepage::pageGetter(pages));
    }

    QString fileName() const { return folder.filePath(QStringLiteral("report.pdf")); }

    QTemporaryDir folder;
    samplepage::PageList pages;
    TfrxReport options;
    TfrxPDFExport filter;
};

} // namespace

TEST_F(PdfExportTest, InfoGivesPagesSizesTitleAndAuthor)
{
    ASSERT_EQ(exportReport(), ExportRunResult::Exported);
    const ProgramResult info = runProgram(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                        QStringLiteral("3"), fileName()});
    ASSERT_EQ(info.exitCode, 0) << info.output.toStdString();
    EXPECT_TRUE(info.output.contains(QStringLiteral("Title:           Отчёт о продажах\n"))) << info.output.toStdString();
    EXPECT_TRUE(info.output.contains(QStringLiteral("Author:          Иван Петров\n"))) << info.output.toStdString();
    EXPECT_TRUE(info.output.contains(QStringLiteral("Pages:           3\n"))) << info.output.toStdString();
    // Paper in points: 100 x 70 mm, A4 landscape, 100 x 70 mm.
    const QSizeF expected[] = {{283.46, 198.43}, {841.89, 595.28}, {283.46, 198.43}};
    const QRegularExpression sizeLine(QStringLiteral("Page +(\\d+) size: +([\\d.]+) x ([\\d.]+) pts"));
    int seen = 0;
    // Counts the size lines seen, so a missing page shows up as seen below 3.
    for (auto match = sizeLine.globalMatch(info.output); match.hasNext();) {
        const auto line = match.next();
        const int page = line.captured(1).toInt() - 1;
        ASSERT_TRUE(page >= 0 && page < 3);
        EXPECT_NEAR(line.captured(2).toDouble(), expected[page].width(), 1) << page;
        EXPECT_NEAR(line.captured(3).toDouble(), expected[page].height(), 1) << page;
        ++seen;
    }
    EXPECT_EQ(seen, 3);
}

TEST_F(PdfExportTest, TextComesBackWithCyrillicAndWithoutWhatIsNotPrintable)
{
    ASSERT_EQ(exportReport(), ExportRunResult::Exported);
    const ProgramResult text = runProgram(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), fileName(), QStringLiteral("-")});
    ASSERT_EQ(text.exitCode, 0);
    for (const char* expected : {"Отчёт · Report", "Итого: 42", "Ссылка на сайт", "Justified text"})
        EXPECT_TRUE(text.output.contains(QString::fromUtf8(expected))) << expected << "\n" << text.output.toStdString();
    EXPECT_FALSE(text.output.contains(QStringLiteral("screen")));
    EXPECT_FALSE(text.output.contains(QStringLiteral("hidden")));
}

TEST_F(PdfExportTest, ChosenPagesOnlyWithTheirLinksAndOutline)
{
    // "1-2" counts pages from 1 and leaves out the third page.
    filter.PageNumbers = QStringLiteral("1-2");
    ASSERT_EQ(exportReport(), ExportRunResult::Exported);
    const ProgramResult info = runProgram(QStringLiteral("pdfinfo"), {fileName()});
    EXPECT_TRUE(info.output.contains(QStringLiteral("Pages:           2\n"))) << info.output.toStdString();
    QFile file(fileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.contains("https://example.org/larkspur"));
    // /GoTo is the action of the internal link, whose target page 1 is still exported.
    EXPECT_TRUE(bytes.contains("/GoTo"));
    EXPECT_TRUE(bytes.contains("/Outlines"));
    // The entry of the page not exported is gone; its child moved up.
    EXPECT_TRUE(bytes.contains("(Lifted)"));
    EXPECT_FALSE(bytes.contains("(Skipped page)"));
}

TEST_F(PdfExportTest, NoPageIsAnErrorAndWritesNoFile)
{
    // Page 9 lies beyond the three pages, so nothing is chosen. exportPages throws ExportError
    // instead of returning a result, and no file may be left behind.
    filter.PageNumbers = QStringLiteral("9");
    EXPECT_THROW(exportReport(), ExportError);
    EXPECT_FALSE(QFile::exists(fileName()));
}
