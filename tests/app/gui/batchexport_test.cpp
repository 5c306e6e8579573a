/*
 * Drives batch export through the data module. A template or a prepared report goes out in the
 * format picked by a decimal index into the export-filter table, written into a folder that is
 * created when missing. The helpers run one fresh module per export, list a folder's files by name
 * and gather the text of every prepared memo. writeGoodsTemplate writes a one-band template over
 * the data set Goods, so tests can vary the report and band attributes. Templates are filled from
 * fake data sets before they are prepared and exported.
 */
#include "app/frdatamodule.h"
#include "diagnostics/smartlog.h"
#include "reportfile/memoview.h"
#include "reportfile/previewpages.h"
#include "reportfile/report.h"
#include "reportfile/reportpage.h"
#include "reportpack/exports/exportfilter.h"
#include "reportpack/engine/reportengine.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

const QString kExamples = QStringLiteral(LARKSPUR_SOURCE_DIR "/examples/");

// A fresh module with export filters is built for each call, so nothing is carried from one export
// to the next.
bool exportReport(const QString& file, const QString& folder, const QString& type)
{
    TFRDataModule session(true);
    return session.ExportReport(file, folder, type);
}

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// Texts of every text object of every prepared page.
QStringList preparedTexts(TfrxPreviewPages& pages)
{
    QStringList texts;
    for (int i = 0; i < pages.Count(); ++i)
        for (TfrxComponent* object : pages.Page(i)->AllObjects())
            if (auto* memo = dynamic_cast<TfrxCustomMemoView*>(object))
                texts << memo->Memo.Lines().join(QLatin1Char('\n'));
    return texts;
}

// A template of one master band over the data set Goods, its name on each
// record; the attributes are added to the report's and the band's.
void writeGoodsTemplate(const QString& path, const char* reportAttributes = "", const char* bandAttributes = "")
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The memo's text is the Goods Name field in brackets, with its quotes written as XML
    // entities. The two attribute strings are spliced in right after the fixed attributes, so each
    // non-empty one must start with a space.
    file.write(QByteArray(R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport Version="4.15.10" ScriptLanguage="PascalScript")") + reportAttributes + R"(>
  <TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" PaperSize="9" LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10">
    <TfrxMasterData Name="MasterData1" Height="20" Left="0" Top="20" Width="700" DataSetName="Goods")" + bandAttributes + R"(>
      <TfrxMemoView Name="Memo1" Left="0" Top="0" Width="300" Height="18" Text="[Goods.&#34;Name&#34;]"/>
    </TfrxMasterData>
  </TfrxReportPage>
</TfrxReport>
)");
}

} // namespace

TEST(BatchExportTest, RefusesWhatItCannotExport)
{
    QTemporaryDir folder;
    const QString output = folder.filePath(QStringLiteral("out"));
    QFile::copy(kExamples + QStringLiteral("invoice.fr3"), folder.filePath(QStringLiteral("invoice.txt")));
    // Every case must fail without writing. With 16 filters the indices run from 0 to 15, so -1
    // and 16 fall outside. A hexadecimal or empty type is refused, as is a template copied under a
    // .txt name and either kind of missing file. filesIn gives an empty list whether or not the
    // folder was created.
    const struct {
        const char* what;
        QString file;
        QString type;
    } cases[] = {
        {"type not a number", kExamples + QStringLiteral("invoice.fr3"), QStringLiteral("abc")},
        {"type below the table", kExamples + QStringLiteral("invoice.fr3"), QStringLiteral("-1")},
        {"type past the table", kExamples + QStringLiteral("invoice.fr3"), QStringLiteral("16")},
        {"empty type", kExamples + QStringLiteral("invoice.fr3"), QString()},
        {"hexadecimal type", kExamples + QStringLiteral("invoice.fr3"), QStringLiteral("$3")},
        {"other extension", folder.filePath(QStringLiteral("invoice.txt")), QStringLiteral("3")},
        {"missing template", folder.filePath(QStringLiteral("none.fr3")), QStringLiteral("3")},
        {"missing prepared report", folder.filePath(QStringLiteral("none.fp3")), QStringLiteral("3")},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(exportReport(c.file, output, c.type)) << c.what;
        EXPECT_TRUE(filesIn(output).isEmpty()) << c.what;
    }
}

TEST(BatchExportTest, TemplateGoesOutWithFakeDataUnderAUniqueName)
{
    QTemporaryDir folder;
    const QString output = folder.filePath(QStringLiteral("deep/out"));
    const QString source = folder.filePath(QStringLiteral("LIST.FR3"));
    ASSERT_TRUE(QFile::copy(kExamples + QStringLiteral("grouped-list.fr3"), source));

    TFRDataModule session(true);
    // Index 3 is PDF. The upper-case .FR3 extension is accepted, and the output keeps the base
    // name LIST with a lower-case .pdf.
    ASSERT_TRUE(session.ExportReport(source, output, QStringLiteral("3")));
    EXPECT_EQ(filesIn(output), QStringList{QStringLiteral("LIST.pdf")});
    EXPECT_TRUE(preparedTexts(session.report().PreviewPages()).join(QLatin1Char('\n'))
                    .contains(QStringLiteral("00000000000000000000")));
    EXPECT_TRUE(session.exportFilters()[3]->FileName.isEmpty());

    const QByteArray first = [&] {
        QFile file(QDir(output).filePath(QStringLiteral("LIST.pdf")));
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    // A second export into the same folder writes LIST(1).pdf and leaves the first file byte for
    // byte as it was.
    ASSERT_TRUE(exportReport(source, output, QStringLiteral("3")));
    EXPECT_EQ(filesIn(output), (QStringList{QStringLiteral("LIST(1).pdf"), QStringLiteral("LIST.pdf")}));
    QFile kept(QDir(output).filePath(QStringLiteral("LIST.pdf")));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), first);
}

