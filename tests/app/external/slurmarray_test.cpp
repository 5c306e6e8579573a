/*
 * Brings up a throwaway one-node Slurm cluster and runs the project's cluster submission script
 * against it. SingleNodeSlurm::start creates a munge key, starts munged and waits for its socket.
 * It then writes a slurm.conf with random ports and starts slurmctld and slurmd, polling sinfo
 * until the node is idle. The daemons live as QProcess children in m_daemons, and the destructor
 * stops them in reverse order. The test writes a list of seven example reports, runs submit.sh
 * with --wait in an environment whose SLURM_CONF points at this cluster, and then checks
 * results.txt, every PDF and one result file per task.
 */
#include "platform/atomicfile.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <memory>
#include <vector>

#include <unistd.h>

namespace {

void writeText(const QString& fileName, const QByteArray& text)
{
    // Passes writeFileAtomically a callback that writes the bytes into whatever device it is
    // handed.
    writeFileAtomically(fileName, [&text](QIODevice* device) { device->write(text); });
}

// munge, slurmctld and slurmd of a one-node cluster on this machine, all
// in a private folder with their own key, socket, ports and state; every
// daemon runs in the foreground as a child, so that the destructor stops it
// whatever the test did.
class SingleNodeSlurm
{
public:
    // Empty when the cluster is up, else why it is not.
    QString start()
    {
        // Each failing step returns its reason at once, while the daemons started so far stay in
        // m_daemons for the destructor to stop.
        if (!m_folder.isValid())
            return QStringLiteral("no temporary folder");
        const QString root = m_folder.path();
        for (const char* name : {"munge", "state", "spool", "log"})
            QDir(root).mkpath(QString::fromLatin1(name));
        QByteArray key(1024, Qt::Uninitialized);
        // 1024 bytes are filled as 1024 / 4 = 256 random 32-bit words from the system generator.
        QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(key.data()), key.size() / 4);
        const QString keyFile = path("munge/munge.key");
        writeText(keyFile, key);
        QFile::setPermissions(keyFile, QFile::ReadOwner);
        m_mungeSocket = path("munge/munge.socket");
        if (!startDaemon(QStringLiteral("munged"),
                {QStringLiteral("--foreground"), QStringLiteral("--force"), QStringLiteral("--key-file=") + keyFile,
                    QStringLiteral("--socket=") + m_mungeSocket, QStringLiteral("--pid-file=") + path("munge/munged.pid"),
                    QStringLiteral("--log-file=") + path("log/munged.log"),
                    QStringLiteral("--seed-file=") + path("munge/munge.seed"), QStringLiteral("--num-threads=2")}))
            return QStringLiteral("munged did not start");
        // The socket appearing is the sign that munged is ready, so Slurm's daemons, which
        // authenticate through it, start only after it.
        if (!waitFor([this] { return QFile::exists(m_mungeSocket); }, 20000))
            return QStringLiteral("munged made no socket: ") + logOf("log/munged.log");

