/*
 * Tests AtomicFile and writeFileAtomically on POSIX. A replaced file keeps its mode while a new
 * one follows the umask, and a write through a symlink replaces the target but keeps the link. An
 * abandoned or throwing write leaves the old file and no leftovers, and devices are written into
 * directly with errors held until commit. KeepAndNumber picks the first free numbered name, and
 * parallel writers of one name each get their own file. The helpers read back bytes, permission
 * bits and the folder's entries, hidden ones included, so a leftover temporary file would show.
 */
#include "platform/atomicfile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <thread>
#include <vector>

namespace {

QByteArray readFile(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void write(const QString& fileName, const QByteArray& bytes, ExistingFile existing = ExistingFile::Replace)
{
    writeFileAtomically(fileName, [&](QIODevice* device) { device->write(bytes); }, existing);
}

mode_t modeOf(const QString& fileName)
{
    struct stat info;
    // Only the permission bits are kept. A failed stat gives 0, which no expected mode equals.
    return ::stat(QFile::encodeName(fileName).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

QStringList entries(const QTemporaryDir& folder)
{
    // Hidden and system entries are listed so that a dot-named leftover would appear, and sorting
    // by name makes the list comparable.
    return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// Sets the umask for a scope.
class UmaskScope
{
public:
    // umask returns the previous mask, which the destructor puts back so that later tests are
    // unaffected.
    explicit UmaskScope(mode_t mask) : m_old(::umask(mask)) {}
    ~UmaskScope() { ::umask(m_old); }

private:
    mode_t m_old;
};

} // namespace

TEST(AtomicFileTest, ReplacedFileKeepsItsModeNewFileFollowsTheUmask)
{
    QTemporaryDir folder;
    const QString old = folder.filePath(QStringLiteral("old.fr3"));
    write(old, "old");
    // 0440 is set before the umask changes, so the kept mode cannot come from the umask.
    ASSERT_EQ(::chmod(QFile::encodeName(old).constData(), 0440), 0);
    const UmaskScope umask(027);
    write(old, "new");
    EXPECT_EQ(readFile(old), "new");
    EXPECT_EQ(modeOf(old), 0440u);
    const QString fresh = folder.filePath(QStringLiteral("fresh.pdf"));
    write(fresh, "fresh");
    // The expected 0640 is 0666 with the bits of the 027 mask cleared.
    EXPECT_EQ(modeOf(fresh), 0640u);
    EXPECT_EQ(entries(folder), (QStringList{QStringLiteral("fresh.pdf"), QStringLiteral("old.fr3")}));
}

TEST(AtomicFileTest, AWriteThroughALinkReplacesTheFileAndKeepsTheLink)
{
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("target.fr3"));
    const QString link = folder.filePath(QStringLiteral("link.fr3"));
    write(target, "old");
    ASSERT_TRUE(QFile::link(target, link));
    write(link, "new");
    // The link is still a link afterwards, and the new bytes land in its target.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readFile(target), "new");
}

TEST(AtomicFileTest, AbandonedOrFailedWritesLeaveNothing)
{
    QTemporaryDir folder;
    const QString name = folder.filePath(QStringLiteral("r.fr3"));
    write(name, "old");
    {
        // An AtomicFile destroyed without commit discards what was written to it.
        AtomicFile file(name);
        file.device().write("half");
    }
    EXPECT_THROW(writeFileAtomically(name, [](QIODevice* device) {
        device->write("half");
        throw std::runtime_error("the writer failed");
    }), std::runtime_error);
    EXPECT_EQ(readFile(name), "old");
    EXPECT_EQ(entries(folder), QStringList{QStringLiteral("r.fr3")});
    // Neither a folder nor a path under a missing folder can be opened for writing, and in both
    // cases the constructor throws FileWriteError at once.
    EXPECT_THROW(AtomicFile(folder.path()), FileWriteError);
    EXPECT_THROW(AtomicFile(folder.filePath(QStringLiteral("missing/r.fr3"))), FileWriteError);
}

// A device is written into, not replaced; a write the device refuses is
// remembered until commit, however many writes follow it.
TEST(AtomicFileTest, DevicesAreWrittenIntoAndTheirErrorsStick)
{
    if (!QFile::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "this system has no /dev/full";
    // /dev/full refuses writes, and the first failure has to survive the later writes and surface
    // only at commit.
    AtomicFile full(QStringLiteral("/dev/full"));
    const QByteArray block(200000, 'x');
    full.device().write(block);
    full.device().write("more");
    try {
        full.commit();
        FAIL() << "a full device took the bytes";
    } catch (const FileWriteError& error) {
        // reason() holds the system's error text, and what() adds the quoted file name in front of
        // it.
        EXPECT_EQ(error.reason(), QStringLiteral("No space left on device"));
        EXPECT_EQ(QString::fromUtf8(error.what()),
                  QStringLiteral("Cannot write file \"/dev/full\": No space left on device"));
    }
    AtomicFile null(QStringLiteral("/dev/null"));
    null.device().write(block);
    // commit returns the name written, which for a device is the device path. The device is still
    // a character device afterwards, not replaced by a regular file.
    EXPECT_EQ(null.commit(), QStringLiteral("/dev/null"));
    struct stat info;
    ASSERT_EQ(::stat("/dev/null", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
}

TEST(AtomicFileTest, KeptFilesNumberTheNewOne)
{
    QTemporaryDir folder;
    const QString name = folder.filePath(QStringLiteral("r.pdf"));
    EXPECT_EQ(writeFileAtomically(name, [](QIODevice* device) { device->write("1"); }, ExistingFile::KeepAndNumber), name);
    // The second write keeps r.pdf and returns the numbered name r(1).pdf.
    EXPECT_EQ(writeFileAtomically(name, [](QIODevice* device) { device->write("2"); }, ExistingFile::KeepAndNumber),
              folder.filePath(QStringLiteral("r(1).pdf")));
    EXPECT_EQ(readFile(name), "1");
    EXPECT_EQ(readFile(folder.filePath(QStringLiteral("r(1).pdf"))), "2");
    // The number goes before the extension of the last name part only. A dot in the folder is
    // ignored, and for r.v2.pdf only .pdf counts as the extension.
    EXPECT_EQ(numberedFileName(QStringLiteral("/a.b/r"), 2), QStringLiteral("/a.b/r(2)"));
    EXPECT_EQ(numberedFileName(QStringLiteral("/a/r.v2.pdf"), 3), QStringLiteral("/a/r.v2(3).pdf"));
}

// Choosing the name and creating the file are one step: writers racing for
// one name all get a file of their own.
TEST(AtomicFileTest, ParallelWritersOfOneNameNeverShareAFile)
{
    QTemporaryDir folder;
    const QString name = folder.filePath(QStringLiteral("r.pdf"));
    constexpr int kWriters = 16;
    std::vector<QString> written(kWriters);
    std::vector<std::thread> threads;
    for (int i = 0; i < kWriters; ++i) {
        // Each thread opens, writes its own index and commits. The file count and contents then
        // show that no two threads got the same name.
        threads.emplace_back([&, i] {
            AtomicFile file(name, ExistingFile::KeepAndNumber);
            file.device().write(QByteArray::number(i));
            written[size_t(i)] = file.commit();
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // Sixteen distinct files are expected, each holding its own writer's number.
    EXPECT_EQ(entries(folder).size(), kWriters);
    for (int i = 0; i < kWriters; ++i)
        EXPECT_EQ(readFile(written[size_t(i)]), QByteArray::number(i));
}
