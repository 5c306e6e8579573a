// The program as a careless or unlucky user runs it: failing disks, odd
// targets, parallel runs. Whatever happens, no file that was there is lost or
// damaged, nothing is left behind, and a run that fails says so.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kProgram = QStringLiteral(LARKSPUR_BINARY_DIR "/larkspur");
const QString kFaultLibrary = QStringLiteral(LARKSPUR_BINARY_DIR "/tests/liblarkspur_faultinjection.so");

QString example(const char* name)
{
    return QStringLiteral(LARKSPUR_SOURCE_DIR "/examples/") + QString::fromUtf8(name);
}

struct ProcessRun {
    int exitCode = -1;
    bool crashed = true;
    QString errors;
    QString output;
};

ProcessRun run(const QStringList& arguments, const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
               const QString& program = kProgram)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    ProcessRun result;
    if (process.waitForFinished(120000)) {
        result.exitCode = process.exitCode();
        result.crashed = process.exitStatus() != QProcess::NormalExit;
        result.errors = QString::fromUtf8(process.readAllStandardError());
        result.output = QString::fromUtf8(process.readAllStandardOutput());
    }
    return result;
}

QByteArray readFile(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Every file below folder, hidden ones too, with its bytes.
QMap<QString, QByteArray> snapshot(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(folder).relativeFilePath(path), readFile(path));
    }
    return files;
}

QStringList names(const QMap<QString, QByteArray>& files)
{
    return files.keys();
}

// Runs arguments with the step-th file operation below folder failing;
// returns the run and whether the step was reached.
std::pair<ProcessRun, bool> runWithFault(const QStringList& arguments, const QString& folder, int step)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString log = QDir::temp().filePath(QStringLiteral("larkspur-fault-%1.log").arg(getpid()));
    QFile::remove(log);
    environment.insert(QStringLiteral("LD_PRELOAD"), kFaultLibrary);
    environment.insert(QStringLiteral("LARKSPUR_FAULT_DIR"), folder);
    environment.insert(QStringLiteral("LARKSPUR_FAULT_STEP"), QString::number(step));
    environment.insert(QStringLiteral("LARKSPUR_FAULT_LOG"), log);
    const ProcessRun result = run(arguments, environment);
    const bool faulted = readFile(log).contains("fault ");
    QFile::remove(log);
    return {result, faulted};
}

class FileSafetyTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFile::exists(kProgram));
        ASSERT_TRUE(QFile::exists(kFaultLibrary));
        ASSERT_TRUE(folder.isValid());
    }
    QString path(const char* name) const { return folder.filePath(QString::fromUtf8(name)); }
    QTemporaryDir folder;
};

} // namespace

