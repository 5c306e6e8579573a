// Rich text objects in report files: their document travels unchanged, and
// the corpus files that hold them load without complaint and save stably.

#include "reporthelpers.h"

#include "reportfile/reportpage.h"
#include "reportfile/richview.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

// The PropData of a rich text object holding rtf (and its closing zero).
QString richPropData(const QByteArray& rtf)
{
    // Builds PropData as a fixed 10-byte header, then the stored length as four bytes, low byte
    // first, then the rtf with its closing zero, all in upper-case hex. Example: "{\rtf1 x}" is 9
    // bytes, stored as 10, so the length bytes are 0A 00 00 00.
    QByteArray data("\x08RichEdit\x0a", 10);
    const QByteArray stored = rtf + QByteArray(1, '\0');
    const quint32 size = static_cast<quint32>(stored.size());
    for (int i = 0; i < 4; ++i)
        data.append(static_cast<char>((size >> (8 * i)) & 0xFF));
    data += stored;
    return QString::fromLatin1(data.toHex().toUpper());
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty bytes. Any comparison with a file that has rich
    // text then fails instead of crashing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The documents of the rich text objects in a file, in file order.
QStringList richDocuments(const QByteArray& bytes)
{
    // [^>]* stops at the first '>', so only a PropData inside the TfrxRichView start tag is
    // captured. The pattern is static, so it is compiled once.
    static const QRegularExpression element(QStringLiteral("<TfrxRichView [^>]*PropData=\"([0-9A-F]*)\""));
    QStringList found;
    for (auto it = element.globalMatch(QString::fromUtf8(bytes)); it.hasNext();)
        found.append(it.next().captured(1));
    return found;
}

} // namespace

TEST(RichViewTest, DocumentAndPropertiesLoadAndSaveUnchanged)
{
    // The document holds backslashes, braces and CRLF line ends, which must all come back byte for
    // byte from the hex.
    const QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\b Hello [Value]\\par\r\n}\r\n";
    const QString element = QStringLiteral(
        "<TfrxRichView Name=\"Rich1\" Left=\"10\" Top=\"20\" Width=\"300\" Height=\"40\" ShowHint=\"False\" "
        "StretchMode=\"smActualHeight\" "
        "AllowExpressions=\"False\" ExpressionDelimiters=\"&#60;,&#62;\" Frame.Typ=\"4\" GapX=\"2\" GapY=\"1\" "
        "Wysiwyg=\"False\" PropData=\"%1\"/>").arg(richPropData(rtf));
    const QByteArray text = templateText(QStringLiteral("<TfrxReportPage Name=\"Page1\">") + element
        + QStringLiteral("</TfrxReportPage>"));
    RecordingReporter reporter;
    TfrxReport report;
    report.SetErrorReporter(&reporter);
    loadBytes(report, text);
    EXPECT_TRUE(report.Errors().isEmpty()) << report.Errors().join(u'\n').toStdString();
    // The object is looked up by name, and the cast fails if the loader built some other class.
    auto* rich = dynamic_cast<TfrxRichView*>(report.FindObject(QStringLiteral("Rich1")));
    ASSERT_NE(rich, nullptr);
    EXPECT_EQ(rich->Rtf(), rtf);
    EXPECT_FALSE(rich->AllowExpressions);
    EXPECT_FALSE(rich->Wysiwyg);
    EXPECT_EQ(rich->ExpressionDelimiters, QStringLiteral("<,>"));
    // StretchMode="smActualHeight" reads back as the value 1.
    EXPECT_EQ(rich->StretchMode, 1);
    // The saved line must equal the input element exactly, so attribute order and the escaped
    // delimiters must survive too.
    EXPECT_EQ(savedLine(report, QStringLiteral("Rich1")), element);
}

// A new rich view writes GapX="2" and GapY="1" even though it holds nothing else but its name and
// geometry.
TEST(RichViewTest, NewObjectWritesItsGapsAndTheDocumentItIsGiven)
{
    TfrxReport report;
    auto* page = report.CreateChild<TfrxReportPage>();
    auto* rich = page->CreateChild<TfrxRichView>();
    EXPECT_EQ(rich->Name(), QStringLiteral("Rich1"));
    EXPECT_EQ(savedLine(report, QStringLiteral("Rich1")),
        QStringLiteral("<TfrxRichView Name=\"Rich1\" Left=\"0\" Top=\"0\" Width=\"0\" Height=\"0\" ShowHint=\"False\" "
                       "GapX=\"2\" GapY=\"1\"/>"));
    // SetRtf stores the text plus a closing zero in RichEdit, 10 bytes for this 9-byte document,
    // and the saved PropData matches the one richPropData builds.
    rich->SetRtf("{\\rtf1 x}");
    EXPECT_EQ(rich->RichEdit, QByteArray("{\\rtf1 x}\0", 10));
    EXPECT_TRUE(savedLine(report, QStringLiteral("Rich1")).contains(richPropData("{\\rtf1 x}")));
}

// Both are templates (the .fp3 one too).
TEST(RichViewTest, CorpusFilesWithRichTextLoadWithoutMessagesAndSaveStably)
{
    const QDir corpus(QStringLiteral(LARKSPUR_CORPUS_DIR));
    const struct
    {
        const char* name;
        int richCount;
    } files[] = {
        {"servisoft-cb__Relatorios__Hidrosul_Proposta1.fr3", 10},
        {"dim4ikhot__InventoryControl__Reports__Raport.fp3", 8},
    };
    // GTEST_SKIP ends the whole test. If only the second file is missing, the first has already
    // been checked.
    for (const auto& file : files) {
        const QString path = corpus.filePath(QLatin1String(file.name));
        if (!QFile::exists(path))
            GTEST_SKIP() << "the corpus files with rich text are not at " LARKSPUR_CORPUS_DIR;
        SCOPED_TRACE(file.name);
        RecordingReporter reporter;
        TfrxReport report;
        report.SetErrorReporter(&reporter);
        report.LoadFromFile(path);
        EXPECT_TRUE(report.Errors().isEmpty()) << report.Errors().join(u'\n').toStdString();
        int richCount = 0;
        for (TfrxComponent* object : report.AllObjects())
            richCount += dynamic_cast<TfrxRichView*>(object) != nullptr;
        EXPECT_EQ(richCount, file.richCount);
        const QByteArray first = saveBytes(report);
        // The saved PropData values must equal the file's own in count and order, so no document
        // is rewritten on save.
        EXPECT_EQ(richDocuments(first), richDocuments(readFile(path)));
        EXPECT_EQ(richDocuments(first).size(), file.richCount);
        TfrxReport again;
        again.SetErrorReporter(&reporter);
        loadBytes(again, first);
        // Loading the first save and saving again must give identical bytes.
        EXPECT_EQ(saveBytes(again), first);
    }
}
