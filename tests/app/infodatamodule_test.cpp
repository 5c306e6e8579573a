/*
 * Exercises TInfoDataModule, which owns a built-in report template and one data set whose values
 * describe a program file. A test creates the module, points it at a file with setProgramFile,
 * then calls InfoDataFirst, after which the fields fFileVersion, fFileDescription and fFileDate
 * hold that file's facts. InfoDataGetValue and the prepared report read those facts back, so
 * values are compared only after InfoDataFirst has run for the chosen file. Preparing goes through
 * PrepareReport into RecordingPreviewPages, which keeps each page's objects and a count of
 * pictures for inspection.
 */
#include "app/infodatamodule.h"
#include "reportfile/dataset.h"
#include "reportfile/memoview.h"
#include "reportfile/report.h"
#include "reportfile/views.h"
#include "reportpack/engine/recordingpreviewpages.h"
#include "reportpack/engine/reportengine.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

namespace {

// The built program itself is the described file, so its version is expected to equal
// LARKSPUR_VERSION.
const QString kProgram = QStringLiteral(LARKSPUR_BINARY_DIR "/larkspur");

} // namespace

TEST(InfoDataModuleTest, BuiltInTemplateLoadsWithItsTextsLogosAndDataSet)
{
    TInfoDataModule module;
    TfrxReport& report = module.Report();
    // All load errors are joined into the failure message, so one run shows every message.
    EXPECT_TRUE(report.Errors().isEmpty()) << report.Errors().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(report.IniFile, QStringLiteral("\\Software\\Larkspur"));
    EXPECT_TRUE(report.OldStyleProgress);
    // ASSERT stops the test before Items(0) is used when the count is not exactly one.
    ASSERT_EQ(report.DataSets.Count(), 1);
    // The entry must point at the module's own data object, the one whose values the report
    // prints.
    EXPECT_EQ(report.DataSets.Items(0)->DataSet(), &module.Data());

    QStringList texts;
    int logos = 0;
    // Memos contribute their lines joined with CRLF, so a multi-line memo compares as one text.
    for (TfrxComponent* object : report.AllReportObjects()) {
        if (auto* memo = dynamic_cast<TfrxCustomMemoView*>(object))
            texts << memo->Memo.Lines().join(QStringLiteral("\r\n"));
        if (auto* picture = dynamic_cast<TfrxPictureView*>(object)) {
            EXPECT_TRUE(picture->Center);
            EXPECT_FALSE(picture->Stretched);
            // Each logo's stored image must begin with the PNG signature.
            EXPECT_TRUE(picture->Picture.Image().startsWith("\x89PNG"));
            ++logos;
        }
    }
    EXPECT_EQ(logos, 2);
    // The fixed captions and the three bracketed InfoData fields must each be the whole text of
    // some memo.
    for (const char* fixed : {"Назначение:", "Варианты запуска:", "Режимы использования:", "Информация о версии:",
             "[InfoData.\"FileVersion\"]", "[InfoData.\"FileDate\"]", "[InfoData.\"FrVersion\"]"}) {
        EXPECT_TRUE(texts.contains(QString::fromUtf8(fixed))) << fixed;
    }
    // The bullet line is only part of a longer memo, so it is searched in the joined texts instead
    // of matched exactly.
    EXPECT_TRUE(texts.join(QLatin1Char('\n')).contains(QStringLiteral("•   Через командную строку.")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Сайт:\r\nE-mail поддержки:\r\nВерсия FastReport VCL:")));
}

TEST(InfoDataModuleTest, ValuesAnswerByNameIgnoringCase)
{
    TInfoDataModule module;
    module.setProgramFile(kProgram);
    // setProgramFile must come first so that InfoDataFirst describes kProgram.
    module.InfoDataFirst();
    // Names differ in case to show the lookup ignores it; FileSize is not among the known names
    // and, like the empty name, answers the text Error.
    const struct {
        const char* name;
        QString expected;
    } cases[] = {
        {"FileName", kProgram},
        {"fileversion", QStringLiteral(LARKSPUR_VERSION)},
        {"FRVERSION", QStringLiteral("4.15.10")},
        {"FileDescription", module.fFileDescription},
        {"FileDate", module.fFileDate},
        {"FileSize", QStringLiteral("Error")},
        {"", QStringLiteral("Error")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(module.InfoDataGetValue(QString::fromUtf8(c.name)).toString(), c.expected) << c.name;
    // Guards the FileDescription case: with an empty description it would pass without proving
    // anything.
    EXPECT_FALSE(module.fFileDescription.isEmpty());
    // The version always reads as the pack's own, whatever the field holds.
    module.fFrVersion = QStringLiteral("1.0");
    EXPECT_EQ(module.InfoDataGetValue(QStringLiteral("FrVersion")).toString(), QStringLiteral("4.15.10"));
}

TEST(InfoDataModuleTest, FileWithoutVersionResourceStillGivesItsDate)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("plain.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a program");
    file.flush();
    // A fixed modification time makes the expected date text exact.
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2019, 4, 3), QTime(14, 5, 9)), QFileDevice::FileModificationTime));
    file.close();

    TInfoDataModule module;
    module.setProgramFile(path);
    module.InfoDataFirst();
    // A plain text file has no version resource, so version and description stay empty strings.
    EXPECT_EQ(module.fFileVersion, QString());
    EXPECT_EQ(module.fFileDescription, QString());
    // Day.month.year hours:minutes:seconds: 3 April 2019 at 14:05:09 reads 03.04.2019 14:05:09.
    EXPECT_EQ(module.fFileDate, QStringLiteral("03.04.2019 14:05:09"));
}

TEST(InfoDataModuleTest, PreparesIntoOnePageWithTheFileFacts)
{
    TInfoDataModule module;
    module.setProgramFile(kProgram);
    RecordingPreviewPages pages;
    ASSERT_TRUE(PrepareReport(module.Report(), pages));
    EXPECT_TRUE(module.Report().Errors().isEmpty()) << module.Report().Errors().join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(pages.Count(), 1);
    const RecordedPage& page = pages.pages[0];
    // The master band appears exactly once on the single page.
    EXPECT_EQ(page.countOf(QStringLiteral("MasterData1")), 1);
    EXPECT_EQ(page.texts(QStringLiteral("PackVersion")), QStringList(QStringLiteral("4.15.10")));
    EXPECT_EQ(page.texts(QStringLiteral("FileDate")), QStringList(module.fFileDate));
    // Both logos reach the output as pictures.
    EXPECT_EQ(pages.pictures, 2);
}
