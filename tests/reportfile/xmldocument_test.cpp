/*
 * Exercises the XML report document end to end: reading byte streams into a tree of items,
 * rejecting malformed input, decoding attribute bytes, parking marked subtrees during partial
 * loads, and writing trees back to buffers and files. Most tests wrap bytes with bufferOf and load
 * them through TfrxXMLDocument::LoadFromStream. They then compare the tree as text through dump,
 * or write it back through save and compare bytes. Parked items remember only a stream offset, so
 * the document must keep the loaded stream, or its temporary file, readable for later LoadItem,
 * UnloadItem and save calls. File tests check that SaveToFile replaces the target whole and leaves
 * it untouched when writing fails.
 */
#include "reportfile/ansicodepage.h"
#include "platform/atomicfile.h"
#include "reportfile/fileerror.h"
#include "reportfile/reportfileerrors.h"
#include "reportfile/xmldocument.h"
#include "reportfile/xmlitem.h"
#include "reportfile/xmlreader.h"
#include "reportfile/xmlwriter.h"

#include "printers.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

namespace {

// The declaration that counts as the current format, as HeaderDecidesOldVersion shows; every
// well-formed input here starts with it, and every save output begins with it too.
const QByteArray kHeader = R"(<?xml version="1.0" encoding="utf-8" standalone="no"?>)";

// The buffer is handed over as a unique_ptr so it can outlive the load call; the partial-load
// tests read parked items back from it long after LoadFromStream returns.
std::unique_ptr<QBuffer> bufferOf(const QByteArray& bytes)
{
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    return buffer;
}

// One line per item: depth, name, text, flags.
QString dump(const TfrxXMLItem* item, int depth = 0)
{
    // Two spaces per depth level, then the name and the raw attribute text joined by a bar, so an
    // element without attributes ends in a bare bar, as in the 'a|' lines of the expected trees.
    QString out = QString(depth * 2, ' ') + item->Name() + "|" + item->Text();
    // Only unloadable items get a third field: 'parkable' while their children are in memory,
    // otherwise 'parked@' and the offset they would be read back from, which the partial-load
    // tests compare with indexOf positions.
    if (item->Unloadable())
        out += item->Loaded() ? "|parkable" : QString("|parked@%1").arg(item->Offset());
    out += "\n";
    for (int i = 0; i < item->Count(); ++i)
        out += dump(item->Items(i), depth + 1);
    return out;
}

// Any exception from LoadFromStream passes straight through to the calling test; only a successful
// load is dumped.
QString load(const QByteArray& bytes, bool partial = false)
{
    TfrxXMLDocument document;
    document.LoadFromStream(bufferOf(bytes), partial);
    return dump(document.Root());
}

// The bytes of parked items come from the stream they were parked in, so the document's loaded
// stream must still be open when this runs.
QByteArray save(TfrxXMLDocument& document)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    document.SaveToStream(&out);
    return out.data();
}

// The tree is left empty in cases where only the thrown exception matters.
struct LoadCase
{
    const char* name;
    QByteArray input;
    const char* tree;
};