// Each write path fails at each of its steps in turn (creating, writing,
// syncing, closing, naming): the old files stay byte for byte, no stray file
// appears, and the run exits 1 with a reason. With no step failing, the run
// succeeds: so every step of the path was tried.
TEST_F(FileSafetyTest, EveryFailingStepOfEveryWritePathKeepsTheOldFiles)
{
    struct Case {
        const char* what;
        QStringList arguments;
    };
    writeFile(path("out.fr3"), readFile(example("letterhead.fr3")));
    writeFile(path("old.fr3"), readFile(example("old-report.fr3")));
    QDir(folder.path()).mkdir(QStringLiteral("export"));
    writeFile(path("export/invoice.pdf"), "an earlier export");
    writeFile(path("export/two-small-pages.tif"), "an earlier export");
    writeFile(path("export/two-small-pages_1.bmp"), "an earlier export");
    writeFile(path("export/two-small-pages_2.gif"), "an earlier export");
    const QString twoPages = QStringLiteral(LARKSPUR_TEST_DATA "/app/data/two-small-pages.fr3");
    const QString exportFolder = path("export");
    const Case cases[] = {
        {"resave over a file", {QStringLiteral("--resave"), example("invoice.fr3"), path("out.fr3")}},
        {"update in place", {QStringLiteral("FRUPDATEOLDREPORT"), path("old.fr3")}},
        {"PDF", {QStringLiteral("FREXPORTREPORT"), example("invoice.fr3"), exportFolder, QStringLiteral("3")}},
        {"TIFF", {QStringLiteral("FREXPORTREPORT"), twoPages, exportFolder, QStringLiteral("11")}},
        {"BMP pages", {QStringLiteral("FREXPORTREPORT"), twoPages, exportFolder, QStringLiteral("9")}},
        {"GIF pages", {QStringLiteral("FREXPORTREPORT"), twoPages, exportFolder, QStringLiteral("12")}},
        {"JPEG pages", {QStringLiteral("FREXPORTREPORT"), twoPages, exportFolder, QStringLiteral("10")}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        const QMap<QString, QByteArray> before = snapshot(folder.path());
        bool succeeded = false;
        for (int step = 1; step < 200 && !succeeded; ++step) {
            SCOPED_TRACE(step);
            const auto [result, faulted] = runWithFault(row.arguments, folder.path(), step);
            ASSERT_FALSE(result.crashed);
            if (!faulted) {
                EXPECT_EQ(result.exitCode, 0) << result.errors.toStdString();
                succeeded = true;
                break;
            }
            EXPECT_EQ(result.exitCode, 1);
            EXPECT_FALSE(result.errors.trimmed().isEmpty());
            const QMap<QString, QByteArray> after = snapshot(folder.path());
            ASSERT_EQ(names(after), names(before));
            for (auto it = before.cbegin(); it != before.cend(); ++it)
                ASSERT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();
        }
        EXPECT_TRUE(succeeded);
        // The success kept the earlier files and left no temporary one.
        const QMap<QString, QByteArray> after = snapshot(folder.path());
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            if (it.key() != QLatin1String("out.fr3") && it.key() != QLatin1String("old.fr3")) {
                EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();
            }
        }
        for (const QString& name : after.keys())
            EXPECT_FALSE(QFileInfo(name).fileName().startsWith(QLatin1Char('.'))) << name.toStdString();
    }
    // The image sets of the earlier run kept their names; the new ones moved.
    EXPECT_TRUE(QFile::exists(path("export/invoice(1).pdf")));
    EXPECT_TRUE(QFile::exists(path("export/two-small-pages(1).tif")));
    EXPECT_TRUE(QFile::exists(path("export/two-small-pages(1)_1.bmp")));
    EXPECT_TRUE(QFile::exists(path("export/two-small-pages(1)_2.bmp")));
    EXPECT_TRUE(QFile::exists(path("export/two-small-pages(1)_2.gif")));
    EXPECT_TRUE(QFile::exists(path("export/two-small-pages_1.jpg")));
}

// A disk that is really full: the update of a template in place and a resave
// over a file fail and leave both files as they were.
TEST_F(FileSafetyTest, FullDiskLeavesTheTemplateAsItWas)
{
    if (geteuid() != 0) {
        GTEST_SKIP() << "mounting a small file system for a full disk needs root";
    }
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    if (unshare.isEmpty()) {
        GTEST_SKIP() << "unshare (util-linux) is missing";
    }
    const QString disk = path("disk");
    ASSERT_TRUE(QDir().mkdir(disk));
    const QByteArray old = readFile(example("old-report.fr3"));
    // The mount lives in a namespace of its own, gone with the process.
    const QString script = QStringLiteral(
        "set -e; mount -t tmpfs -o size=64k tmpfs \"$1\"; cp \"$2\" \"$1/old.fr3\"; cp \"$2\" \"$1/out.fr3\";"
        "head -c 1000000 /dev/zero > \"$1/filler\" 2>/dev/null || true;"
        "set +e; \"$3\" FRUPDATEOLDREPORT \"$1/old.fr3\"; echo \"update $?\";"
        "\"$3\" --resave \"$4\" \"$1/out.fr3\"; echo \"resave $?\";"
        "cmp -s \"$2\" \"$1/old.fr3\" && echo 'old kept'; cmp -s \"$2\" \"$1/out.fr3\" && echo 'out kept';"
        "ls -a \"$1\" | tr '\\n' ' '; echo");
    QProcess process;
    process.start(unshare, {QStringLiteral("--mount"), QStringLiteral("sh"), QStringLiteral("-c"), script, QStringLiteral("sh"),
                            disk, example("old-report.fr3"), kProgram, example("invoice.fr3")});
    ASSERT_TRUE(process.waitForFinished(120000));
    const QString output = QString::fromUtf8(process.readAllStandardOutput());
    const QString errors = QString::fromUtf8(process.readAllStandardError());
    if (errors.contains(QLatin1String("mount:"))) {
        GTEST_SKIP() << "this machine does not allow mounting: " << errors.toStdString();
    }
    EXPECT_TRUE(output.contains(QLatin1String("update 1"))) << output.toStdString() << errors.toStdString();
    EXPECT_TRUE(output.contains(QLatin1String("resave 1"))) << output.toStdString();
    EXPECT_TRUE(output.contains(QLatin1String("old kept"))) << output.toStdString();
    EXPECT_TRUE(output.contains(QLatin1String("out kept"))) << output.toStdString();
    EXPECT_TRUE(output.contains(QLatin1String(". .. filler old.fr3 out.fr3 \n"))) << output.toStdString();
    EXPECT_TRUE(errors.contains(QLatin1String("No space left on device"))) << errors.toStdString();
    EXPECT_FALSE(old.isEmpty());
}

