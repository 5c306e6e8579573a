/*
 * Drives the frupdateoldreport, --check and --resave commands through runCommandLine with output
 * captured in strings, and calls TFRDataModule::UpdateOldReport directly. The run helper gives
 * runCommandLine a factory that builds a TFRDataModule from a flag about exports, and returns the
 * exit code together with both streams. Update cases are parameterised by file content: the
 * example saved with Version 4.13.1 is rewritten in place to 4.15.10, while the other cases end
 * with exit code 1 and leave an existing file byte for byte as it was. Reports come from the
 * examples folder under LARKSPUR_SOURCE_DIR.
 */
#include "app/commandline.h"
#include "app/frdatamodule.h"
#include "app/reportupdatehelpers.h"
#include "reportfile/bands.h"
#include "reportfile/dataset.h"
#include "reportfile/memoview.h"
#include "reportfile/report.h"
#include "reportfile/reportpage.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A missing or unreadable file reads as empty bytes, which callers then compare like any
    // content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // ASSERT inside a void helper returns only from the helper; the failure is recorded and the
    // calling test goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray oldReport()
{
    // withVersion relies on this file holding the exact text Version="4.13.1".
    return readFile(QStringLiteral(LARKSPUR_SOURCE_DIR "/examples/old-report.fr3"));
}

struct CommandRun
{
    int exitCode;
    QString out;
    QString err;
};

CommandRun run(const QStringList& arguments)
{
    QString out;
    QString err;
    // Streams write into the QStrings; they are flushed before returning so buffered text reaches
    // out and err.
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    // The factory builds a fresh TFRDataModule each time it is called, passing on the exports
    // flag.
    const int code = runCommandLine(
        arguments, [](bool exports) { return std::make_unique<TFRDataModule>(exports); }, outStream, errStream);
    outStream.flush();
    errStream.flush();
    return {code, out, err};
}

struct UpdateCase
{
    const char* name;
    QByteArray bytes; // empty: no file
    int exitCode;
    bool rewritten;
};

class UpdateOldReportTest : public ::testing::TestWithParam<UpdateCase>
{
};

TEST_P(UpdateOldReportTest, ExitCodeAndFileAsTheVersionSays)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.fr3"));
    // Empty bytes mean no file is written, which is how the Missing case gets a path that does not
    // exist.
    if (!GetParam().bytes.isEmpty())
        writeFile(path, GetParam().bytes);
    const CommandRun result = run({QStringLiteral("frupdateoldreport"), path});
    EXPECT_EQ(result.exitCode, GetParam().exitCode) << result.err.toStdString();
    // With no file there are no bytes to compare afterwards.
    if (GetParam().bytes.isEmpty())
        return;
    const QByteArray after = readFile(path);
    // The file must have changed exactly when the case expects a rewrite.
    EXPECT_EQ(after != GetParam().bytes, GetParam().rewritten);
    if (GetParam().rewritten) {
        // A rewritten file's root must carry the current version.
        EXPECT_TRUE(after.contains(R"(<TfrxReport Version="4.15.10")"));
    }
}

QByteArray withVersion(const char* version)
{
    // The cases then differ from Old only in the version text, e.g. withVersion("x") yields
    // Version="x".
    return oldReport().replace("Version=\"4.13.1\"", QByteArray("Version=\"") + version + '"');
}

// Only Old is upgraded: 4.15.4 and 4.15.10 both exit 1 untouched, as do an unreadable version, the
// Compressed bytes, a missing file and a truncated old report.
INSTANTIATE_TEST_SUITE_P(Versions, UpdateOldReportTest,
    ::testing::Values(UpdateCase{"Old", oldReport(), 0, true},
        UpdateCase{"V4_15_4", withVersion("4.15.4"), 1, false},
        UpdateCase{"V4_15_10", withVersion("4.15.10"), 1, false},
        UpdateCase{"Unreadable", withVersion("x"), 1, false},
        UpdateCase{"Compressed", QByteArray::fromHex("1f8b08000000000000034b4c4a0600c241243503000000"), 1, false},
        UpdateCase{"Missing", QByteArray(), 1, false},
        UpdateCase{"BrokenOld", oldReport().left(oldReport().indexOf("<TfrxMasterData") + 20), 1, false}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(UpdateOldReportTest, FolderReceivesTheUpgradedCopy)
{
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("in.fr3"));
    writeFile(input, oldReport());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("out")));
    // The upper-case command name shows commands match without regard to case; a third argument
    // sends the upgraded copy to that folder under the input's file name.
    const CommandRun result = run({QStringLiteral("FRUPDATEOLDREPORT"), input, dir.filePath(QStringLiteral("out"))});
    EXPECT_EQ(result.exitCode, 0);
    // The input itself stays byte for byte as it was.
    EXPECT_EQ(readFile(input), oldReport());
    EXPECT_TRUE(readFile(dir.filePath(QStringLiteral("out/in.fr3"))).contains("4.15.10"));
}

