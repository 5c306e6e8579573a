/*
 * Checks the file-name and text helpers with gtest. Disallowed characters become dashes, and a
 * taken name gets the first free "(n)" number before its extension. A name over 218 characters
 * falls back to a temporary "fr" name in the same folder, and an empty report name gets a default.
 * HTMLEncode and SplitString are checked for escaping and for dropping empty pieces. The numbering
 * cases create real files in a QTemporaryDir, so each expectation depends on what touch has
 * already created in that folder.
 */
#include "output/filenames.h"
#include "output/textencoding.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// Creates an empty file so that the name counts as taken. A failed open records a fatal failure
// naming the path, but it returns only from touch, not from the calling test.
void touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

} // namespace

TEST(FileNameTest, ValidNameReplacesEveryDisallowedCharacter)
{
    struct Case {
        const char* input;
        const char* expected;
    };
    const Case cases[] = {
        {"a/b:c?", "a-b-c-"},
        {"C:\\x", "C--x"},
        {"*\"<>|", "-----"},
        {"Счёт №5.pdf", "Счёт №5.pdf"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetValidFileName(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected)) << c.input;
}

TEST(FileNameTest, UniqueCopyNumbersTheFirstFreeName)
{
    QTemporaryDir folder;
    const QString report = folder.filePath(QStringLiteral("r.pdf"));
    // A name that does not exist yet is returned unchanged.
    EXPECT_EQ(GetUniqueCopyFileName(report), report);
    touch(report);
    touch(folder.filePath(QStringLiteral("r(1).pdf")));
    // With r.pdf and r(1).pdf both present, the search skips to r(2).pdf, inserting the number
    // before the extension.
    EXPECT_EQ(GetUniqueCopyFileName(report), folder.filePath(QStringLiteral("r(2).pdf")));

    const QString bare = folder.filePath(QStringLiteral("r"));
    touch(bare);
    // Without an extension the number goes at the very end, so r becomes r(1).
    EXPECT_EQ(GetUniqueCopyFileName(bare), folder.filePath(QStringLiteral("r(1)")));

    // The extension is that of the name part, not of a dotted folder.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("a.b")));
    const QString inDottedFolder = folder.filePath(QStringLiteral("a.b/c"));
    touch(inDottedFolder);
    // c has no extension of its own, so the number lands after c and not before '.b' in the folder
    // name.
    EXPECT_EQ(GetUniqueCopyFileName(inDottedFolder), folder.filePath(QStringLiteral("a.b/c(1)")));
}

TEST(FileNameTest, UniqueCopyFallsBackToATemporaryNameAbove218Characters)
{
    QTemporaryDir folder;
    const QString prefix = folder.path() + QLatin1Char('/');
    // Builds a full path of exactly length characters: the prefix, then 'n' repeated to fill, then
    // ".pdf". For example, a 20-character prefix and length 218 give 218 - 20 - 4 = 194 'n's.
    const auto nameOfLength = [&](qsizetype length) {
        return prefix + QString(length - prefix.size() - 4, QLatin1Char('n')) + QStringLiteral(".pdf");
    };
    const QString exact = nameOfLength(218);
    // 218 characters is still allowed, so the name comes back as is.
    EXPECT_EQ(GetUniqueCopyFileName(exact), exact);

    const QString tooLong = nameOfLength(219);
    // One more character forces the fallback. The result is a name in the same folder that starts
    // with "fr", keeps ".pdf", is at most 218 characters long and is not created on disk.
    const QString fallback = GetUniqueCopyFileName(tooLong);
    EXPECT_LE(fallback.size(), 218);
    EXPECT_TRUE(fallback.startsWith(prefix + QStringLiteral("fr"))) << fallback.toStdString();
    EXPECT_TRUE(fallback.endsWith(QStringLiteral(".pdf")));
    EXPECT_FALSE(QFileInfo::exists(fallback));
}

TEST(FileNameTest, ReportNameOfAnEmptyName)
{
    // An empty name is replaced by the default report name, while a non-empty one passes through
    // unchanged.
    EXPECT_EQ(GetReportName(QString()), QStringLiteral("Безымянный"));
    EXPECT_EQ(GetReportName(QStringLiteral("Счёт")), QStringLiteral("Счёт"));
}

TEST(TextEncodingTest, HtmlEncodeEscapesLinkTargets)
{
    // Spaces become %20, and &, < and > become entities. The second case shows that a double quote
    // becomes &quot; while an apostrophe is left as is.
    EXPECT_EQ(HTMLEncode(QStringLiteral("a b&<c>")), QStringLiteral("a%20b&amp;&lt;c&gt;"));
    EXPECT_EQ(HTMLEncode(QStringLiteral("it's \"x\"")), QStringLiteral("it's%20&quot;x&quot;"));
    EXPECT_EQ(HTMLEncode(QString()), QString());
}

TEST(TextEncodingTest, SplitStringDropsEmptyPieces)
{
    struct Case {
        QString text;
        QString delimiter;
        QStringList pieces;
    };
    // Empty pieces are dropped wherever they occur: between doubled delimiters, before a leading
    // delimiter and after a trailing one. An empty delimiter leaves the text whole, and text made
    // only of delimiters gives an empty list.
    const Case cases[] = {
        {QStringLiteral("a\r\n\r\nb\r\n"), QStringLiteral("\r\n"), {QStringLiteral("a"), QStringLiteral("b")}},
        {QStringLiteral("\r\na"), QStringLiteral("\r\n"), {QStringLiteral("a")}},
        {QStringLiteral("abc"), QString(), {QStringLiteral("abc")}},
        {QString(), QString(), {}},
        {QStringLiteral(";;"), QStringLiteral(";"), {}},
        {QStringLiteral("x;y;z"), QStringLiteral(";"), {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitString(c.text, c.delimiter), c.pieces) << c.text.toStdString();
}