// A pipe or device at the output is written into, never replaced by a file;
// an update in place of something that is no regular file, and inputs that
// are no regular files, are refused at once instead of read without end.
TEST_F(FileSafetyTest, PipesAndDevicesAreNeverReplacedNorReadForever)
{
    const QString pipe = path("pipe.fr3");
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // A reader on the pipe takes what the resave writes.
    QProcess reader;
    reader.start(QStringLiteral("cat"), {pipe});
    ASSERT_TRUE(reader.waitForStarted());
    const ProcessRun resave = run({QStringLiteral("--resave"), example("invoice.fr3"), pipe});
    ASSERT_TRUE(reader.waitForFinished(60000));
    EXPECT_EQ(resave.exitCode, 0) << resave.errors.toStdString();
    EXPECT_EQ(reader.readAllStandardOutput(), readFile(example("invoice.fr3")));
    struct stat info;
    ASSERT_EQ(stat(QFile::encodeName(pipe).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));

    const ProcessRun toNull = run({QStringLiteral("--resave"), example("invoice.fr3"), QStringLiteral("/dev/null")});
    EXPECT_EQ(toNull.exitCode, 0) << toNull.errors.toStdString();
    ASSERT_EQ(stat("/dev/null", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));

    struct Refused {
        QStringList arguments;
    };
    writeFile(path("child.fr3"), R"(<?xml version="1.0" encoding="utf-8"?><TfrxReport Version="4.15.10" ParentReport="/dev/zero"/>)");
    const Refused refused[] = {
        {{QStringLiteral("FRUPDATEOLDREPORT"), pipe}},
        {{QStringLiteral("--check"), QStringLiteral("/dev/zero")}},
        {{QStringLiteral("--check"), pipe}},
        {{QStringLiteral("--resave"), QStringLiteral("/dev/zero"), path("zero.fr3")}},
        {{QStringLiteral("--check"), path("child.fr3")}},
        {{QStringLiteral("FREXPORTREPORT"), path("child.fr3"), path("out"), QStringLiteral("3")}},
    };
    for (const Refused& row : refused) {
        SCOPED_TRACE(row.arguments.join(QLatin1Char(' ')).toStdString());
        const ProcessRun result = run(row.arguments);
        EXPECT_FALSE(result.crashed);
        EXPECT_EQ(result.exitCode, 1);
        // --check lists load messages on standard output, the rest says why
        // on standard error.
        EXPECT_FALSE((result.errors + result.output).trimmed().isEmpty());
    }
    EXPECT_FALSE(QFile::exists(path("zero.fr3")));
    ASSERT_EQ(stat(QFile::encodeName(pipe).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

// Files that load as no template are never written: a prepared report named
// .fr3, XML of another root, an old prepared report whose text holds the
// version marker of a template.
TEST_F(FileSafetyTest, WhatIsNoTemplateIsNeverOverwritten)
{
    const QByteArray prepared = readFile(example("hello.fp3"));
    const QByteArray oldPrepared = "<?xml version=\"1.0\" encoding=\"utf-8\"?><preparedreport><TfrxReport Version=\"4.13.1\">"
                                   "<TfrxReportPage Name=\"Page1\"/></TfrxReport></preparedreport>";
    const QByteArray declarationOnly = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    writeFile(path("prepared.fr3"), prepared);
    writeFile(path("other.fr3"), "<?xml version=\"1.0\"?><settings a=\"1\"/>");
    writeFile(path("old.fp3"), oldPrepared);
    writeFile(path("declaration.fr3"), declarationOnly);
    struct Case {
        QStringList arguments;
        QString file;
        QByteArray bytes;
    };
    const Case cases[] = {
        {{QStringLiteral("--resave"), path("prepared.fr3"), path("prepared.fr3")}, path("prepared.fr3"), prepared},
        {{QStringLiteral("--resave"), path("other.fr3"), path("other.fr3")}, path("other.fr3"), "<?xml version=\"1.0\"?><settings a=\"1\"/>"},
        {{QStringLiteral("FRUPDATEOLDREPORT"), path("old.fp3")}, path("old.fp3"), oldPrepared},
        {{QStringLiteral("--check"), path("declaration.fr3")}, path("declaration.fr3"), declarationOnly},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.arguments.join(QLatin1Char(' ')).toStdString());
        const ProcessRun result = run(row.arguments);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_FALSE(result.errors.trimmed().isEmpty());
        EXPECT_EQ(readFile(row.file), row.bytes);
    }
    // A template that needs no update is left alone, and the run says so.
    writeFile(path("current.fr3"), readFile(example("invoice.fr3")));
    const ProcessRun current = run({QStringLiteral("FRUPDATEOLDREPORT"), path("current.fr3")});
    EXPECT_EQ(current.exitCode, 1);
    EXPECT_TRUE(current.errors.contains(QStringLiteral("не нуждается в обновлении"))) << current.errors.toStdString();
}

// Ten runs at once export templates of the same name into one folder: ten
// files, each a whole PDF, none overwritten.
TEST_F(FileSafetyTest, ParallelExportsOfOneNameGetTenFiles)
{
    std::vector<std::unique_ptr<QProcess>> runs;
    for (int i = 0; i < 10; ++i) {
        const QString source = path("in") + QString::number(i);
        ASSERT_TRUE(QDir().mkpath(source));
        ASSERT_TRUE(QFile::copy(example("invoice.fr3"), source + QStringLiteral("/invoice.fr3")));
        auto process = std::make_unique<QProcess>();
        process->start(kProgram, {QStringLiteral("FREXPORTREPORT"), source + QStringLiteral("/invoice.fr3"), path("out"),
                                  QStringLiteral("3")});
        runs.push_back(std::move(process));
    }
    for (const auto& process : runs) {
        ASSERT_TRUE(process->waitForFinished(120000));
        EXPECT_EQ(process->exitCode(), 0) << process->readAllStandardError().toStdString();
    }
    const QStringList files = QDir(path("out")).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(files.size(), 10) << files.join(QLatin1Char(' ')).toStdString();
    for (const QString& file : files)
        EXPECT_TRUE(readFile(QDir(path("out")).filePath(file)).trimmed().endsWith("%%EOF")) << file.toStdString();
}

// New files follow the umask; an update in place keeps the file's mode.
TEST_F(FileSafetyTest, PermissionsFollowTheUmaskAndTheReplacedFile)
{
    writeFile(path("old.fr3"), readFile(example("old-report.fr3")));
    ASSERT_EQ(chmod(QFile::encodeName(path("old.fr3")).constData(), 0440), 0);
    const QString script = QStringLiteral("umask 077; \"$1\" FREXPORTREPORT \"$2\" \"$3\" 3 && \"$1\" FRUPDATEOLDREPORT \"$4\"");
    QProcess process;
    process.start(QStringLiteral("sh"), {QStringLiteral("-c"), script, QStringLiteral("sh"), kProgram, example("invoice.fr3"),
                                         path("out"), path("old.fr3")});
    ASSERT_TRUE(process.waitForFinished(120000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    struct stat info;
    ASSERT_EQ(stat(QFile::encodeName(path("out/invoice.pdf")).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(stat(QFile::encodeName(path("old.fr3")).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0440u);
    EXPECT_NE(readFile(path("old.fr3")), readFile(example("old-report.fr3")));
}