TEST(UpdateOldReportTest, ObjectsKeepTheirNamesAndEntriesGetPlaceholders)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.fr3"));
    writeFile(path, oldReport());
    TFRDataModule module(false);
    // With an empty second argument the report is updated in place, as the saved file checked
    // below shows.
    ASSERT_TRUE(module.UpdateOldReport(path, QString()));
    TfrxReport& report = module.report();
    ASSERT_EQ(report.DataSets.Count(), 2);
    TfrxDataSet* clients = report.DataSets.Items(0)->DataSet();
    ASSERT_NE(clients, nullptr);
    EXPECT_EQ(clients->UserName(), QStringLiteral("Clients"));
    TfrxDataSet* items = report.DataSets.Items(1)->DataSet();
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items->UserName(), QStringLiteral("Orders__s_Items"));
    // Name and UserName of the second data set hold the same corrected text.
    EXPECT_EQ(items->Name(), QStringLiteral("Orders__s_Items"));
    auto* band = dynamic_cast<TfrxDataBand*>(report.FindObject(QStringLiteral("MasterData1")));
    auto* memo = dynamic_cast<TfrxMemoView*>(report.FindObject(QStringLiteral("ClientName")));
    // Band and memo resolve to the very object of the report's first data set entry.
    EXPECT_EQ(band->DataSet(), clients);
    EXPECT_EQ(memo->DataSet(), clients);
    EXPECT_EQ(memo->DataLink()->StoredDataSetName(), QStringLiteral("Clients"));
    const QByteArray saved = readFile(path);
    // The saved file carries both the DataSet and the DataSetName attribute.
    EXPECT_TRUE(saved.contains(R"(DataSet="Clients" DataSetName="Clients")"));
}

TEST(CheckCommandTest, PrintsEveryLoadMessage)
{
    QTemporaryDir dir;
    const QString bad = dir.filePath(QStringLiteral("bad.fr3"));
    // Two unknown classes, TfrxB before TfrxA in the file.
    writeFile(bad, R"(<?xml version="1.0" encoding="utf-8"?><TfrxReport Version="4.15.10"><TfrxB Name="b"/><TfrxA Name="a"/></TfrxReport>)");
    const CommandRun result = run({QStringLiteral("--check"), bad});
    EXPECT_EQ(result.exitCode, 1);
    // Messages come out as TfrxA then TfrxB, not in file order.
    EXPECT_EQ(result.out, QStringLiteral("Не удалось найти класс TfrxA\nНе удалось найти класс TfrxB\n"));
    // Each message once: the silent check shows no error report besides.
    EXPECT_TRUE(result.err.isEmpty()) << result.err.toStdString();

    const CommandRun good = run({QStringLiteral("--check"), QStringLiteral(LARKSPUR_SOURCE_DIR "/examples/invoice.fr3")});
    EXPECT_EQ(good.exitCode, 0);
    EXPECT_TRUE(good.out.isEmpty());
    // A missing template and a missing prepared report both give exit code 1.
    EXPECT_EQ(run({QStringLiteral("--check"), dir.filePath(QStringLiteral("none.fr3"))}).exitCode, 1);
    EXPECT_EQ(run({QStringLiteral("--check"), dir.filePath(QStringLiteral("x.fp3"))}).exitCode, 1);
    // Prepared reports are checked too: each page is rebuilt.
    const CommandRun prepared = run({QStringLiteral("--check"), QStringLiteral(LARKSPUR_SOURCE_DIR "/examples/hello.fp3")});
    EXPECT_EQ(prepared.exitCode, 0) << prepared.out.toStdString() << prepared.err.toStdString();
    EXPECT_TRUE(prepared.out.isEmpty());
    const QString damaged = dir.filePath(QStringLiteral("damaged.fp3"));
    // A prepared report cut off inside its first page.
    writeFile(damaged, "<?xml version=\"1.0\"?><preparedreport><previewpages><page0><TfrxReportPage");
    const CommandRun broken = run({QStringLiteral("--check"), damaged});
    EXPECT_EQ(broken.exitCode, 1);
    EXPECT_FALSE((broken.out + broken.err).isEmpty());
    // Without a file argument the check fails.
    EXPECT_EQ(run({QStringLiteral("--check")}).exitCode, 1);
}

TEST(ResaveCommandTest, WritesTheCurrentFormOrNothing)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.fr3"));
    // Resaving a current example writes the same bytes it read.
    EXPECT_EQ(run({QStringLiteral("--resave"), QStringLiteral(LARKSPUR_SOURCE_DIR "/examples/invoice.fr3"), out}).exitCode, 0);
    EXPECT_EQ(readFile(out), readFile(QStringLiteral(LARKSPUR_SOURCE_DIR "/examples/invoice.fr3")));
    const QString broken = dir.filePath(QStringLiteral("broken.fr3"));
    // Three bytes that are no report.
    writeFile(broken, "\x1f\x8b\x08");
    const QString out2 = dir.filePath(QStringLiteral("out2.fr3"));
    const CommandRun result = run({QStringLiteral("--resave"), broken, out2});
    EXPECT_EQ(result.exitCode, 1);
    // The error text is exact, and no output file is created.
    EXPECT_EQ(result.err, QStringLiteral("Invalid file format\n"));
    EXPECT_FALSE(QFile::exists(out2));
}

} // namespace
