#include "platform/atomicfile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

struct ProcessRun {
    int exitCode = -1;
    QString output;
};

ProcessRun run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    ProcessRun result;
    if (process.waitForFinished(120000)) {
        result.exitCode = process.exitCode();
        result.output = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    }
    return result;
}

} // namespace

// The program as a user runs it: a template to PDF, read back with poppler.
TEST(BatchExportCommandTest, TemplateToPdfFromTheCommandLine)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed (Debian package poppler-utils)";
    QTemporaryDir folder;
    const ProcessRun exported = run(QStringLiteral(LARKSPUR_BINARY_DIR "/larkspur"),
        {QStringLiteral("FREXPORTREPORT"), QStringLiteral(LARKSPUR_SOURCE_DIR "/examples/invoice.fr3"),
            folder.filePath(QStringLiteral("pdf")), QStringLiteral("3")});
    ASSERT_EQ(exported.exitCode, 0) << exported.output.toStdString();
    const QString pdf = folder.filePath(QStringLiteral("pdf/invoice.pdf"));
    ASSERT_TRUE(QFile::exists(pdf));

    const ProcessRun text = run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_EQ(text.exitCode, 0);
    EXPECT_TRUE(text.output.contains(QStringLiteral("Счёт"))) << text.output.toStdString();
    EXPECT_TRUE(text.output.contains(QStringLiteral("00000000000000000000")));

    const ProcessRun refused = run(QStringLiteral(LARKSPUR_BINARY_DIR "/larkspur"),
        {QStringLiteral("frexportreport"), QStringLiteral(LARKSPUR_SOURCE_DIR "/examples/invoice.fr3"),
            folder.filePath(QStringLiteral("pdf")), QStringLiteral("17")});
    EXPECT_EQ(refused.exitCode, 1);
}

// A prepared report that does not load opens no window: the run says why
// and ends with exit code 1 (on a screen a message box says it, too).
TEST(PreviewCommandTest, DamagedPreparedReportEndsTheRunWithItsReason)
{
    QTemporaryDir folder;
    const QString damaged = folder.filePath(QStringLiteral("damaged.fp3"));
    writeFileAtomically(damaged, [](QIODevice* device) { device->write("<preparedreport><previewpages"); });
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const ProcessRun opened = run(QStringLiteral(LARKSPUR_BINARY_DIR "/larkspur"), {damaged});
    EXPECT_EQ(opened.exitCode, 1);
    EXPECT_TRUE(opened.output.contains(damaged)) << opened.output.toStdString();
}

// Arguments that name no template or prepared report run nothing: exit code
// 0 and not a word, not even Qt's notes about the machine (no
// XDG_RUNTIME_DIR on a server).
TEST(CommandLineTest, ArgumentsThatNameNoReportRunNothingAndSayNothing)
{
    QTemporaryDir folder;
    QDir(folder.path()).mkdir(QStringLiteral("folder.fr3"));
    const QString text = folder.filePath(QStringLiteral("notes.txt"));
    writeFileAtomically(text, [](QIODevice* device) { device->write("notes"); });
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    qunsetenv("XDG_RUNTIME_DIR");
    for (const QString& argument : {folder.filePath(QStringLiteral("folder.fr3")), text,
             folder.filePath(QStringLiteral("missing.fp3"))}) {
        SCOPED_TRACE(argument.toStdString());
        const ProcessRun ran = run(QStringLiteral(LARKSPUR_BINARY_DIR "/larkspur"), {argument});
        EXPECT_EQ(ran.exitCode, 0);
        EXPECT_TRUE(ran.output.isEmpty()) << ran.output.toStdString();
    }
    if (!runtime.isNull())
        qputenv("XDG_RUNTIME_DIR", runtime);
}
