/*
 * Runs the built program's --export-list mode as a separate process and checks the result lines it
 * prints on standard output. exportList puts the mode word first, runs the program through
 * runProgram and splits its output into non-empty lines. Each line reads either "ok SOURCE TARGET"
 * or "error SOURCE REASON". writeList writes the list file through writeFileAtomically, and
 * isWholePdf tells a finished PDF from a partial one. The last test stops a running export with
 * SIGTERM to check that nothing half-written remains.
 */
#include "reportpack/exports/external/outsideprogram.h"
#include "platform/atomicfile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <csignal>

namespace {

const QString kProgram = QStringLiteral(LARKSPUR_BINARY_DIR "/larkspur");

QString example(const char* name)
{
    return QStringLiteral(LARKSPUR_SOURCE_DIR "/examples/") + QString::fromLatin1(name);
}

void writeList(const QString& fileName, const QStringList& lines)
{
    // Lines are joined with newlines and no trailing one, so the last entry has no terminator.
    writeFileAtomically(fileName, [&lines](QIODevice* device) { device->write(lines.join(QLatin1Char('\n')).toUtf8()); });
}

struct ListRun {
    int exitCode = -1;
    QStringList lines;
    QString errors;
};

ListRun exportList(const QStringList& arguments)
{
    const ProgramResult run = runProgram(kProgram, QStringList{QStringLiteral("--export-list")} + arguments);
    // SkipEmptyParts drops the empty piece after a final newline, so the count equals the number
    // of result lines.
    return {run.exitCode, run.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts), run.errors};
}

// A finished PDF: a failed or stopped export never leaves half of one.
bool isWholePdf(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    // A whole PDF starts with the %PDF- header and, once trailing whitespace is trimmed, ends with
    // the %%EOF marker. A file cut off before its end lacks the marker.
    return bytes.startsWith("%PDF-") && bytes.trimmed().endsWith("%%EOF");
}

} // namespace

// Templates and prepared reports of one list go out side by side; a file
// that fails has its own error line and costs the others nothing.
TEST(ExportListTest, EveryFileGetsOneResultLine)
{
    QTemporaryDir folder;
    const QString list = folder.filePath(QStringLiteral("list.txt"));
    const QString missing = folder.filePath(QStringLiteral("missing.fr3"));
    // Five list lines should give four results. The list holds two templates, a prepared report,
    // an empty line, a missing file and a trailing carriage return. The empty line yields nothing,
    // and the carriage return must not become part of the last name.
    writeList(list, {example("invoice.fr3"), QString(), example("hello.fp3"), missing, example("grouped-list.fr3") + "\r"});
    const QString output = folder.filePath(QStringLiteral("out"));

    const ListRun run = exportList({list, output, QStringLiteral("3"), QStringLiteral("--jobs"), QStringLiteral("2")});
    // One failing file makes the whole run exit 1 even though the other three succeed.
    EXPECT_EQ(run.exitCode, 1) << run.errors.toStdString();
    ASSERT_EQ(run.lines.size(), 4) << run.lines.join('\n').toStdString();
    struct Expected {
        QString name;
        QString line;
    };
    const Expected expected[] = {
        {example("invoice.fr3"), QStringLiteral("ok %1 %2").arg(example("invoice.fr3"), output + "/invoice.pdf")},
        {example("hello.fp3"), QStringLiteral("ok %1 %2").arg(example("hello.fp3"), output + "/hello.pdf")},
        {example("grouped-list.fr3"),
            QStringLiteral("ok %1 %2").arg(example("grouped-list.fr3"), output + "/grouped-list.pdf")},
    };
    // Lines are checked by content, not order, since two jobs may finish in either order.
    for (const Expected& entry : expected) {
        EXPECT_TRUE(run.lines.contains(entry.line)) << entry.line.toStdString();
        // section(' ', 2) takes everything from the third word on, which is the output path.
        EXPECT_TRUE(isWholePdf(entry.line.section(QLatin1Char(' '), 2))) << entry.line.toStdString();
    }
    // An error line starts with "error", the source path and a space, and the reason follows.
    const QStringList failed = run.lines.filter(QStringLiteral("error ") + missing + ' ');
    ASSERT_EQ(failed.size(), 1);
    EXPECT_TRUE(failed.first().contains(QStringLiteral("не удалось загрузить шаблон"), Qt::CaseInsensitive))
        << failed.first().toStdString();
}

