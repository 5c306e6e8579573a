// A real template with rich text objects exported to PDF from the command
// line: the rich texts print, their expressions filled with fake data.

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// Waits up to two minutes and sets exitCode to -1 when the program did not finish. Standard output
// and standard error come back as one text, output first, which serves both as a failure message
// and as pdftotext's result.
QString runProgram(const QString& program, const QStringList& arguments, int* exitCode)
{
    QProcess process;
    process.start(program, arguments);
    *exitCode = process.waitForFinished(120000) ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
}

} // namespace

TEST(RichTextExportTest, CorpusTemplatePrintsItsRichTextInThePdf)
{
    const QString source = QStringLiteral(LARKSPUR_CORPUS_DIR "/servisoft-cb__Relatorios__Hidrosul_Proposta1.fr3");
    // The template lies outside the source tree, so its absence skips the test rather than failing
    // it.
    if (!QFile::exists(source))
        GTEST_SKIP() << "the corpus template with rich text is not at " LARKSPUR_CORPUS_DIR;
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed (Debian package poppler-utils)";
    QTemporaryDir folder;
    int exitCode = -1;
    const QString output = runProgram(QStringLiteral(LARKSPUR_BINARY_DIR "/larkspur"),
        {QStringLiteral("FREXPORTREPORT"), source, folder.path(), QStringLiteral("3")}, &exitCode);
    ASSERT_EQ(exitCode, 0) << output.toStdString();
    // The export names the PDF after the template's base name inside the target folder.
    const QString pdf = folder.filePath(QStringLiteral("servisoft-cb__Relatorios__Hidrosul_Proposta1.pdf"));
    ASSERT_TRUE(QFile::exists(pdf));
    // simplified() folds line breaks and runs of spaces into single spaces, so phrases wrapped
    // across PDF lines still match.
    const QString text = runProgram(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}, &exitCode).simplified();
    ASSERT_EQ(exitCode, 0);
    // The zeros after "6. Pagamento:" are the fake data that an expression inside the rich text
    // was filled with.
    for (const char* expected : {"Condições gerais de vendas", "1. Preços:", "6. Pagamento: 00000000000000000000",
             "aceitação da Oferta"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    }
    // No raw expression text may remain, which shows every expression was replaced.
    EXPECT_FALSE(text.contains(QStringLiteral("[frxPedidoImp")));
}