        // Keeps only the first label of the host name, so "node1.lab" becomes "node1". The same
        // name is used as SlurmctldHost, NodeName and slurmd's -N.
        const QString host = QSysInfo::machineHostName().section(QLatin1Char('.'), 0, 0);
        // The controller port falls in 20000..39999 and slurmd takes the next one, up to 40000. A
        // random pick makes a clash with another cluster or an earlier run unlikely.
        const int port = 20000 + int(QRandomGenerator::global()->bounded(20000));
        // The placeholders are filled in order: %1 host, %2 and %3 the two ports, %4 the munge
        // socket and %5 the private folder (both from the two-argument arg), and %6 the CPU count,
        // which is at least 2.
        const QByteArray config = QStringLiteral(
            "ClusterName=larkspurtest\n"
            "SlurmctldHost=%1(127.0.0.1)\n"
            "SlurmctldPort=%2\n"
            "SlurmdPort=%3\n"
            "SlurmUser=root\n"
            "SlurmdUser=root\n"
            "AuthType=auth/munge\n"
            "AuthInfo=socket=%4\n"
            "CredType=cred/munge\n"
            "StateSaveLocation=%5/state\n"
            "SlurmdSpoolDir=%5/spool\n"
            "SlurmctldPidFile=%5/slurmctld.pid\n"
            "SlurmdPidFile=%5/slurmd.pid\n"
            "SlurmctldLogFile=%5/log/slurmctld.log\n"
            "SlurmdLogFile=%5/log/slurmd.log\n"
            "ProctrackType=proctrack/linuxproc\n"
            "TaskPlugin=task/none\n"
            "JobAcctGatherType=jobacct_gather/none\n"
            "AccountingStorageType=accounting_storage/none\n"
            "SwitchType=switch/none\n"
            "MpiDefault=none\n"
            "SelectType=select/cons_tres\n"
            "SelectTypeParameters=CR_CPU\n"
            "ReturnToService=2\n"
            "SchedulerType=sched/builtin\n"
            "MinJobAge=600\n"
            "NodeName=%1 NodeAddr=127.0.0.1 CPUs=%6 State=UNKNOWN\n"
            "PartitionName=test Nodes=%1 Default=YES MaxTime=INFINITE State=UP\n")
                                     .arg(host)
                                     .arg(port)
                                     .arg(port + 1)
                                     .arg(m_mungeSocket, root)
                                     .arg(std::max(QThread::idealThreadCount(), 2))
                                     .toUtf8();
        m_config = path("slurm.conf");
        writeText(m_config, config);
        if (!startDaemon(QStringLiteral("slurmctld"), {QStringLiteral("-D"), QStringLiteral("-i"), QStringLiteral("-f"), m_config}))
            return QStringLiteral("slurmctld did not start");
        if (!startDaemon(QStringLiteral("slurmd"), {QStringLiteral("-D"), QStringLiteral("-f"), m_config, QStringLiteral("-N"), host}))
            return QStringLiteral("slurmd did not start");
        // The node is usable once sinfo's compact state starts with "idle", for example "idle"
        // rather than "unk" or "down"; this check is polled for up to a minute.
        const bool nodeUp = waitFor([this] {
            const QString state = slurmCommand(QStringLiteral("sinfo"), {QStringLiteral("-h"), QStringLiteral("-o"), QStringLiteral("%t")});
            return state.startsWith(QLatin1String("idle"));
        }, 60000);
        if (!nodeUp)
            return QStringLiteral("the node did not come up: ") + logOf("log/slurmctld.log") + logOf("log/slurmd.log");
        return QString();
    }

    // Daemons were pushed in start order, so walking backwards stops slurmd, then slurmctld, then
    // munged. Each daemon gets terminate and 10 seconds, then kill and 5 more. The members,
    // including the folder, are destroyed only after this body, so the folder goes once the
    // daemons have stopped.
    ~SingleNodeSlurm()
    {
        // slurmd first, as it reports to slurmctld; munge last.
        for (auto it = m_daemons.rbegin(); it != m_daemons.rend(); ++it) {
            (*it)->terminate();
            if (!(*it)->waitForFinished(10000)) {
                (*it)->kill();
                (*it)->waitForFinished(5000);
            }
        }
    }

    // The environment that points Slurm's commands at this cluster.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("SLURM_CONF"), m_config);
        return environment;
    }

    QString path(const char* name) const { return m_folder.filePath(QString::fromLatin1(name)); }

    // Returns the last 2000 bytes of a log under the folder, enough for a failure message, or an
    // empty text when the log cannot be opened.
    QString logOf(const char* name) const
    {
        QFile log(path(name));
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll().right(2000)) : QString();
    }

private:
    // The process is kept even when it failed to start, so the destructor still owns it and waits
    // for it.
    bool startDaemon(const QString& program, const QStringList& arguments)
    {
        auto daemon = std::make_unique<QProcess>();
        daemon->setProcessEnvironment(environment());
        // What a daemon says goes beside its log, shown when it fails.
        daemon->setProcessChannelMode(QProcess::MergedChannels);
        daemon->setStandardOutputFile(m_folder.filePath(QStringLiteral("log/") + program + QStringLiteral(".out")));
        daemon->start(program, arguments);
        const bool started = daemon->waitForStarted(10000);
        m_daemons.push_back(std::move(daemon));
        return started;
    }

    // Standard output is trimmed so callers can compare states without the trailing newline; a
    // command that hangs is waited for only 10 seconds.
    QString slurmCommand(const QString& program, const QStringList& arguments) const
    {
        QProcess command;
        command.setProcessEnvironment(environment());
        command.start(program, arguments);
        command.waitForFinished(10000);
        return QString::fromUtf8(command.readAllStandardOutput()).trimmed();
    }

    // Polls every 250 ms until the deadline and then checks once more, so a condition that turns
    // true during the last sleep still counts.
    template<typename Condition>
    static bool waitFor(Condition condition, int milliseconds)
    {
        QDeadlineTimer deadline(milliseconds);
        while (!deadline.hasExpired()) {
            if (condition())
                return true;
            QThread::msleep(250);
        }
        return condition();
    }

    QTemporaryDir m_folder;
    QString m_mungeSocket;
    QString m_config;
    std::vector<std::unique_ptr<QProcess>> m_daemons;
};

} // namespace