// A second run over the same folder keeps the first run's files: the new
// ones get numbered names, as with FREXPORTREPORT.
TEST(ExportListTest, RunsOverTheSameFolderKeepEarlierFiles)
{
    QTemporaryDir folder;
    const QString list = folder.filePath(QStringLiteral("list.txt"));
    writeList(list, {example("hello.fp3")});
    const QString output = folder.filePath(QStringLiteral("out"));
    // The first run writes hello.pdf, so the second must write hello(1).pdf beside it.
    ASSERT_EQ(exportList({list, output, QStringLiteral("3")}).exitCode, 0);
    const ListRun second = exportList({list, output, QStringLiteral("3"), QStringLiteral("--jobs"), QStringLiteral("1")});
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_EQ(second.lines, QStringList{QStringLiteral("ok %1 %2/hello(1).pdf").arg(example("hello.fp3"), output)});
}

TEST(ExportListTest, RefusesWhatItCannotRun)
{
    QTemporaryDir folder;
    const QString list = folder.filePath(QStringLiteral("list.txt"));
    writeList(list, {example("hello.fp3")});
    // Each case is refused before any file runs, so no result lines appear and the exit code is 1.
    // The message names the problem: a missing list, too few arguments, a job count of zero, or
    // --jobs without its number.
    const struct {
        QStringList arguments;
        QString message;
    } cases[] = {
        {{folder.filePath(QStringLiteral("none.txt")), folder.path(), QStringLiteral("3")}, QStringLiteral("none.txt")},
        {{list, folder.path()}, QStringLiteral("--export-list СПИСОК ПАПКА ТИП")},
        {{list, folder.path(), QStringLiteral("3"), QStringLiteral("--jobs"), QStringLiteral("0")},
            QStringLiteral("--jobs")},
        {{list, folder.path(), QStringLiteral("3"), QStringLiteral("--jobs")}, QStringLiteral("--jobs")},
    };
    for (const auto& entry : cases) {
        const ListRun run = exportList(entry.arguments);
        EXPECT_EQ(run.exitCode, 1) << entry.arguments.join(' ').toStdString();
        EXPECT_TRUE(run.lines.isEmpty());
        EXPECT_TRUE(run.errors.contains(entry.message)) << run.errors.toStdString();
    }
    // A type no filter has fails each file with the batch export's reason.
    const ListRun wrongType = exportList({list, folder.path(), QStringLiteral("16")});
    EXPECT_EQ(wrongType.exitCode, 1);
    ASSERT_EQ(wrongType.lines.size(), 1);
    // The reason follows the source path on the same line.
    EXPECT_TRUE(wrongType.lines.first().startsWith(QStringLiteral("error ") + example("hello.fp3") + " Неверный тип"))
        << wrongType.lines.first().toStdString();
}

// Stopping a run mid-way: what was exported stays whole, each file of the
// list still has its line, and no half-written file is left.
TEST(ExportListTest, StoppedRunLosesNothing)
{
    QTemporaryDir folder;
    const QString list = folder.filePath(QStringLiteral("list.txt"));
    QStringList names;
    // Forty entries alternate between a prepared report and a template, so the run is still busy
    // when the first result arrives.
    for (int i = 0; i < 40; ++i)
        names.append(example(i % 2 ? "invoice.fr3" : "hello.fp3"));
    writeList(list, names);
    const QString output = folder.filePath(QStringLiteral("out"));

    QProcess process;
    process.start(kProgram, {QStringLiteral("--export-list"), list, output, QStringLiteral("3"), QStringLiteral("--jobs"),
                                QStringLiteral("2")});
    ASSERT_TRUE(process.waitForStarted());
    // Stopped once the first file is through.
    while (process.state() == QProcess::Running && !process.canReadLine())
        process.waitForReadyRead(100);
    ::kill(pid_t(process.processId()), SIGTERM);
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 1);
    const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // Each list file still gets a line after the stop. At least one must be ok but not all, and
    // the rest report the stopped run.
    ASSERT_EQ(lines.size(), names.size());
    const QStringList done = lines.filter(QRegularExpression(QStringLiteral("^ok ")));
    EXPECT_GE(done.size(), 1);
    EXPECT_LT(done.size(), names.size());
    EXPECT_TRUE(lines.filter(QStringLiteral("прогон остановлен")).size() >= 1);
    // Every file reported exported is there, and whatever is there is whole
    // (an export stopped in its last instant may have named its file).
    for (const QString& line : done)
        EXPECT_TRUE(QFile::exists(line.section(QLatin1Char(' '), 2))) << line.toStdString();
    const QStringList files = QDir(output).entryList(QDir::Files | QDir::Hidden);
    // The slack of two matches the two jobs. QDir::Hidden also counts any hidden file left in the
    // folder.
    EXPECT_LE(files.size(), done.size() + 2) << files.join(' ').toStdString();
    for (const QString& file : files)
        EXPECT_TRUE(isWholePdf(QDir(output).filePath(file))) << file.toStdString();
}
