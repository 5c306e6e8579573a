// A template read from memory or a file is built straight from its bytes
// where that tells the same as its document; a sequential device always
// goes through the document. Both must give the same objects, messages and
// stream position, on whole and on damaged files.
#include "reporthelpers.h"
#include "loadcomparison.h"

#include "reportfile/memoview.h"
#include "reportfile/xmldocument.h"
#include "reportfile/xmlelementindex.h"
#include "reportfile/xmlreader.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <random>

namespace {

// Where the document reader leaves a device that holds bytes.
qint64 documentEnd(const QByteArray& bytes)
{
    // The position the document reader leaves on a buffer holding the bytes, or -1 if it throws. A
    // direct load must leave the device at the same place.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    TfrxXMLDocument document;
    try {
        document.LoadFromStream(&buffer);
    } catch (const std::exception&) {
        return -1;
    }
    return buffer.pos();
}

// Loads bytes both ways and compares; true when the bytes were built from
// directly.
bool expectSameLoad(const QByteArray& bytes, const std::string& what)
{
    SCOPED_TRACE(what);
    // The sequential device forces the document path and serves as the expected result. The buffer
    // can take the direct path, and its result must match in errors, saved bytes and the created
    // value.
    SequentialDevice sequential(bytes);
    const LoadedReport expected = loadForComparison(&sequential);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const LoadedReport actual = loadForComparison(&buffer);
    EXPECT_EQ(actual.errors, expected.errors);
    EXPECT_EQ(actual.saved, expected.saved);
    EXPECT_NEAR(actual.created, expected.created, 0.001);
    XMLElementIndex index;
    // Read accepting the bytes marks the direct path. Only then is the buffer's end position
    // compared, since a failed index says nothing about where the direct reader stops.
    const bool direct = index.Read(bytes);
    if (direct) {
        EXPECT_EQ(buffer.pos(), documentEnd(bytes));
    }
    return direct;
}

QByteArray withHeader(const QByteArray& root)
{
    // The header ends in CRLF, as the saved files do.
    return "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\r\n" + root;
}

// direct says whether the element index accepts the bytes. Comments, odd case, stray text,
// truncation between tags and bad values still go direct. Broken tags, a parking marker with
// children, non-ASCII element names, a missing header or root, and empty input do not. Either way
// the loaded result must match the document path.
TEST(StreamedLoadTest, OddTemplatesLoadAsTheirDocument)
{
    const QByteArray memo = "<TfrxMemoView Name=\"M\" Left=\"1\" Text=\"[A.&#34;x&#34;] текст\"/>";
    const QByteArray page = "<TfrxReportPage Name=\"P\">" + memo + "</TfrxReportPage>";
    const struct {
        const char* what;
        QByteArray bytes;
        bool direct;
    } cases[] = {
        {"plain", withHeader("<TfrxReport Version=\"4.15\">" + page + "</TfrxReport>"), true},
        {"comments and text between tags",
            withHeader("<!-- a -- b --><TfrxReport>x<!--->-->" + page + " y </TfrxReport>"), true},
        {"end tags in other case", withHeader("<TfrxReport><TfrxReportPage Name=\"P\"></tfrxreportpage></TFRXREPORT>"), true},
        {"end tag with attributes", withHeader("<TfrxReport>" + page + "</TfrxReport junk=\"1\">"), true},
        {"bytes end between tags", withHeader("<TfrxReport><TfrxReportPage Name=\"P\">" + memo), true},
        {"bytes end in a comment", withHeader("<TfrxReport>" + page + "<!-- open"), true},
        {"garbage after the root", withHeader("<TfrxReport>" + page + "</TfrxReport><<<"), true},
        {"empty tag as end", withHeader("<TfrxReport>" + page + "<>" + memo), true},
        {"empty root", withHeader("<TfrxReport Version=\"4.15\"/>"), true},
        {"name not first", withHeader("<TfrxReport><TfrxMemoView Left=\"2\" Name=\"Late\"/></TfrxReport>"), true},
        {"name with a reference", withHeader("<TfrxReport><TfrxMemoView Name=\"A&#66;\"/></TfrxReport>"), true},
        {"odd spacing", withHeader("<TfrxReport ><TfrxMemoView  Name = \"M\"  Left= \"3\" Text=\"a\"  /></TfrxReport>"), true},
        {"unknown class and its children", withHeader("<TfrxReport><TNoSuch Name=\"X\">" + memo + "</TNoSuch>" + page + "</TfrxReport>"), true},
        {"inherited element without ancestor", withHeader("<TfrxReport><inherited Name=\"Gone\">" + memo + "</inherited></TfrxReport>"), true},
        {"parking marker on an empty element", withHeader("<TfrxReport><TfrxMemoView Name=\"M\" ld=\"0\"/></TfrxReport>"), true},
        {"value that swallows the next name",
            withHeader("<TfrxReport ReportOptions.Author=\"a) ReportOptions.CreateDate=\"46369.5\">" + page + "</TfrxReport>"), true},
        {"parent report that is missing", withHeader("<TfrxReport ParentReport=\"no-such-parent.fr3\">" + page + "</TfrxReport>"), true},
        {"bad values", withHeader("<TfrxReport><TfrxMemoView Name=\"M\" Left=\"x\" HAlign=\"haNowhere\" Frame.Typ=\"q\"/></TfrxReport>"), true},
        {"unterminated value", withHeader("<TfrxReport><TfrxMemoView Name=\"M\" Text=\"abc/></TfrxReport>"), true},
        {"old format header", "<?xml version=\"1.0\"?><TfrxReport><TfrxMemoView Name=\"M\" Text=\"\xD2\xE5\xEA\xF1\xF2\"/></TfrxReport>", true},
        {"characters beyond the basic plane and noncharacters",
            withHeader("<TfrxReport><TfrxMemoView Name=\"M\" Text=\"\xF0\x9F\x98\x80 \xEF\xBF\xBE \xEF\xBF\xBF \xEE\x80\x80\"/></TfrxReport>"), true},
        {"overlong form and surrogate", withHeader("<TfrxReport><TfrxMemoView Name=\"M\" Text=\"\xC0\xAF \xED\xA0\x80\"/></TfrxReport>"), true},
        {"windows-1251 value", withHeader("<TfrxReport><TfrxMemoView Name=\"M\" Text=\"\xD2\xE5\xEA\xF1\xF2\"/></TfrxReport>"), true},
        {"byte order mark in front", "\xEF\xBB\xBF" + withHeader("<TfrxReport>" + page + "</TfrxReport>"), true},
        {"byte order mark in a text", withHeader("<TfrxReport><TfrxMemoView \xEF\xBB\xBFName=\"M\"/></TfrxReport>"), true},
        {"mismatched end tag", withHeader("<TfrxReport>" + page + "<TfrxReportPage Name=\"Q\"></TfrxMemoView></TfrxReport>"), false},
        {"bytes end in a tag", withHeader("<TfrxReport>" + page + "<TfrxMemoView Name=\"N"), false},
        {"'<' in a tag", withHeader("<TfrxReport>" + page + "<TfrxMemoView Name=\"<\"/></TfrxReport>"), false},
        {"parking marker with children", withHeader("<TfrxReport><TfrxReportPage Name=\"P\" ld=\"0\">" + memo + "</TfrxReportPage></TfrxReport>"), false},
        {"element name beyond ASCII", withHeader("<TfrxReport><Страница Name=\"P\"/></TfrxReport>"), false},
        {"no header", "<TfrxReport>" + page + "</TfrxReport>", false},
        {"no root", withHeader("</TfrxReport>"), false},
        {"nothing", QByteArray(), false},
    };
    // Each case is checked twice: both loads must agree, and the path taken must be the expected
    // one.
    for (const auto& c : cases)
        EXPECT_EQ(expectSameLoad(c.bytes, c.what), c.direct) << c.what;
}

TEST(StreamedLoadTest, NestingBeyondTheReaderLimitGoesThroughTheDocument)
{
    // The loop runs MaxDepth + 2 times, so the pages, together with the root, go past the reader's
    // limit and none is closed.
    QByteArray deep;
    for (int i = 0; i <= TfrxXMLReader::MaxDepth + 1; ++i)
        deep += "<TfrxReportPage Name=\"P" + QByteArray::number(i) + "\">";
    EXPECT_FALSE(expectSameLoad(withHeader("<TfrxReport>" + deep), "deep"));
}

QList<QByteArray> sampleTemplates()
{
    QList<QByteArray> samples;
    const QDir examples(QStringLiteral(LARKSPUR_SOURCE_DIR "/examples"));
    const QDir corpus(QStringLiteral(LARKSPUR_CORPUS_DIR));
    // Both folders are read. A missing corpus only leaves the examples, and files that cannot be
    // opened are skipped.
    for (const QDir& dir : {examples, corpus}) {
        for (const QString& name : dir.entryList({QStringLiteral("*.fr3")}, QDir::Files)) {
            QFile file(dir.filePath(name));
            if (file.open(QIODevice::ReadOnly))
                samples.append(file.readAll());
        }
    }
    return samples;
}

TEST(StreamedLoadTest, ExamplesAndCorpusWholeAndDamagedLoadAsTheirDocument)
{
    const QList<QByteArray> samples = sampleTemplates();
    ASSERT_FALSE(samples.isEmpty());
    // A fixed seed makes the damage the same on every run, so a failing variant can be reproduced.
    std::mt19937 random(20261214);
    // Draws from 0 to count - 1, so count must be above zero. The empty check in the loop and the
    // size of specials ensure that.
    const auto pick = [&random](qsizetype count) {
        return std::uniform_int_distribution<qsizetype>(0, count - 1)(random);
    };
    static const char specials[] = {'<', '>', '"', '/', ' ', '&', '=', '-', '!', '\xD0', '\xFF'};
    int direct = 0;
    for (qsizetype s = 0; s < samples.size(); ++s) {
        direct += expectSameLoad(samples[s], "sample " + std::to_string(s)) ? 1 : 0;
        // Twelve damaged variants per sample. Variant k makes 1 + k % 3 changes, so k = 0, 1, 2, 3
        // make 1, 2, 3, 1. Each change removes a byte, doubles one, truncates there, or overwrites
        // it with a character that matters to the syntax.
        for (int k = 0; k < 12; ++k) {
            QByteArray bytes = samples[s];
            for (int change = 0; change < 1 + k % 3 && !bytes.isEmpty(); ++change) {
                const qsizetype at = pick(bytes.size());
                switch (pick(4)) {
                case 0: bytes.remove(at, 1); break;
                case 1: bytes.insert(at, bytes[at]); break;
                case 2: bytes.truncate(at); break;
                default: bytes[at] = specials[pick(sizeof specials)]; break;
                }
            }
            // Which path a damaged file takes does not matter; only agreement with the document
            // path is checked.
            expectSameLoad(bytes, "sample " + std::to_string(s) + " damaged " + std::to_string(k));
        }
    }
    // Old single-byte files and parked elements aside, real files are built
    // from directly.
    EXPECT_GT(direct, samples.size() * 3 / 4);
}

// The template starts after a 6-byte prefix and is followed by extra bytes. Loading from position
// 6 must succeed, and the file must be left exactly where the trailing bytes begin, with none of
// them consumed.
TEST(StreamedLoadTest, FilesAreReadInPlaceAndLeftWhereTheDocumentEnds)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.fr3"));
    const QByteArray bytes = withHeader("<TfrxReport><TfrxReportPage Name=\"P\"/></TfrxReport>trailing");
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("prefix" + bytes);
    out.close();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ASSERT_TRUE(file.seek(6));
    RecordingReporter reporter;
    TfrxReport report;
    report.SetErrorReporter(&reporter);
    report.LoadFromStream(&file);
    EXPECT_TRUE(report.Errors().isEmpty());
    EXPECT_NE(report.FindObject(QStringLiteral("P")), nullptr);
    EXPECT_EQ(file.pos(), 6 + bytes.indexOf("trailing"));
}

// A device opened in text mode turns CRLF into LF as it is read, so the Hint holds "a\nb".
TEST(StreamedLoadTest, TextModeDevicesAreReadAsTheyTranslate)
{
    QByteArray bytes = withHeader("<TfrxReport>\r\n<TfrxMemoView Name=\"M\" Hint=\"a\r\nb\"/>\r\n</TfrxReport>");
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly | QIODevice::Text);
    RecordingReporter reporter;
    TfrxReport report;
    report.SetErrorReporter(&reporter);
    report.LoadFromStream(&buffer);
    const auto* memo = dynamic_cast<TfrxMemoView*>(report.FindObject(QStringLiteral("M")));
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->Hint.toString(), QStringLiteral("a\nb"));
}

} // namespace
