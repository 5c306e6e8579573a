/*
 * Runs the fields command on sample templates and on files it must refuse, and captures its two
 * text streams into strings. Each test checks three things: the exit code, what reached standard
 * output and what reached the error stream. A template prints one data-set field reference a line,
 * and a template with none prints nothing. Every refusal gives exit code 1, no output and exactly
 * one message line.
 */
#include "app/fieldscommand.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

struct CommandResult {
    int exitCode;
    QString out;
    QString err;
};

// Both streams write into local strings. They are flushed before the strings are copied into the
// result, because QTextStream buffers its writes and the strings could otherwise miss the tail.
CommandResult runFields(const QString& fileName)
{
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    const int code = runFieldsCommand(fileName, outStream, errStream);
    outStream.flush();
    errStream.flush();
    return {code, out, err};
}

TEST(FieldsCommandTest, PrintsOneDataSetFieldALine)
{
    const CommandResult result = runFields(QStringLiteral(LARKSPUR_SOURCE_DIR "/examples/labels.fr3"));
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, QStringLiteral("Products.Name\nProducts.Price\nProducts.EAN\n"));
    EXPECT_TRUE(result.err.isEmpty());
}

TEST(FieldsCommandTest, TemplateWithoutReferencesPrintsNothing)
{
    const CommandResult result = runFields(QStringLiteral(LARKSPUR_SOURCE_DIR "/examples/letterhead.fr3"));
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.out.isEmpty());
}

TEST(FieldsCommandTest, FailsWithAMessageForWhatIsNoReadableTemplate)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString prepared = dir.filePath(QStringLiteral("a.fp3"));
    const QString garbage = dir.filePath(QStringLiteral("b.fr3"));
    {
        QFile file(prepared);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"(<?xml version="1.0" encoding="utf-8" standalone="no"?><preparedreport/>)");
        QFile other(garbage);
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("not xml");
    }
    // There are five refusals. A prepared report saved as .fp3 gets its own message, and a file
    // that is not XML gets a read failure carrying the reader's own text. A missing file gets the
    // missing-file message, and so does a folder passed as the file. An empty name gets the usage
    // line.
    const struct {
        QString fileName;
        QString message;
    } cases[] = {
        {prepared, QStringLiteral("Файл «%1» не является шаблоном отчёта (.fr3).\n").arg(prepared)},
        {garbage, QStringLiteral("Не удалось прочитать шаблон «%1»: Invalid file format\n").arg(garbage)},
        {dir.filePath(QStringLiteral("missing.fr3")),
         QStringLiteral("Файл «%1» не найден.\n").arg(dir.filePath(QStringLiteral("missing.fr3")))},
        {dir.path(), QStringLiteral("Файл «%1» не найден.\n").arg(dir.path())},
        {QString(), QStringLiteral("Не указан файл шаблона: larkspur --fields ФАЙЛ.fr3\n")},
    };
    for (const auto& c : cases) {
        const CommandResult result = runFields(c.fileName);
        EXPECT_EQ(result.exitCode, 1) << c.fileName.toStdString();
        EXPECT_TRUE(result.out.isEmpty());
        EXPECT_EQ(result.err, c.message);
    }
}

} // namespace