TEST(ReadTest, BuildsTreesFromTags)
{
    // Attribute text is kept as written, entities and a trailing blank included. Character data,
    // comments (even with dash runs or tag-like content) and anything after the root element are
    // dropped. End tags match start tags in any case, and an element still open at end of input is
    // closed quietly. A full load strips the ld marker only when a blank precedes it, as the two
    // marker cases show.
    const LoadCase cases[] = {
        {"header only", kHeader + "\r\n", "|\n"},
        {"empty element", kHeader + "<a><b/></a>", "a|\n  b|\n"},
        {"trailing blank", kHeader + R"(<a><b x="1" /></a>)", "a|\n  b|x=\"1\" \n"},
        {"attributes", kHeader + R"(<r Name="x" v="&#60;"><c a="1"/></r>)", "r|Name=\"x\" v=\"&#60;\"\n  c|a=\"1\"\n"},
        {"unclosed at end", kHeader + "<a><b>", "a|\n  b|\n"},
        {"comment", kHeader + "<!-- x --><a><!-- <b> --><c/></a>", "a|\n  c|\n"},
        {"dash run", kHeader + "<a><!-- x ---><d/> --><c/></a>", "a|\n  c|\n"},
        {"character data", kHeader + "\xEF\xBB\xBF text <a>text<b/>more</a> after", "a|\n  b|\n"},
        {"bom before header", "\xEF\xBB\xBF" + kHeader + "<a/>", "a|\n"},
        {"end tag case", kHeader + "<Page><x/></PAGE>", "Page|\n  x|\n"},
        {"nothing after root", kHeader + "<a/><b/>", "a|\n"},
        {"marker kept when full", kHeader + R"(<page2 ld="0"><x/></page2>)", "page2|ld=\"0\"\n  x|\n"},
        {"marker removed when full", kHeader + R"(<page2 a="1" ld="0"><x/></page2>)", "page2|a=\"1\"\n  x|\n"},
        {"cyrillic", kHeader + QByteArray(R"(<a t="Привет"/>)"), "a|t=\"Привет\"\n"},
    };
    for (const LoadCase& c : cases)
        EXPECT_EQ(load(c.input), QString::fromUtf8(c.tree)) << c.name;
}

TEST(ReadTest, MalformedInputIsInvalidFileFormat)
{
    // The depth case replaces each x with '<a>', so the input opens MaxDepth + 2 nested elements,
    // two beyond the reader's limit.
    const LoadCase cases[] = {
        {"no header", "<a/>", ""},
        {"empty", "", ""},
        {"gzip", QByteArray("\x1F\x8B\x08\x00", 4), ""},
        {"mismatched end", kHeader + "<a><b></c></a>", ""},
        {"lt inside tag", kHeader + "<a <b/>", ""},
        {"ends inside tag", kHeader + "<a><b x=\"1\"", ""},
        {"too deep", kHeader + QByteArray(TfrxXMLReader::MaxDepth + 2, 'x').replace("x", "<a>"), ""},
    };
    for (const LoadCase& c : cases) {
        // Both load modes must reject every case, so partial loading cannot skip over any of these
        // faults.
        for (bool partial : {false, true}) {
            TfrxXMLDocument document;
            try {
                document.LoadFromStream(bufferOf(c.input), partial);
                ADD_FAILURE() << c.name;
            } catch (const TfrxInvalidXMLException& error) {
                // Every format fault ends as TfrxInvalidXMLException with this one fixed message,
                // whatever its cause.
                EXPECT_STREQ(error.what(), "Invalid file format") << c.name;
            }
        }
    }
}

TEST(ReadTest, FuzzFindingsLoadOrFailCleanly)
{
    // An input found by fuzzing: its broken declaration is still accepted as a header, and the
    // rest loads as the single element in the expected dump, the same in both modes.
    const LoadCase cases[] = {
        {"header ends after version=", "<?xml ve/version=><-!- c -------------------------------------wir>", "-!-|c -------------------------------------wir\n"},
    };
    for (const LoadCase& c : cases)
        for (bool partial : {false, true})
            EXPECT_EQ(load(c.input, partial), QString::fromUtf8(c.tree)) << c.name;
}

TEST(ReadTest, KeepsPartOfTreeBuiltBeforeError)
{
    TfrxXMLDocument document;
    // The mismatched end tag throws, but the document is not cleared: items completed before the
    // fault stay in the tree.
    EXPECT_THROW(document.LoadFromStream(bufferOf(kHeader + "<r><a/><b></c></r>"), false), TfrxInvalidXMLException);
    // b is appended only once its end tag is read.
    EXPECT_EQ(dump(document.Root()), "r|\n  a|\n");
}

TEST(ReadTest, HeaderDecidesOldVersion)
{
    // Only a version 1.0 declaration without standalone marks the old format; adding standalone or
    // giving another version makes it current, as these four cases show.
    const struct
    {
        QByteArray header;
        bool old;
    } cases[] = {
        {kHeader, false},
        {R"(<?xml version="1.0" encoding="utf-8"?>)", true},
        {R"(<?xml version="1.0"?>)", true},
        {R"(<?xml version="1.1"?>)", false},
    };
    for (const auto& c : cases) {
        TfrxXMLDocument document;
        document.LoadFromStream(bufferOf(c.header + "<a/>"), false);
        EXPECT_EQ(document.OldVersion(), c.old) << c.header.constData();
    }
}

TEST(ReadTest, RootWithNameKeepsItAndMatchesEndTag)
{
    TfrxXMLDocument document;
    // A root named before loading fixes the outer element the file must have: a matching root is
    // read into it, and a root with another name makes the next load throw.
    document.Root()->SetName("preparedreport");
    document.LoadFromStream(bufferOf(kHeader + "<preparedreport><x/></preparedreport>"), false);
    EXPECT_EQ(document.Root()->Name(), "preparedreport");
    EXPECT_EQ(document.Root()->Count(), 1);
    EXPECT_THROW(document.LoadFromStream(bufferOf(kHeader + "<other><x/></other>"), false), TfrxInvalidXMLException);
}

TEST(ReadTest, ReaderGivesBackBytesReadAhead)
{
    QBuffer buffer;
    buffer.setData(kHeader + "<a/>tail");
    buffer.open(QIODevice::ReadOnly);
    {
        // The block ends the reader's life before readAll, so the check sees where the reader
        // leaves the device, just past the root element although it read ahead.
        TfrxXMLReader reader(&buffer);
        reader.ReadHeader();
        TfrxXMLItem item;
        reader.ReadRootItem(&item);
    }
    EXPECT_EQ(buffer.readAll(), "tail");
}

TEST(EncodingTest, DecodesEachAttributeValueOnItsOwn)
{
    // UTF-8, windows-1251 and plain ASCII values in one tag.
    const QByteArray tag = "<a u=\"" + QString::fromUtf8("Жук").toUtf8() + "\" w=\"\xC6\xF3\xEA\" n=\"x\"/>";
    // Both headers give the same values, so each value's encoding is judged from its own bytes,
    // not from the declaration.
    for (const QByteArray& header : {kHeader, QByteArray(R"(<?xml version="1.0" encoding="utf-8"?>)")}) {
        TfrxXMLDocument document;
        document.LoadFromStream(bufferOf(header + tag), false);
        const TfrxXMLItem* a = document.Root();
        EXPECT_EQ(a->Prop("u"), QString::fromUtf8("Жук"));
        // The windows-1251 bytes of w decode to the same word as the UTF-8 bytes of u.
        EXPECT_EQ(a->Prop("w"), QString::fromUtf8("Жук"));
        EXPECT_EQ(a->Prop("n"), "x");
        // The next save writes both as UTF-8.
        EXPECT_TRUE(save(document).contains(QString::fromUtf8(R"(u="Жук" w="Жук")").toUtf8()));
    }
}

TEST(EncodingTest, CodePageComesFromTheEnvironment)
{
    // Saved here and restored after the loop; EXPECT_EQ does not return early, so the restore
    // always runs.
    const QByteArray saved = qgetenv("LARKSPUR_ANSI_CODEPAGE");
    const struct
    {
        const char* codePage;
        QByteArray bytes;
        const char* text;
    } cases[] = {
        {"windows-1251", "\xC6\xF3\xEA", "Жук"},
        {"windows-1252", "caf\xE9", "café"},
        {"GBK", "\xD6\xD0\xCE\xC4", "中文"},
        {"no-such-code-page", "\xC6\xF3\xEA", "Жук"},
    };
    // Each case sets the variable before a new load and gets a different result, so the code page
    // is looked up again for every load. The unknown name decodes like windows-1251.
    for (const auto& c : cases) {
        qputenv("LARKSPUR_ANSI_CODEPAGE", c.codePage);
        TfrxXMLDocument document;
        document.LoadFromStream(bufferOf(kHeader + "<a v=\"" + c.bytes + "\"/>"), false);
        EXPECT_EQ(document.Root()->Prop("v"), QString::fromUtf8(c.text)) << c.codePage;
    }
    qputenv("LARKSPUR_ANSI_CODEPAGE", saved);
}

TEST(EncodingTest, ValidatesUtf8Strictly)
{
    const struct
    {
        QByteArray bytes;
        bool valid;
    } cases[] = {
        {"plain", true}, {"\xD0\x96", true}, {"\xF0\x9F\x98\x80", true}, {"\xC0\xAF", false},
        {"\xED\xA0\x80", false}, {"\xF4\x90\x80\x80", false}, {"\xD0", false}, {"\xC6\xF3\xEA", false},
        {"12345678\xD0\x96" "12345678", true},
    };
    // Rejected: overlong forms, surrogates, code points above U+10FFFF, cut-short sequences and
    // windows-1251 text. The last case puts a valid two-byte sequence between eight-byte ASCII
    // runs.
    for (const auto& c : cases)
        EXPECT_EQ(isValidUtf8(c.bytes.constData(), c.bytes.size()), c.valid) << c.bytes.toHex().constData();
}

TEST(EncodingTest, ReusedBufferDecodesAsTheGeneralDecoder)
{
    // Every sequence kind at every place of a sixteen-byte block, between
    // ASCII runs of every length: the block decoder hands the run before
    // a sequence over and takes two-byte sequences on its own.
    const QByteArray sequences[] = {
        "\xD0\x96", "\xC2\x80", "\xDF\xBF", "\xE2\x82\xAC", "\xF0\x9F\x98\x80",
        // Malformed: overlong, cut short, a lone continuation, a surrogate, Windows-1251.
        "\xC0\xAF", "\xC1\xBF", "\xD0", "\xD0\x41", "\x96", "\xED\xA0\x80", "\xC6\xF3\xEA",
    };
    // One string reused for every case, so leftovers from a longer earlier decode must never show
    // in a shorter later one.
    QString reused;
    for (const QByteArray& sequence : sequences) {
        for (int before = 0; before <= 20; ++before) {
            for (int after : {0, 1, 15, 17}) {
                // The sequence appears twice around a quote, after 0 to 20 ASCII bytes and before
                // runs shorter and longer than one sixteen-byte block, so it lands at every offset
                // within a block.
                const QByteArray bytes = QByteArray(before, 'a') + sequence + "\"" + sequence + QByteArray(after, 'z');
                decodeAttributeText(bytes.constData(), bytes.size(), reused);
                // The overload that fills a reused string must match the one that returns a fresh
                // string.
                EXPECT_EQ(reused, decodeAttributeText(bytes.constData(), bytes.size())) << bytes.toHex().constData();
            }
        }
    }
}

TEST(PartialLoadTest, ParksMarkedElementsAtTheirStart)
{
    const QByteArray text = kHeader + R"(<r><page1 ld="0"><x/></page1><page2 a="1" ld="0"><y><z/></y></page2><k/></r>)";
    TfrxXMLDocument document;
    document.LoadFromStream(bufferOf(text), true);
    const qint64 first = text.indexOf("<page1") - 0;
    const qint64 second = text.indexOf("<page2");
    // page1 has no blank before its marker: loaded in full, marker kept.
    EXPECT_EQ(dump(document.Root()),
        QString("r|\n  page1|ld=\"0\"\n    x|\n  page2|a=\"1\"|parked@%1\n  k|\n").arg(second));
    Q_UNUSED(first);
    TfrxXMLItem* page2 = document.Root()->Items(1);
    // LoadItem reads the children back from the loaded stream at that offset; the item stays
    // unloadable but is now loaded, hence 'parkable'.
    document.LoadItem(page2);
    EXPECT_EQ(dump(page2), "page2|a=\"1\"|parkable\n  y|\n    z|\n");
}

TEST(PartialLoadTest, SkippedSubtreesAreCheckedLikeLoadedOnes)
{
    // A mismatched end tag, or a stray '<' inside a parked subtree, still throws: skipped content
    // is parsed, not just scanned for the end tag.
    for (const QByteArray& body : {QByteArray(R"(<r><p a="1" ld="0"><x></y></p></r>)"), QByteArray(R"(<r><p a="1" ld="0"><x <></p></r>)")}) {
        TfrxXMLDocument document;
        EXPECT_THROW(document.LoadFromStream(bufferOf(kHeader + body), true), TfrxInvalidXMLException) << body.constData();
    }
    const QByteArray text = kHeader + R"(<r><p a="1" ld="0"><x><y/><!-- </p> --></x>)";
    // The load succeeds although p and r are never closed, and the '</p>' inside the comment is
    // not taken as p's end; indexOf("<r>") + 3 is where '<p' starts, right after '<r>'.
    EXPECT_EQ(load(text, true), QString("r|\n  p|a=\"1\"|parked@%1\n").arg(text.indexOf("<r>") + 3));
}

TEST(PartialLoadTest, SaveCopiesParkedItemsFromTheStream)
{
    QByteArray text = kHeader + "<r>";
    // Fifty pages, each with Cyrillic text and an encoded line break, so the copied bytes of
    // parked items must survive exactly.
    for (int i = 0; i < 50; ++i)
        text += QString(R"(<page%1 n="%1" ld="0"><m t="Текст %1"/><m t="&#13;&#10;"/></page%1>)").arg(i).toUtf8();
    text += "</r>";
    TfrxXMLDocument document;
    document.LoadFromStream(bufferOf(text), true);
    ASSERT_EQ(document.Root()->Count(), 50);
    // A parked page has no children in memory.
    EXPECT_EQ(document.Root()->Items(7)->Count(), 0);
    // Written back, pages keep their marker, so the file is reproduced byte for byte.
    EXPECT_EQ(save(document), text);
    // Saving copies parked bytes without loading the items into the tree.
    EXPECT_EQ(document.Root()->Items(7)->Count(), 0);
}

TEST(PartialLoadTest, UnloadAndLoadItemMixWithTheLoadedStream)
{
    QByteArray text = kHeader + R"(<r><p0 a="0" ld="0"><x v="0"/></p0><p1 a="1" ld="0"><x v="1"/></p1></r>)";
    QTemporaryDir folder;
    TfrxXMLDocument document;
    // Unloaded items are written to a temporary file in this folder.
    document.SetTempDir(folder.path());
    document.LoadFromStream(bufferOf(text), true);
    TfrxXMLItem* p0 = document.Root()->Items(0);
    TfrxXMLItem* p1 = document.Root()->Items(1);
    document.LoadItem(p0);
    p0->Items(0)->SetProp("v", "changed");
    // Unloading a changed item parks it again. Its new offset is not below the input's length, and
    // the temporary file now exists under the chosen folder, readable by its owner only.
    document.UnloadItem(p0);
    EXPECT_FALSE(p0->Loaded());
    EXPECT_GE(p0->Offset(), text.size());
    EXPECT_TRUE(document.TempFileCreated());
    EXPECT_TRUE(document.TempFile().startsWith(folder.path()));
    EXPECT_TRUE(QFileInfo(document.TempFile()).permissions() & QFile::ReadOwner);
    EXPECT_FALSE(QFileInfo(document.TempFile()).permissions() & QFile::ReadOther);

    document.LoadItem(p1);  // still in the loaded stream
    EXPECT_EQ(p1->Items(0)->Prop("v"), "1");
    document.LoadItem(p0);  // from the temporary file
    EXPECT_EQ(p0->Items(0)->Prop("v"), "changed");
    document.UnloadItem(p0);
    // The save takes p0 from the temporary file and p1 from the loaded stream, and the change made
    // before unloading is kept.
    EXPECT_EQ(save(document), kHeader + R"(<r><p0 a="0" ld="0"><x v="changed"/></p0><p1 a="1" ld="0"><x v="1"/></p1></r>)");

    const QString tempFile = document.TempFile();
    // Clear deletes the temporary file.
    document.Clear();
    EXPECT_FALSE(QFile::exists(tempFile));
}

TEST(WriteTest, WritesLinesWithAndWithoutIndent)
{
    TfrxXMLDocument document;
    TfrxXMLItem* r = document.Root();
    r->SetName("r");
    TfrxXMLItem* c = r->Add("c");
    // A text without a leading blank gets one on writing, while t's own leading blank is not
    // doubled.
    c->SetText(R"(Name="C1")");
    c->Add("d");
    TfrxXMLItem* v = r->Add("v");
    v->SetValue("text");
    TfrxXMLItem* u = r->Add("page2");
    // An unloadable item is written with its ld marker appended, even with no other attributes.
    u->SetUnloadable(true);
    TfrxXMLItem* t = r->Add("t");
    t->SetText(R"( x="1")");
    // Without auto-indent nothing is added anywhere, not even after the declaration; Value is
    // written as element content between the tags.
    EXPECT_EQ(save(document), kHeader + R"(<r><c Name="C1"><d/></c><v>text</v><page2 ld="0"/><t x="1"/></r>)");
    // With auto-indent, CRLF follows the declaration and every element, and each level indents two
    // more spaces.
    document.SetAutoIndent(true);
    EXPECT_EQ(save(document), kHeader + "\r\n<r>\r\n  <c Name=\"C1\">\r\n    <d/>\r\n  </c>\r\n  <v>text</v>\r\n"
                                        "  <page2 ld=\"0\"/>\r\n  <t x=\"1\"/>\r\n</r>\r\n");
}

TEST(WriteTest, RoundTripsFixtureByteForByte)
{
    // The fixture was saved with auto-indent, so loading and saving it must reproduce every byte,
    // indentation included.
    QFile file(QStringLiteral(LARKSPUR_TEST_DATA "/reportfile/data/template.fr3"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    TfrxXMLDocument document;
    document.SetAutoIndent(true);
    document.LoadFromStream(bufferOf(bytes), false);
    EXPECT_EQ(save(document), bytes);
}

TEST(FileTest, SaveToFileReplacesAtomicallyAndReloads)
{
    QTemporaryDir folder;
    const QString name = folder.filePath("report.fr3");
    TfrxXMLDocument document;
    document.Root()->SetName("r");
    document.Root()->Add("a")->SetText(R"(v="1")");
    document.SaveToFile(name);
    document.Root()->Items(0)->SetProp("v", "2");
    // The second save replaces the existing file.
    document.SaveToFile(name);
    EXPECT_EQ(document.Root()->Items(0)->Prop("v"), "2");
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), kHeader + R"(<r><a v="2"/></r>)");
    // No temporary or backup file is left beside the target.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"report.fr3"});
}

TEST(FileTest, SavingOverTheLoadedFileKeepsParkedItems)
{
    QTemporaryDir folder;
    const QString name = folder.filePath("report.fp3");
    const QByteArray text = kHeader + R"(<r><p a="1" ld="0"><x v="1"/></p><q v="0"/></r>)";
    {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    TfrxXMLDocument document;
    document.LoadFromFile(name);
    // ld follows a blank here, so loading from a file parks p as well.
    ASSERT_FALSE(document.Root()->Items(0)->Loaded());
    document.Root()->Items(1)->SetProp("v", "2");
    // Saving twice over the file p was parked in must keep p readable: afterwards it still loads
    // with its original child, and the file holds p unchanged next to q's new value.
    document.SaveToFile(name);
    document.SaveToFile(name);
    ASSERT_FALSE(document.Root()->Items(0)->Loaded());
    document.LoadItem(document.Root()->Items(0));
    EXPECT_EQ(document.Root()->Items(0)->Items(0)->Prop("v"), "1");
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), kHeader + R"(<r><p a="1" ld="0"><x v="1"/></p><q v="2"/></r>)");
}

TEST(FileTest, FailedSaveKeepsThePreviousFile)
{
    QTemporaryDir folder;
    const QString name = folder.filePath("report.fr3");
    {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old content");
    }
    // A parked item whose offset points at garbage makes the writing fail half-way.
    TfrxXMLDocument document;
    document.LoadFromStream(bufferOf(kHeader + R"(<r><p a="1" ld="0"><x/></p></r>)"), true);
    // Offset 1 points into the declaration rather than at '<p', so copying the parked item throws
    // once writing has begun.
    document.Root()->Items(0)->SetOffset(1);
    EXPECT_THROW(document.SaveToFile(name), TfrxInvalidXMLException);
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The target keeps its old content, and no partial file is left in the folder.
    EXPECT_EQ(file.readAll(), "old content");
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"report.fr3"});
}