// The cluster recipe for real: a three-task array job over a list of seven
// reports on a Slurm started here, the results gathered by the job that
// follows it, and every export in its folder.
TEST(SlurmArrayTest, ArrayJobExportsEveryFileOfTheList)
{
    // Skips are checked before anything starts, so a machine without root or without the packages
    // never launches a daemon.
    if (::geteuid() != 0)
        GTEST_SKIP() << "starting munge and Slurm's daemons needs root";
    for (const char* program : {"munged", "slurmctld", "slurmd", "sbatch", "sinfo"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
            GTEST_SKIP() << program << " is not installed (Debian packages munge, slurmctld, slurmd, slurm-client)";
    // The cluster object lives to the end of the test, so its destructor stops the daemons after a
    // skip or a failed assertion too.
    SingleNodeSlurm slurm;
    const QString problem = slurm.start();
    if (!problem.isEmpty())
        GTEST_SKIP() << "no single-node Slurm on this machine: " << problem.toStdString();

    QTemporaryDir work;
    QStringList names;
    const char* examples[] = {"invoice.fr3", "hello.fp3", "grouped-list.fr3", "pictures-outline.fp3", "labels.fr3",
        "edited-page.fp3", "letterhead.fr3"};
    for (const char* example : examples)
        names.append(QStringLiteral(LARKSPUR_SOURCE_DIR "/examples/") + QLatin1String(example));
    const QString list = work.filePath(QStringLiteral("list.txt"));
    // One absolute path per line with a trailing newline, seven lines in all.
    writeText(list, names.join(QLatin1Char('\n')).toUtf8() + '\n');
    const QString output = work.filePath(QStringLiteral("out"));

    QProcess submit;
    QProcessEnvironment environment = slurm.environment();
    // LARKSPUR tells the script which built binary the jobs should run.
    environment.insert(QStringLiteral("LARKSPUR"), QStringLiteral(LARKSPUR_BINARY_DIR "/larkspur"));
    submit.setProcessEnvironment(environment);
    submit.start(QStringLiteral(LARKSPUR_SOURCE_DIR "/examples/cluster/submit.sh"),
        {QStringLiteral("--wait"), list, output, QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("--time=5")});
    // Allows four minutes, as --wait makes the script return only once the jobs have ended.
    ASSERT_TRUE(submit.waitForFinished(240000)) << "the jobs did not end in time";
    const QString said = QString::fromUtf8(submit.readAllStandardOutput() + submit.readAllStandardError());
    EXPECT_EQ(submit.exitCode(), 0) << said.toStdString() << slurm.logOf("log/slurmctld.log").toStdString();

    QFile results(QDir(output).filePath(QStringLiteral("results.txt")));
    ASSERT_TRUE(results.open(QIODevice::ReadOnly)) << said.toStdString();
    const QStringList lines = QString::fromUtf8(results.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), names.size()) << lines.join('\n').toStdString();
    for (const QString& name : names) {
        const QString base = QFileInfo(name).completeBaseName();
        // For ".../examples/invoice.fr3" the expected line is "ok .../examples/invoice.fr3
        // <out>/invoice.pdf"; completeBaseName drops only the last suffix.
        const QString expected = QStringLiteral("ok %1 %2/%3.pdf").arg(name, output, base);
        EXPECT_TRUE(lines.contains(expected)) << expected.toStdString();
        EXPECT_TRUE(QFile::exists(QDir(output).filePath(base + QStringLiteral(".pdf")))) << base.toStdString();
    }
    // Each of the three tasks left its own results.
    for (int task = 0; task < 3; ++task)
        EXPECT_TRUE(QFile::exists(QStringLiteral("%1/results/task-%2.txt").arg(output).arg(task)));
}
