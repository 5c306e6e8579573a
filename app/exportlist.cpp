/*
 * Exports every file of a list by starting one child process of this program per file with the
 * item word, and reads each child's result. parseRequest and readList turn the arguments and the
 * list file into a request and a list of names. ListRun keeps up to jobs children running inside a
 * local event loop, and each child's end calls finish, which writes a line, releases the process
 * and starts the next. runExportItem is the child's side of this.
 */
#include "app/exportlist.h"

#include "app/reportsession.h"
#include "app/stopsignals.h"
#include "app/terminalprogress.h"

#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace {

const char kListUsage[] = "Использование: larkspur --export-list СПИСОК ПАПКА ТИП [--jobs N]\n";

// How long an export that was asked to stop may take before it is killed.
constexpr int kStopGraceMilliseconds = 5000;

struct ListRequest {
    QString listFileName;
    QString folder;
    QString exportType;
    int jobs = 1;
};

std::optional<ListRequest> parseRequest(const QStringList& arguments, QTextStream& err)
{
    ListRequest request;
    // The maximum keeps the default at one job or more, whatever count the call reports.
    request.jobs = std::max(QThread::idealThreadCount(), 1);
    QStringList positional;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // --jobs may stand anywhere and takes the next argument with it. As the last argument its
        // value is empty, fails to convert and is rejected, just as "0" and "x" are.
        if (argument == QLatin1String("--jobs")) {
            bool isNumber = false;
            request.jobs = arguments.value(i + 1).toInt(&isNumber);
            if (!isNumber || request.jobs < 1) {
                err << "Число заданий после --jobs должно быть целым больше нуля, а не «" << arguments.value(i + 1)
                    << "»\n";
                return std::nullopt;
            }
            ++i;
        } else {
            positional.append(argument);
        }
    }
    // Exactly the list, folder and type must remain once --jobs is taken out; one more or one
    // fewer prints the usage.
    if (positional.size() != 3) {
        err << QString::fromUtf8(kListUsage);
        return std::nullopt;
    }
    request.listFileName = positional.at(0);
    request.folder = positional.at(1);
    request.exportType = positional.at(2);
    return request;
}

// The file names of a list: one a line, UTF-8, blank lines left out and the
// ends of lines of any platform cut off. Empty with a reason when the list
// cannot be read.
std::optional<QStringList> readList(const QString& fileName, QString& reason)
{
    QFile list;
    const bool opened = fileName == QLatin1String("-") ? list.open(stdin, QIODevice::ReadOnly)
                                                       : (list.setFileName(fileName), list.open(QIODevice::ReadOnly));
    if (!opened) {
        reason = QStringLiteral("Не удалось открыть список «%1»: %2").arg(fileName, list.errorString());
        return std::nullopt;
    }
    QStringList names;
    // Splitting on LF and then removing CR treats LF and CRLF line ends alike. A name keeps its
    // own outer spaces, since only a trimmed copy decides whether the line is blank.
    for (const QByteArray& line : list.readAll().split('\n')) {
        const QString name = QString::fromUtf8(line).remove(QLatin1Char('\r'));
        if (!name.trimmed().isEmpty())
            names.append(name);
    }
    return names;
}

// The messages of a failed export on one line.
QString oneLine(const QByteArray& text)
{
    // For "a\n  b \n   \n" the result is "a; b": lines are trimmed and those left empty are
    // dropped.
    QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString& line : lines)
        line = line.trimmed();
    lines.removeAll(QString());
    return lines.join(QLatin1String("; "));
}

// The run over a list: starts the exports, at most jobs at a time, and
// writes each one's result line as it ends.
class ListRun
{
public:
    // Holds the request and the names by reference, so both must outlive the run, as the locals of
    // runExportList do.
    ListRun(const ListRequest& request, const QStringList& names, const QString& workerProgram, QTextStream& out)
        : m_request(request), m_names(names), m_workerProgram(workerProgram), m_out(out),
          m_progress(stderr, stdout)
    {
    }

    // Runs until every file has its result; false when any failed or the run
    // was stopped.
    bool run()
    {
        StopSignals stopSignals([this] { stop(); });
        m_progress.show(0, int(m_names.size()), 0);
        startExports();
        // An empty list starts nothing, so the loop is never entered.
        if (m_running > 0)
            m_loop.exec();
        // After a stop, names that were never started get error lines: with ten names and m_next
        // at 4, names 4 to 9 do.
        for (qsizetype i = m_next; i < m_names.size(); ++i)
            report(m_names.at(i), false, QStringLiteral("не экспортирован: прогон остановлен"));
        m_progress.finish();
        return m_failed == 0;
    }

private:
    void startExports()
    {
        // Fills free slots up to jobs. After a stop nothing new starts, and once nothing is
        // running the loop ends.
        while (!m_stopping && m_running < m_request.jobs && m_next < m_names.size())
            start(m_names.at(m_next++));
        if (m_running == 0)
            m_loop.quit();
    }