TEST(BatchExportTest, PreparedReportToImagesAndAFolderBesideTheProgram)
{
    QTemporaryDir folder;
    // Index 9 writes hello.bmp, and index 11 below writes hello.tif.
    ASSERT_TRUE(exportReport(kExamples + QStringLiteral("hello.fp3"), folder.path(), QStringLiteral("9")));
    EXPECT_EQ(filesIn(folder.path()), QStringList{QStringLiteral("hello.bmp")});

    // A folder named without a path lies beside the program.
    const QString name = QStringLiteral("batch-export-%1").arg(QCoreApplication::applicationPid());
    // The program's folder comes from GetModuleFileNameStr with an empty name. The process id in
    // the folder name keeps concurrent runs apart, and the folder is removed afterwards.
    const QString besideProgram = QFileInfo(GetModuleFileNameStr(QString())).absolutePath() + QLatin1Char('/') + name;
    ASSERT_TRUE(exportReport(kExamples + QStringLiteral("hello.fp3"), name, QStringLiteral("11")));
    EXPECT_EQ(filesIn(besideProgram), QStringList{QStringLiteral("hello.tif")});
    QDir(besideProgram).removeRecursively();
}

TEST(BatchExportTest, FakeDataSetsAnswerTwentyZerosInEveryRecord)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("goods.fr3"));
    writeGoodsTemplate(path);

    // The module can load the fake data sets even without export filters. The one data set named
    // by the band is both registered and enabled, as the same object.
    TFRDataModule session(false);
    ASSERT_TRUE(session.LoadFakeDS(path));
    TfrxReport& report = session.report();
    ASSERT_EQ(report.EnabledDataSets.Count(), 1);
    ASSERT_EQ(report.DataSets.Count(), 1);
    EXPECT_EQ(report.DataSets.Items(0)->DataSet(), report.EnabledDataSets.Items(0)->DataSet());

    // Preparing over the fake data is expected to give ten records, each printing twenty zeros in
    // the memo, so the count is 10.
    ASSERT_TRUE(PrepareReport(report, report.PreviewPages()));
    const QStringList texts = preparedTexts(report.PreviewPages());
    EXPECT_EQ(texts.count(QStringLiteral("00000000000000000000")), 10) << texts.join(QLatin1Char('|')).toStdString();

    EXPECT_FALSE(session.LoadFakeDS(folder.filePath(QStringLiteral("missing.fr3"))));
}

TEST(BatchExportTest, TheInvoiceGoesOutInEveryDocumentAndTextFormat)
{
    QTemporaryDir folder;
    const struct {
        const char* type;
        const char* file;
        const char* start; // what the file begins with
    } cases[] = {
        {"2", "invoice.rtf", "{\\rtf1"}, {"5", "invoice.odt", "PK"}, {"6", "invoice.html", "<!DOCTYPE html>"},
        {"13", "invoice.txt", " "}, {"14", "invoice.prn", "\x1B@"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(exportReport(kExamples + QStringLiteral("invoice.fr3"), folder.path(), QLatin1String(c.type))) << c.type;
        QFile file(folder.filePath(QLatin1String(c.file)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.file;
        EXPECT_TRUE(file.readAll().startsWith(c.start)) << c.file;
    }
}

// A windowless run keeps pages in the file cache whatever the template says
// (a report of any length then takes the memory of a few pages), in this
// machine's temporary folder, and the pages read back whole from there.
TEST(BatchExportTest, TemplatePagesWaitInTheFileCache)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("pages.fr3"));
    // The template asks for no file cache, no memory limit and a fixed Windows temp folder, and
    // starts a new page per record. The loaded report must overrule the first and third: it uses
    // the file cache in QDir::tempPath with a trailing slash. It must still give ten pages for the
    // ten records.
    writeGoodsTemplate(path,
        R"( EngineOptions.UseFileCache="False" EngineOptions.MaxMemSize="0" EngineOptions.TempDir="C:\Temp\")",
        R"( StartNewPage="True")");

    TFRDataModule session(false);
    ASSERT_TRUE(session.LoadPreparedPages(path)) << session.FailureReason().toStdString();
    TfrxReport& report = session.report();
    EXPECT_TRUE(report.EngineOptions.UseFileCache);
    EXPECT_EQ(report.EngineOptions.TempDir, QDir::tempPath() + QLatin1Char('/'));
    ASSERT_EQ(report.PreviewPages().Count(), 10);
    const QStringList texts = preparedTexts(report.PreviewPages());
    EXPECT_EQ(texts.count(QStringLiteral("00000000000000000000")), 10) << texts.join(QLatin1Char('|')).toStdString();

    const QString output = folder.filePath(QStringLiteral("out"));
    TFRDataModule exporting(true);
    ASSERT_TRUE(exporting.ExportReport(path, output, QStringLiteral("3")));
    // WrittenFiles lists the one PDF path, made from the output folder and the template's base
    // name.
    EXPECT_EQ(exporting.WrittenFiles(), QStringList{output + QStringLiteral("/pages.pdf")});
}
