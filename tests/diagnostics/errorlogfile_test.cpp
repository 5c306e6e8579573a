/*
 * Checks the error log writer against files in a fresh temporary folder. A new log gets a UTF-8
 * byte order mark and a framed stamp before the entry, and later entries are appended after it. A
 * log larger than the rotation size is moved to the previous-log name before the new entry is
 * written. Writing into a missing folder reports failure, and the log folder falls back when the
 * preferred one cannot be written.
 */
#include "diagnostics/errorlogfile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// The UTF-8 byte order mark, expected exactly once, at the start of the file.
const QByteArray byteOrderMark("\xEF\xBB\xBF");

QByteArray readAll(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class ErrorLogFileTest : public testing::Test
{
protected:
    QString logFileName() const { return dir.filePath(QStringLiteral("FRError.log")); }
    QTemporaryDir dir;
};

TEST_F(ErrorLogFileTest, NewLogStartsWithByteOrderMarkAndStamp)
{
    ASSERT_TRUE(ReportToLogFile(logFileName(), QStringLiteral("Строка один   \r\nline two\r\n")));
    const QByteArray bytes = readAll(logFileName());
    ASSERT_TRUE(bytes.startsWith(byteOrderMark));
    // After the 3-byte mark, splitting on CRLF gives six pieces: three frame lines, two entry
    // lines with trailing blanks removed, and the empty piece after the final CRLF.
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0], QString(80, QLatin1Char('=')));
    EXPECT_EQ(lines[1].size(), 80);
    // The stamp's content is not checked, only that it fills 80 characters between "= " and " =".
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^= \\S.* =$")).match(lines[1]).hasMatch()) << lines[1].toStdString();
    EXPECT_EQ(lines[2], QString(80, QLatin1Char('=')));
    EXPECT_EQ(lines[3], QStringLiteral("Строка один"));
    EXPECT_EQ(lines[4], QStringLiteral("line two"));
    EXPECT_EQ(lines[5], QString());
}

TEST_F(ErrorLogFileTest, SecondEntryIsAppended)
{
    ASSERT_TRUE(ReportToLogFile(logFileName(), QStringLiteral("first")));
    ASSERT_TRUE(ReportToLogFile(logFileName(), QStringLiteral("second")));
    const QByteArray bytes = readAll(logFileName());
    // A count of 1 shows the append added no second mark.
    EXPECT_EQ(bytes.count(byteOrderMark), 1);
    EXPECT_LT(bytes.indexOf("first\r\n"), bytes.indexOf("second\r\n"));
    EXPECT_FALSE(QFile::exists(previousErrorLogFileName(logFileName())));
}

TEST_F(ErrorLogFileTest, LogOverTheLimitIsSetAsideNotLost)
{
    const struct {
        qint64 size;
        bool rotated;
    } cases[] = {{errorLogRotationSize, false}, {errorLogRotationSize + 1, true}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.size);
        QFile::remove(logFileName());
        QFile::remove(previousErrorLogFileName(logFileName()));
        // The 3 mark bytes plus size-3 filler bytes make the file exactly each.size bytes long.
        const QByteArray old = byteOrderMark + QByteArray(each.size - 3, 'x');
        writeBytes(logFileName(), old);
        ASSERT_TRUE(ReportToLogFile(logFileName(), QStringLiteral("new entry")));
        const QByteArray now = readAll(logFileName());
        if (each.rotated) {
            EXPECT_EQ(readAll(previousErrorLogFileName(logFileName())), old);
            EXPECT_TRUE(now.startsWith(byteOrderMark + QByteArray(80, '=')));
            // After rotation the log holds only the new stamp and entry.
            EXPECT_LT(now.size(), 400);
        } else {
            EXPECT_TRUE(now.startsWith(old));
            EXPECT_FALSE(QFile::exists(previousErrorLogFileName(logFileName())));
        }
        EXPECT_TRUE(now.endsWith("new entry\r\n"));
    }
}

TEST_F(ErrorLogFileTest, UnwritableLogReportsFailure)
{
    // The parent folder "missing" does not exist, so the file cannot be created.
    EXPECT_FALSE(ReportToLogFile(dir.filePath(QStringLiteral("missing/FRError.log")), QStringLiteral("text")));
}

TEST_F(ErrorLogFileTest, FolderIsThePreferredOneWhenWritable)
{
    EXPECT_EQ(errorLogFolder(dir.path()), dir.path() + QLatin1Char('/'));
}

TEST_F(ErrorLogFileTest, FolderFallsBackToUserStateWhenPreferredCannotBeWritten)
{
    const QString folder = errorLogFolder(dir.filePath(QStringLiteral("missing")));
    EXPECT_TRUE(folder.endsWith(QLatin1Char('/')));
    // The fallback must differ from the missing path but still be an existing, writable folder.
    EXPECT_NE(folder, dir.filePath(QStringLiteral("missing/")));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(QFileInfo(folder).isWritable());
}

} // namespace
