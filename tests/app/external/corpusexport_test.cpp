#include "app/frdatamodule.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

// Templates of other programs, exported as a batch run would: over fake data,
// to PDF. None may throw or crash; nearly all must come out as a file (a few
// are of newer versions, or print nothing without real data).
TEST(CorpusExportTest, RealTemplatesExportOverFakeData)
{
    const QDir corpus(QStringLiteral(LARKSPUR_CORPUS_DIR));
    const QFileInfoList files = corpus.entryInfoList({QStringLiteral("*.fr3"), QStringLiteral("*.FR3")}, QDir::Files);
    if (files.isEmpty())
        GTEST_SKIP() << "no corpus at " LARKSPUR_CORPUS_DIR;

    QTemporaryDir output;
    int exported = 0;
    QStringList refused;
    for (const QFileInfo& file : files) {
        SCOPED_TRACE(file.fileName().toStdString());
        TFRDataModule session(true);
        bool result = false;
        EXPECT_NO_THROW(result = session.ExportReport(file.absoluteFilePath(), output.path(), QStringLiteral("3")));
        if (result)
            ++exported;
        else
            refused << file.fileName();
    }
    EXPECT_GE(exported * 10, int(files.size()) * 9) << "refused: " << refused.join(QLatin1String(", ")).toStdString();
    EXPECT_EQ(QDir(output.path()).entryList(QDir::Files).size(), exported);
}