    void start(const QString& name)
    {
        // The shared pointer in the vector keeps the process alive; the handlers use the raw
        // pointer, which stays valid until finish lets the process go.
        auto process = std::make_shared<QProcess>();
        m_processes.push_back(process);
        ++m_running;
        QProcess* raw = process.get();
        // Only the ends of processes that started are reported by finished;
        // one that could not start ends here.
        QObject::connect(raw, &QProcess::errorOccurred, raw, [this, raw, name](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                finish(raw, name, false, QStringLiteral("программа экспорта не запустилась: ") + raw->errorString());
        });
        QObject::connect(raw, &QProcess::finished, raw, [this, raw, name](int exitCode, QProcess::ExitStatus status) {
            // A crash that follows a requested stop is reported as an interrupted export rather
            // than as a crash.
            if (status == QProcess::CrashExit) {
                finish(raw, name, false,
                    m_stopping ? QStringLiteral("экспорт прерван: прогон остановлен")
                               : QStringLiteral("программа экспорта аварийно завершилась"));
                return;
            }
            if (exitCode == 0) {
                // The child's lines, which name the files it wrote, are joined by spaces:
                // "a.pdf\nb.pdf\n" gives "a.pdf b.pdf".
                finish(raw, name, true, QString::fromUtf8(raw->readAllStandardOutput()).split(QLatin1Char('\n'),
                                            Qt::SkipEmptyParts).join(QLatin1Char(' ')));
                return;
            }
            const QString message = oneLine(raw->readAllStandardError());
            finish(raw, name, false, message.isEmpty() ? QStringLiteral("код завершения %1").arg(exitCode) : message);
        });
        // The child gets the item word, followed by the name, folder and type; runExportItem
        // requires exactly those three.
        process->start(m_workerProgram, {kExportItemWord, name, m_request.folder, m_request.exportType});
    }

    void finish(QProcess* process, const QString& name, bool exported, const QString& text)
    {
        report(name, exported, text);
        --m_running;
        // The process object may not go inside its own signal.
        for (auto it = m_processes.begin(); it != m_processes.end(); ++it) {
            if (it->get() == process) {
                // The zero-delay timer holds a copy of the shared pointer, so the process is
                // deleted only when control is back in the event loop, after its own signal has
                // returned.
                QTimer::singleShot(0, [kept = *it] {});
                m_processes.erase(it);
                break;
            }
        }
        startExports();
    }

    void report(const QString& name, bool exported, const QString& text)
    {
        ++m_done;
        if (!exported)
            ++m_failed;
        m_progress.clear();
        m_out << (exported ? "ok " : "error ") << name << ' ' << text << '\n';
        // Each line is out at once: a stopped or killed run keeps its results.
        m_out.flush();
        m_progress.show(m_done, int(m_names.size()), m_failed);
    }

    void stop()
    {
        if (m_stopping)
            return;
        m_stopping = true;
        for (const auto& process : m_processes) {
            process->terminate();
            // The timer is bound to the process and holds only a weak pointer, so a process that
            // ended and was released within the grace time is neither kept alive nor killed.
            QTimer::singleShot(kStopGraceMilliseconds, process.get(), [kept = std::weak_ptr<QProcess>(process)] {
                if (auto lingering = kept.lock())
                    lingering->kill();
            });
        }
        // With exports still running, the loop ends later, when the last one's finish finds
        // nothing more to start.
        if (m_running == 0)
            m_loop.quit();
    }

    const ListRequest& m_request;
    const QStringList& m_names;
    QString m_workerProgram;
    QTextStream& m_out;
    TerminalProgress m_progress;
    QEventLoop m_loop;
    std::vector<std::shared_ptr<QProcess>> m_processes;
    qsizetype m_next = 0;
    int m_running = 0;
    int m_done = 0;
    int m_failed = 0;
    bool m_stopping = false;
};

} // namespace

int runExportList(const QStringList& arguments, const QString& workerProgram, QTextStream& out, QTextStream& err)
{
    const std::optional<ListRequest> request = parseRequest(arguments, err);
    if (!request)
        return 1;
    QString reason;
    const std::optional<QStringList> names = readList(request->listFileName, reason);
    if (!names) {
        err << reason << '\n';
        return 1;
    }
    err.flush();
    ListRun run(*request, *names, workerProgram, out);
    return run.run() ? 0 : 1;
}

// Receives the arguments that follow the item word. The file names it writes to out are what the
// parent joins into its ok line.
int runExportItem(const QStringList& arguments, ReportSession& session, QTextStream& out, QTextStream& err)
{
    if (arguments.size() != 3) {
        err << QString::fromUtf8(kListUsage);
        return 1;
    }
    if (!session.ExportReport(arguments.at(0), arguments.at(1), arguments.at(2))) {
        const QString reason = session.FailureReason();
        err << (reason.isEmpty() ? QStringLiteral("Экспорт не выполнен") : reason) << '\n';
        return 1;
    }
    for (const QString& written : session.WrittenFiles())
        out << written << '\n';
    return 0;
}
