/*
 * Runs the program's --print command as a separate process through runProgram and checks what it
 * leaves behind. The first test prints two templates and a prepared report into PDF files named by
 * --output, then reads them back with pdfinfo for the page count and pdftotext for the text. The
 * second test gives an unknown printer, zero copies, a missing file, a non-template and a bare
 * --print, and expects exit code 1 with a matching message on standard error. Each test works in a
 * fresh temporary folder, so the file count at the end shows whether anything else was written.
 */
#include "reportpack/exports/external/outsideprogram.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

const QString kProgram = QStringLiteral(LARKSPUR_BINARY_DIR "/larkspur");

int pdfPageCount(const QString& fileName)
{
    const ProgramResult info = runProgram(QStringLiteral("pdfinfo"), {fileName});
    // Reads the number from pdfinfo's "Pages:" line, so "Pages: 30" gives 30. When no such line
    // appears it returns -1, so a missing or unreadable PDF fails the page comparison instead of
    // matching by chance.
    const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info.output);
    return pages.hasMatch() ? pages.captured(1).toInt() : -1;
}

} // namespace

// Silent printing into a PDF printer's file, read back with poppler: the
// template's pages over fake data, the copies one after the other.
TEST(PrintCommandTest, PrintsTemplatesAndPreparedReportsWithCopies)
{
    // Both tools are needed, one for pages and one for text, so either one missing skips the whole
    // test.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        GTEST_SKIP() << "pdftotext and pdfinfo are not installed (Debian package poppler-utils)";
    QTemporaryDir folder;
    // pages counts the whole PDF over all copies: invoice at 10 pages printed 3 times gives 30,
    // and pictures-outline.fp3 with 6 pages over 2 copies means 3 pages per copy. An empty text is
    // contained in any output, which leaves that row to the page count alone.
    const struct {
        const char* example;
        int copies;
        int pages;
        QString text;
    } cases[] = {
        {"invoice.fr3", 1, 10, QStringLiteral("00000000000000000000")},
        {"invoice.fr3", 3, 30, QStringLiteral("Счёт")},
        {"pictures-outline.fp3", 2, 6, QString()},
    };
    for (const auto& entry : cases) {
        // The name joins the example and its copy count, for example "invoice.fr3-3.pdf". This
        // keeps the two invoice rows apart, so three PDFs remain at the end.
        const QString pdf = folder.filePath(QStringLiteral("%1-%2.pdf").arg(QLatin1String(entry.example)).arg(entry.copies));
        const ProgramResult printed = runProgram(kProgram, {QStringLiteral("--print"),
            QStringLiteral(LARKSPUR_SOURCE_DIR "/examples/") + QLatin1String(entry.example), QStringLiteral("--copies"),
            QString::number(entry.copies), QStringLiteral("--output"), pdf});
        ASSERT_EQ(printed.exitCode, 0) << entry.example << ": " << printed.errors.toStdString();
        // Silent printing must print nothing on standard output.
        EXPECT_TRUE(printed.output.isEmpty());
        EXPECT_EQ(pdfPageCount(pdf), entry.pages) << entry.example;
        const ProgramResult text = runProgram(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        EXPECT_TRUE(text.output.contains(entry.text)) << text.output.toStdString();
        if (!entry.text.isEmpty()) {
            // Every copy repeats the same text, so its count over the whole PDF must be a multiple
            // of copies; with 3 copies, 2 or 4 hits would fail.
            EXPECT_EQ(text.output.count(entry.text) % entry.copies, 0);
        }
    }
    // Only the PDF itself is left in the folder: the job's temporary file went.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

TEST(PrintCommandTest, RefusesWithItsReason)
{
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("out.pdf"));
    const QString invoice = QStringLiteral(LARKSPUR_SOURCE_DIR "/examples/invoice.fr3");
    // The first row gives no --output, so only the unknown printer name can cause that refusal.
    // The other rows aim at target, which must still not exist afterwards.
    const struct {
        QStringList arguments;
        QString message;
    } cases[] = {
        {{invoice, QStringLiteral("--printer"), QStringLiteral("Нет такого принтера")},
            QStringLiteral("Принтер «Нет такого принтера» не найден")},
        {{invoice, QStringLiteral("--copies"), QStringLiteral("0"), QStringLiteral("--output"), target},
            QStringLiteral("Число копий")},
        {{folder.filePath(QStringLiteral("none.fp3")), QStringLiteral("--output"), target}, QStringLiteral("none.fp3")},
        {{QStringLiteral(LARKSPUR_SOURCE_DIR "/examples/README.md"), QStringLiteral("--output"), target},
            QStringLiteral("не является шаблоном")},
        {{}, QStringLiteral("--print ФАЙЛ")},
    };
    for (const auto& entry : cases) {
        // --print is always put first, so the row with no arguments runs the bare command and
        // expects the usage text.
        const ProgramResult printed = runProgram(kProgram, QStringList{QStringLiteral("--print")} + entry.arguments);
        EXPECT_EQ(printed.exitCode, 1) << entry.arguments.join(' ').toStdString();
        EXPECT_TRUE(printed.errors.contains(entry.message)) << printed.errors.toStdString();
    }
    // A refused job writes nothing.
    EXPECT_FALSE(QFile::exists(target));
    // Hidden files are counted too, so not even a temporary file may be left.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
}
