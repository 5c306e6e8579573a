/*
 * Tests runCommandLine through a session factory that records calls instead of opening reports.
 * run captures what the factory was asked for and the last call the session received, plus all
 * text written to the out and err streams, and returns these with the exit code. CommandLineTest
 * first creates a temporary folder of sample names. The dispatch table can then tell real
 * templates and prepared reports from a text file, a directory named like a template, a file
 * without extension and a missing file. The last tests cover the helpers that upper-case an
 * argument and take a file name's extension.
 */
#include "app/commandline.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <stdexcept>

namespace {

// Records what the command line asked of the session.
struct SessionRecord {
    bool created = false;
    bool needCreateExports = false;
    QString call; // "design:NAME", "preview:NAME", "export:A|B|C", "update:A|B"
};

class RecordingSession : public ReportSession
{
public:
    // batchResult is the value every preview, export and update call returns. throwInMode makes
    // each mode call throw after recording, to check how runCommandLine reports an exception.
    RecordingSession(SessionRecord& record, bool batchResult, bool throwInMode)
        : m_record(record), m_batchResult(batchResult), m_throw(throwInMode) {}

    void StartDesign(const QString& fileName) override { record(QStringLiteral("design:") + fileName); }
    bool StartPreview(const QString& fileName) override
    {
        record(QStringLiteral("preview:") + fileName);
        return m_batchResult;
    }
    bool ExportReport(const QString& fileName, const QString& folder, const QString& exportType) override
    {
        record(QStringLiteral("export:%1|%2|%3").arg(fileName, folder, exportType));
        return m_batchResult;
    }
    bool UpdateOldReport(const QString& fileName, const QString& folder) override
    {
        record(QStringLiteral("update:%1|%2").arg(fileName, folder));
        return m_batchResult;
    }

private:
    void record(const QString& call)
    {
        // The call is stored before the throw, so a test still sees which mode was entered.
        m_record.call = call;
        if (m_throw)
            throw std::runtime_error("Файл повреждён");
    }
    // Refers into the caller's SessionRecord, which must outlive the session. In run, that record
    // sits inside the RunResult being filled.
    SessionRecord& m_record;
    bool m_batchResult;
    bool m_throw;
};

struct RunResult {
    int exitCode;
    SessionRecord record;
    QString out;
    QString err;
};

RunResult run(const QStringList& arguments, bool batchResult = true, bool throwInMode = false)
{
    // created starts false, so a run that never calls the factory, such as --help, shows it.
    RunResult result{};
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    // The factory records needCreateExports before it builds the session, so that flag is visible
    // even when no mode call follows.
    result.exitCode = runCommandLine(arguments, [&](bool needCreateExports) {
        result.record.created = true;
        result.record.needCreateExports = needCreateExports;
        return std::make_unique<RecordingSession>(result.record, batchResult, throwInMode);
    }, outStream, errStream);
    // Flushing before copying moves any text still buffered in the streams into out and err.
    outStream.flush();
    errStream.flush();
    result.out = out;
    result.err = err;
    return result;
}

class CommandLineTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // A directory named folder.fr3 checks that a template extension alone does not make a path
        // a template.
        ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("folder.fr3")));
        // The files are created empty because only names and extensions matter here. x.FP3, x.fp3
        // and x.Fp3 show that the prepared report extension matches without regard to case.
        for (const char* name : {"x.fr3", "x.FP3", "x.fp3", "x.Fp3", "x.txt", "отчёт.fr3", "noextension"}) {
            QFile file(folder.filePath(QString::fromUtf8(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }
    QString path(const char* name) const { return folder.filePath(QString::fromUtf8(name)); }
    QTemporaryDir folder;
};

} // namespace

TEST_F(CommandLineTest, DispatchesEachRowOfTheTable)
{
    struct Case {
        QStringList arguments;
        QString expectedCall;
        int exitCode;
        bool batchResult;
    };
    const QString fr3 = path("x.fr3");
    const QString cyrillic = path("отчёт.fr3");
    // Each row holds the arguments, the one expected session call, the exit code and what the mode
    // call returns. An empty expected call means no mode call was made. With exit code 0, that
    // means the arguments name no report and nothing runs.
    const Case cases[] = {
        {{}, QStringLiteral("preview:"), 0, true},
        {{fr3}, QStringLiteral("design:") + fr3, 0, true},
        {{cyrillic}, QStringLiteral("design:") + cyrillic, 0, true},
        {{path("x.FP3")}, QStringLiteral("preview:") + path("x.FP3"), 0, true},
        {{path("x.fp3")}, QStringLiteral("preview:") + path("x.fp3"), 0, true},
        {{path("x.Fp3")}, QStringLiteral("preview:") + path("x.Fp3"), 0, true},
        // A prepared report that does not load ends the run with a reason.
        {{path("x.fp3")}, QStringLiteral("preview:") + path("x.fp3"), 1, false},
        {{}, QStringLiteral("preview:"), 1, false},
        {{path("x.txt")}, QString(), 0, true},
        {{path("folder.fr3")}, QString(), 0, true},
        {{path("noextension")}, QString(), 0, true},
        {{path("missing.fr3")}, QString(), 0, true},
        {{QStringLiteral("FREXPORTREPORT"), fr3, QStringLiteral("out"), QStringLiteral("3")},
         QStringLiteral("export:%1|out|3").arg(fr3), 0, true},
        {{QStringLiteral("frexportreport"), fr3, QStringLiteral("Out"), QStringLiteral("3")},
         QStringLiteral("export:%1|Out|3").arg(fr3), 0, true},
        {{QStringLiteral("FREXPORTREPORT"), fr3, QStringLiteral("out"), QStringLiteral("3")},
         QStringLiteral("export:%1|out|3").arg(fr3), 1, false},
        // Missing arguments read as empty text.
        {{QStringLiteral("FrExportReport"), fr3}, QStringLiteral("export:%1||").arg(fr3), 1, false},
        {{QStringLiteral("FRUPDATEOLDREPORT"), fr3}, QStringLiteral("update:%1|").arg(fr3), 0, true},
        {{QStringLiteral("frupdateoldreport"), QStringLiteral("nothere.fr3"), QStringLiteral("dir")},
         QStringLiteral("update:nothere.fr3|dir"), 1, false},
        {{QStringLiteral("FRSOMETHING"), fr3}, QString(), 1, true},
        {{QStringLiteral("FRRESAVEREPORT"), fr3}, QString(), 1, true},
        // Alone, the resave word is only a file name that does not exist.
        {{QStringLiteral("FRRESAVEREPORT")}, QString(), 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const RunResult result = run(c.arguments, c.batchResult);
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_EQ(result.record.call, c.expectedCall);
        // The session is created on every row, including rows that make no call.
        EXPECT_TRUE(result.record.created);
        // A run that fails says why; one that succeeds says nothing.
        EXPECT_EQ(result.err.isEmpty(), c.exitCode == 0) << result.err.toStdString();
    }
    // An unknown option is refused with its name quoted and a pointer to the help command.
    EXPECT_EQ(run({QStringLiteral("--unknown"), fr3}).err,
              QStringLiteral("Неизвестная команда «--unknown»; список команд: larkspur --help\n"));
}

TEST_F(CommandLineTest, ResaveWordSwitchesOffExportFilters)
{
    // Only the resave word, with or without a file, asks for a session without export filters.
    // Export and an empty command line ask for them.
    EXPECT_FALSE(run({QStringLiteral("frresavereport"), path("x.fr3")}).record.needCreateExports);
    EXPECT_FALSE(run({QStringLiteral("FRRESAVEREPORT")}).record.needCreateExports);
    EXPECT_TRUE(run({QStringLiteral("FREXPORTREPORT"), path("x.fr3")}).record.needCreateExports);
    EXPECT_TRUE(run({}).record.needCreateExports);
}

TEST_F(CommandLineTest, EscapingErrorIsReportedAsApplicationError)
{
    // The final true makes the session throw inside ExportReport. The expected text carries the
    // exception's type and its what() message.
    const RunResult result = run({QStringLiteral("FREXPORTREPORT"), path("x.fr3"), QStringLiteral("o"),
                                  QStringLiteral("3")}, true, true);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, QStringLiteral("Application Error\nstd::runtime_error: Файл повреждён\n"));
}

TEST_F(CommandLineTest, HelpAndVersionAreOurOwnWords)
{
    const RunResult help = run({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains(QStringLiteral("FREXPORTREPORT")));
    // --help is answered before any session is created.
    EXPECT_FALSE(help.record.created);

    const RunResult version = run({QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.out.startsWith(QStringLiteral("Larkspur ")));
}

TEST(CommandLineWordsTest, UpperCasesLatinAndCyrillicKeepingLength)
{
    // Cyrillic ё is upper-cased like the Latin letters. straße must stay six characters, because
    // turning ß into SS would make seven.
    EXPECT_EQ(upperCaseArgument(QStringLiteral("c:\\отчёты\\Счёт.fr3")), QStringLiteral("C:\\ОТЧЁТЫ\\СЧЁТ.FR3"));
    EXPECT_EQ(upperCaseArgument(QStringLiteral("straße")).size(), 6);
}

TEST(CommandLineWordsTest, ExtensionIsTakenAfterTheLastDelimiter)
{
    struct Case {
        const char* name;
        const char* extension;
    };
    // The extension starts at the last dot only when no path delimiter or drive colon follows it.
    // So /A.B/C, C:\A.B\C and C:X give none, ARCHIVE.TAR.FP3 gives .FP3, and a trailing dot counts
    // as the extension.
    const Case cases[] = {
        {"X.FR3", ".FR3"},
        {"/A.B/C", ""},
        {"C:\\A.B\\C", ""},
        {"C:X", ""},
        {"ARCHIVE.TAR.FP3", ".FP3"},
        {"NAME.", "."},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fileNameExtension(QString::fromUtf8(c.name)), QString::fromUtf8(c.extension)) << c.name;
}
