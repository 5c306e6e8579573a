#include "platform/filetime.h"
#include "platform/versioninfo.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Both paths come from the build-directory macro, so the test reads the binaries of the same
// build.
const QString kProgram = QStringLiteral(LARKSPUR_BINARY_DIR "/larkspur");
const QString kLibrary = QStringLiteral(LARKSPUR_BINARY_DIR "/liblarkspur.so");

QString writeFile(const QTemporaryDir& folder, const char* name, const QByteArray& bytes)
{
    const QString path = folder.filePath(QString::fromLatin1(name));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

} // namespace

TEST(VersionInfoTest, BuiltBinariesCarryTheirVersionResource)
{
    // SCOPED_TRACE labels each failure with the binary it came from.
    for (const QString& binary : {kProgram, kLibrary}) {
        SCOPED_TRACE(binary.toStdString());
        EXPECT_EQ(FileVersion(binary), QStringLiteral(LARKSPUR_VERSION));
        EXPECT_FALSE(GetStringFileInfo(binary, QStringLiteral("041904E3\\LegalCopyright")).isEmpty());
        // This is the same kind of key as above but in lower case, so the lookup is expected to
        // ignore case.
        EXPECT_FALSE(GetStringFileInfo(binary, QStringLiteral("041904e3\\filedescription")).isEmpty());
        EXPECT_TRUE(GetStringFileInfo(binary, QStringLiteral("041904E3\\Comments")).isEmpty());
    }
}

TEST(VersionInfoTest, FilesWithoutResourceGiveDefaults)
{
    QTemporaryDir folder;
    QFile program(kProgram);
    ASSERT_TRUE(program.open(QIODevice::ReadOnly));
    const QByteArray elf = program.readAll();

    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // Each case spoils the input in its own way: plain text, zero bytes, only the first 64 bytes
    // of the program, its first third, and the whole program with bytes 40 to 63 set to 0xFF and
    // its length kept.
    const Case cases[] = {
        {"text.txt", "no version here"},
        {"empty", QByteArray()},
        {"headonly", elf.left(64)},
        {"truncated", elf.left(elf.size() / 3)},
        {"badtable", elf.left(40) + QByteArray(24, '\xff') + elf.mid(64)},
    };
    for (const Case& c : cases) {
        const QString path = writeFile(folder, c.name, c.bytes);
        EXPECT_EQ(FileVersion(path), QStringLiteral("0.0.0.0")) << c.name;
        EXPECT_TRUE(GetStringFileInfo(path, QStringLiteral("041904E3\\LegalCopyright")).isEmpty()) << c.name;
    }
    // A path that does not exist gives the same default.
    EXPECT_EQ(FileVersion(folder.filePath(QStringLiteral("missing"))), QStringLiteral("0.0.0.0"));
}

TEST(FileTimeTest, ConvertsToLocalDateAndTime)
{
    const QDateTime moment(QDate(2026, 12, 13), QTime(18, 40, 5), Qt::UTC);
    const FileTime fileTime = fileTimeFromDateTime(moment);
    EXPECT_EQ(fileTime, 134416608050000000ULL);
    const QString text = FileTimeToStr(fileTime);
    const QDateTime local = moment.toLocalTime();
    // Local time depends on the machine's zone, and the text layout may vary, so the test only
    // looks for minutes, seconds and the day.
    EXPECT_TRUE(text.contains(local.time().toString(QStringLiteral("mm:ss")))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::number(local.date().day()))) << text.toStdString();
    // An invalid QDateTime gives zero.
    EXPECT_EQ(fileTimeFromDateTime(QDateTime()), 0u);
}