TEST(FileTest, UnreplaceableTargetRaisesAndStays)
{
    QTemporaryDir folder;
    const QString name = folder.filePath("report.fr3");
    // A directory holding a file now sits at the target path, so the file cannot replace it.
    ASSERT_TRUE(QDir(folder.path()).mkpath("report.fr3/keep"));
    TfrxXMLDocument document;
    document.Root()->SetName("r");
    // SaveToFile throws FileWriteError, and the directory and its content survive.
    EXPECT_THROW(document.SaveToFile(name), FileWriteError);
    EXPECT_TRUE(QDir(name).exists("keep"));
}

TEST(FileTest, MissingFileRaisesOpenError)
{
    TfrxXMLDocument document;
    try {
        document.LoadFromFile("/nonexistent/x.fr3");
        FAIL();
    } catch (const TfrxFileError& error) {
        // The message starts with the quoted path; the rest is not checked.
        EXPECT_TRUE(QString::fromUtf8(error.what()).startsWith("Cannot open file \"/nonexistent/x.fr3\". "));
    }
}

TEST(CorpusTest, RealTemplatesLoadAndRoundTrip)
{
    const QString corpus = QStringLiteral(LARKSPUR_CORPUS_DIR);
    // Skipped when the corpus folder is missing; otherwise every .fr3 and .fp3 in it must load
    // with a non-empty root.
    if (!QDir(corpus).exists())
        GTEST_SKIP() << "no corpus";
    int files = 0;
    QDirIterator it(corpus, {"*.fr3", "*.fp3"}, QDir::Files);
    while (it.hasNext()) {
        const QString path = it.next();
        ++files;
        TfrxXMLDocument document;
        document.LoadFromFile(path);
        EXPECT_GT(document.Root()->Count(), 0) << path.toStdString();
        // The first save is the reference: reading it back must give the same tree, and saving
        // that again the same bytes.
        const QByteArray first = save(document);
        // What we write reads back to the same tree and the same bytes.
        TfrxXMLDocument again;
        again.LoadFromStream(bufferOf(first), false);
        EXPECT_EQ(dump(again.Root()), dump(document.Root())) << path.toStdString();
        EXPECT_EQ(save(again), first) << path.toStdString();
        // The UTF-8 replacement character in the output would mean some attribute bytes failed to
        // decode.
        EXPECT_FALSE(first.contains("\xEF\xBF\xBD")) << "replacement character in " << path.toStdString();
    }
    EXPECT_GT(files, 0);
}

} // namespace
