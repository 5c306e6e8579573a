/*
 * Checks pdfIncrementalUpdate and the PdfReader used both to read its input and to check its
 * result. pdfIncrementalUpdate appends links, an outline and document information to an existing
 * PDF without changing the PDF's bytes. assemble builds small PDFs byte by byte; the update tests
 * append sampleNavigation to twoPages and follow the new objects through the reader. Further tests
 * check that updates chain, that pages outside the document and overly deep outlines are refused,
 * how text, numbers and dates are written, and that broken or random bytes only raise
 * PdfFormatError or std::invalid_argument.
 */
#include "reportpack/exports/pdfnavigation.h"
#include "reportpack/exports/pdfobjects.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>

#include <random>

namespace {

// A PDF laid out the way QPdfWriter lays it out: catalog, information, page
// tree, pages of 600 x 800 points, one xref table and a trailer with /ID.
// The bodies are the objects 1, 2, ... in order.
QByteArray assemble(const std::vector<QByteArray>& bodies, const QByteArray& trailerExtra = "/Root 1 0 R\n/Info 2 0 R\n")
{
    QByteArray pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<qsizetype> offsets;
    for (std::size_t index = 0; index < bodies.size(); ++index) {
        // Each object's byte offset is recorded before it is written, as the xref table needs.
        offsets.push_back(pdf.size());
        pdf += QByteArray::number(qulonglong(index + 1)) + " 0 obj\n" + bodies[index] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // Entry 0 is the free head of the list, so the table and /Size count one more than the bodies.
    pdf += "xref\n0 " + QByteArray::number(qulonglong(bodies.size() + 1)) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    // trailerExtra lets callers drop /Root or /Info to build broken files; /ID is always added.
    pdf += "trailer\n<<\n/Size " + QByteArray::number(qulonglong(bodies.size() + 1)) + '\n' + trailerExtra
        + "/ID [<00112233445566778899AABBCCDDEEFF> <00112233445566778899AABBCCDDEEFF>]\n>>\nstartxref\n"
        + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

// Two pages; the second already has an annotation (object 6) in an
// indirect /Annots array (object 7), as Qt writes its own links. The first
// uses a font named as QPdfWriter names its subsets (objects 9 to 11).
QByteArray twoPages()
{
    return assemble({
        "<<\n/Type /Catalog\n/Pages 3 0 R\n/Metadata 8 0 R\n>>",
        "<<\n/Producer (Test producer)\n/Title (Old title)\n>>",
        "<<\n/Type /Pages\n/Kids [4 0 R 5 0 R]\n/Count 2\n>>",
        "<<\n/Type /Page\n/Parent 3 0 R\n/MediaBox [0 0 600 800]\n/Resources << /Font << /F1 9 0 R >> >>\n>>",
        "<<\n/Type /Page\n/Parent 3 0 R\n/Annots 7 0 R\n/MediaBox [0 0 600 800]\n>>",
        "<<\n/Type /Annot\n/Subtype /Link\n/Rect [0 0 1 1]\n>>",
        "[6 0 R]",
        "<< /Length 0 >>\nstream\n\nendstream",
        "<<\n/Type /Font\n/Subtype /Type0\n/BaseFont /Test\n/DescendantFonts [10 0 R]\n>>",
        "<<\n/Type /Font\n/Subtype /CIDFontType2\n/BaseFont /Test\n/FontDescriptor 11 0 R\n>>",
        "<<\n/Type /FontDescriptor\n/FontName /QXAAAA+Test\n>>",
    });
}

PdfObject resolved(const PdfReader& reader, const PdfObject* value)
{
    if (!value)
        return {};
    // Follows one level of reference; a direct value comes back as it is, and a null pointer as an
    // empty object.
    return value->isReference() ? reader.object(value->objectNumber).value : *value;
}

QByteArray rawOf(const PdfObject* value)
{
    // Missing entries print as (missing), so a failed comparison shows that the key was absent.
    return value ? value->raw : QByteArray("(missing)");
}

PdfNavigation sampleNavigation()
{
    PdfNavigation navigation;
    navigation.metadata.title = QStringLiteral("Отчёт");
    navigation.metadata.author = QStringLiteral("Author");
    navigation.metadata.creationTime = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7), QTimeZone(3 * 3600));
    // Page indices are zero-based. This link sits on the second page and opens a URI containing a
    // space; the next one covers the first page and jumps to the second, 100 report units down.
    navigation.links.push_back({1, QRectF(10, 20, 40, 30), QStringLiteral("https://example.org/a b"), {}});
    navigation.links.push_back({0, QRectF(0, 0, 100, 100), QString(), {1, 100}});
    // A chapter with two children plus a sibling makes four outline entries.
    PdfOutlineItem first{QStringLiteral("Глава"), {0, 0}, {}};
    first.children.push_back({QStringLiteral("A"), {1, 40}, {}});
    first.children.push_back({QStringLiteral("B"), {1, 80}, {}});
    navigation.outline.push_back(first);
    navigation.outline.push_back({QStringLiteral("C"), {1, 0}, {}});
    return navigation;
}

class PdfUpdateTest : public testing::Test {
protected:
    void SetUp() override
    {
        original = twoPages();
        // pdfIncrementalUpdate returns only the bytes to append, so the test joins them to the
        // original itself.
        updated = original + pdfIncrementalUpdate(original, sampleNavigation());
        reader = std::make_unique<PdfReader>(updated);
    }

    QByteArray original;
    QByteArray updated;
    std::unique_ptr<PdfReader> reader;
};

TEST_F(PdfUpdateTest, LeavesTheOriginalBytesAndChainsItsXrefToThem)
{
    EXPECT_TRUE(updated.startsWith(original));
    // The new trailer's /Prev points at the original xref, chaining the two sections.
    EXPECT_EQ(rawOf(reader->trailer().value("Prev")), QByteArray::number(PdfReader(original).startXref()));
    EXPECT_EQ(rawOf(reader->trailer().value("Root")), "1 0 R");
    EXPECT_EQ(rawOf(reader->trailer().value("ID")), "[<00112233445566778899AABBCCDDEEFF> <00112233445566778899AABBCCDDEEFF>]");
    // Links, annotation arrays, outline root and entries, information.
    EXPECT_EQ(reader->size(), 12 + 2 + 2 + 1 + 4 + 1);
    // The page tree is still read from the original objects 4 and 5.
    EXPECT_EQ(reader->pageObjectNumbers(), (std::vector<int>{4, 5}));
}

TEST_F(PdfUpdateTest, LinksJoinTheAnnotationsOfTheirPages)
{
    const PdfObject first = reader->object(4).value;
    // The page object is rewritten but keeps its other entries byte for byte.
    EXPECT_EQ(rawOf(first.value("Resources")), "<< /Font << /F1 9 0 R >> >>");
    const PdfObject firstAnnotations = resolved(*reader, first.value("Annots"));
    ASSERT_EQ(firstAnnotations.items.size(), 1u);
    const PdfObject goTo = resolved(*reader, &firstAnnotations.items[0]);
    // Report units become points at 72 / 96 = 0.75, and y is flipped against the 800-point page.
    // The rectangle (0, 0, 100, 100) becomes x 0 to 75 and y 800 - 75 = 725 to 800, and the target
    // 100 units down the second page becomes top 725.
    EXPECT_EQ(rawOf(goTo.value("Rect")), "[0 725 75 800]");
    EXPECT_EQ(rawOf(goTo.value("A")), "<< /S /GoTo /D [5 0 R /XYZ 0 725 null] >>");

    const PdfObject second = reader->object(5).value;
    const PdfObject secondAnnotations = resolved(*reader, second.value("Annots"));
    ASSERT_EQ(secondAnnotations.items.size(), 2u);
    EXPECT_EQ(secondAnnotations.items[0].raw, "6 0 R"); // the one it had
    // The new link comes after Qt's own. Its (10, 20, 40, 30) gives x 7.5 to 37.5 and y 800 - 50 *
    // 0.75 = 762.5 to 800 - 15 = 785. The space in the URI is percent-encoded, and /P names the
    // page.
    const PdfObject uri = resolved(*reader, &secondAnnotations.items[1]);
    EXPECT_TRUE(uri.value("Subtype")->isName("Link"));
    EXPECT_EQ(rawOf(uri.value("Rect")), "[7.5 762.5 37.5 785]");
    EXPECT_EQ(rawOf(uri.value("A")), "<< /S /URI /URI (https://example.org/a%20b) >>");
    EXPECT_EQ(rawOf(uri.value("P")), "5 0 R");
}

TEST_F(PdfUpdateTest, SubsetFontsCarryTheirTagInEveryName)
{
    // The update copies the tagged name from the font descriptor into /BaseFont of both the Type0
    // font and its descendant, leaving their other entries as they were.
    EXPECT_EQ(rawOf(reader->object(9).value.value("BaseFont")), "/QXAAAA+Test");
    EXPECT_EQ(rawOf(reader->object(9).value.value("DescendantFonts")), "[10 0 R]");
    EXPECT_EQ(rawOf(reader->object(10).value.value("BaseFont")), "/QXAAAA+Test");
    EXPECT_EQ(rawOf(reader->object(10).value.value("FontDescriptor")), "11 0 R");
}

TEST_F(PdfUpdateTest, OutlineLinksParentsSiblingsAndCounts)
{
    const PdfObject catalog = reader->object(1).value;
    // The catalog keeps /Metadata and gains /PageMode /UseOutlines and an indirect /Outlines.
    EXPECT_EQ(rawOf(catalog.value("Metadata")), "8 0 R");
    EXPECT_TRUE(catalog.value("PageMode")->isName("UseOutlines"));
    const PdfObject* rootReference = catalog.value("Outlines");
    ASSERT_TRUE(rootReference && rootReference->isReference());
    const PdfObject root = resolved(*reader, rootReference);
    // The root's Count covers every open entry: the chapter, its two children and C.
    EXPECT_EQ(rawOf(root.value("Count")), "4");

    const PdfObject chapter = resolved(*reader, root.value("First"));
    const PdfObject last = resolved(*reader, root.value("Last"));
    EXPECT_EQ(rawOf(chapter.value("Title")), "<FEFF0413043B043004320430>"); // "Глава"
    EXPECT_EQ(rawOf(chapter.value("Parent")), rawOf(rootReference));
    EXPECT_EQ(rawOf(chapter.value("Count")), "2");
    // The chapter targets the first page at y 0, which is the page top at 800 points.
    EXPECT_EQ(rawOf(chapter.value("Dest")), "[4 0 R /XYZ 0 800 null]");
    EXPECT_EQ(rawOf(chapter.value("Next")), rawOf(root.value("Last")));
    EXPECT_EQ(chapter.value("Prev"), nullptr);
    EXPECT_EQ(rawOf(last.value("Title")), "(C)");
    EXPECT_EQ(rawOf(last.value("Prev")), rawOf(root.value("First")));
    EXPECT_EQ(last.value("Next"), nullptr);
    // C has no children, so it carries no /Count, and as the last sibling it has no /Next.
    EXPECT_EQ(last.value("Count"), nullptr);

    const PdfObject a = resolved(*reader, chapter.value("First"));
    const PdfObject b = resolved(*reader, chapter.value("Last"));
    EXPECT_EQ(rawOf(a.value("Title")), "(A)");
    EXPECT_EQ(rawOf(a.value("Parent")), rawOf(root.value("First")));
    EXPECT_EQ(rawOf(a.value("Next")), rawOf(chapter.value("Last")));
    // A, 40 units down, lands at 800 - 40 * 0.75 = 770.
    EXPECT_EQ(rawOf(a.value("Dest")), "[5 0 R /XYZ 0 770 null]");
    EXPECT_EQ(rawOf(b.value("Title")), "(B)");
    EXPECT_EQ(rawOf(b.value("Prev")), rawOf(chapter.value("First")));
}

TEST_F(PdfUpdateTest, InformationKeepsOtherEntriesAndTakesTheMetadata)
{
    const PdfObject information = resolved(*reader, reader->trailer().value("Info"));
    EXPECT_EQ(rawOf(information.value("Producer")), "(Test producer)");
    EXPECT_EQ(rawOf(information.value("Title")), "<FEFF041E0442044704510442>"); // "Отчёт"
    EXPECT_EQ(rawOf(information.value("Author")), "(Author)");
    // Creator is set by the update and CreationDate carries the +3 hour offset; Subject stays
    // absent because the metadata gave none.
    EXPECT_EQ(rawOf(information.value("Creator")), "(Larkspur)");
    EXPECT_EQ(rawOf(information.value("CreationDate")), "(D:20260304050607+03'00')");
    EXPECT_EQ(information.value("Subject"), nullptr);
}

TEST(PdfUpdateChainTest, AnUpdatedFileTakesAnotherUpdate)
{
    // once is a complete updated file, so the second update must read through two xref sections.
    const QByteArray once = twoPages() + pdfIncrementalUpdate(twoPages(), sampleNavigation());
    PdfNavigation more;
    more.links.push_back({0, QRectF(1, 2, 3, 4), QStringLiteral("mailto:a@example.org"), {}});
    const QByteArray twice = once + pdfIncrementalUpdate(once, more);
    const PdfReader reader(twice);
    EXPECT_EQ(rawOf(reader.trailer().value("Prev")), QByteArray::number(PdfReader(once).startXref()));
    const PdfObject annotations = resolved(reader, reader.object(4).value.value("Annots"));
    // The first page had no annotations before; it gained one from the first update and the mailto
    // link from the second.
    EXPECT_EQ(annotations.items.size(), 2u);
    // Without an outline the catalog stays the one the first update wrote.
    EXPECT_TRUE(reader.object(1).value.value("Outlines"));
}

TEST(PdfUpdateChainTest, WithoutOutlineTheCatalogStaysAsItWas)
{
    const QByteArray original = twoPages();
    // With an empty PdfNavigation the catalog reads back with its original raw bytes and without
    // /PageMode.
    const QByteArray updated = original + pdfIncrementalUpdate(original, PdfNavigation());
    const PdfReader reader(updated);
    EXPECT_EQ(reader.object(1).value.raw, PdfReader(original).object(1).value.raw);
    EXPECT_EQ(reader.object(1).value.value("PageMode"), nullptr);
}

TEST(PdfUpdateArgumentTest, PagesOutsideTheDocumentAreRefused)
{
    struct Case {
        PdfNavigation navigation;
        const char* message;
    };
    Case cases[3];
    // Messages count pages from one: index 2 is named page 3 and index -1 page 0, each against the
    // two pages of twoPages.
    cases[0].navigation.links.push_back({2, QRectF(0, 0, 1, 1), QStringLiteral("https://example.org"), {}});
    cases[0].message = "PDF link names page 3, but the document has 2 pages";
    cases[1].navigation.links.push_back({0, QRectF(0, 0, 1, 1), QString(), {-1, 0}});
    cases[1].message = "PDF link target names page 0, but the document has 2 pages";
    // Child entries are checked too: index 7 is named page 8.
    cases[2].navigation.outline.push_back({QStringLiteral("x"), {0, 0}, {{QStringLiteral("y"), {7, 0}, {}}}});
    cases[2].message = "PDF outline entry names page 8, but the document has 2 pages";
    for (const Case& test : cases) {
        try {
            pdfIncrementalUpdate(twoPages(), test.navigation);
            ADD_FAILURE() << "no error for " << test.message;
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ(error.what(), test.message);
        }
    }
}

TEST(PdfUpdateArgumentTest, OutlineDeeperThanAThousandLevelsIsRefused)
{
    PdfOutlineItem item{QStringLiteral("leaf"), {0, 0}, {}};
    // The leaf wrapped 1000 times makes 1001 levels, one more than a thousand.
    for (int level = 0; level < 1000; ++level)
        item = PdfOutlineItem{QStringLiteral("level"), {0, 0}, {item}};
    PdfNavigation navigation;
    navigation.outline.push_back(item);
    EXPECT_THROW(pdfIncrementalUpdate(twoPages(), navigation), std::invalid_argument);
}

TEST(PdfTextTest, StringsNumbersAndDates)
{
    const std::pair<QString, QByteArray> texts[] = {
        {QString(), "()"},
        {QStringLiteral("Report 1"), "(Report 1)"},
        {QStringLiteral("a(b)\\"), "(a\\(b\\)\\\\)"},
        {QStringLiteral("tab\there"), "<FEFF00740061006200090068006500720065>"},
        {QStringLiteral("Ж"), "<FEFF0416>"},
        {QStringLiteral("€ 5"), "<FEFF20AC00200035>"},
    };
    for (const auto& [text, expected] : texts)
        EXPECT_EQ(pdfTextString(text), expected) << text.toStdString();
    // Bytes outside printable ASCII are written in a literal string as three-digit octal escapes.
    EXPECT_EQ(pdfLiteralString("\x01\xFF"), "(\\001\\377)");
    // Numbers keep at most four decimals and no trailing zeros. A value that rounds to zero prints
    // as 0 without a sign, and so does NaN.
    const std::pair<double, QByteArray> numbers[] = {
        {0, "0"}, {12.5, "12.5"}, {-3.25, "-3.25"}, {1.0 / 3, "0.3333"}, {-0.00001, "0"}, {841.89, "841.89"},
        {std::numeric_limits<double>::quiet_NaN(), "0"},
    };
    for (const auto& [value, expected] : numbers)
        EXPECT_EQ(pdfNumber(value), expected) << value;
    // The offset is written as sign, hours, apostrophe and minutes, here -05'30'.
    EXPECT_EQ(pdfDate(QDateTime(QDate(2026, 12, 1), QTime(23, 59, 1), QTimeZone(-(5 * 3600 + 30 * 60)))),
              "D:20261201235901-05'30'");
}

// Whatever the bytes, the reader answers with a PdfFormatError and its
// offset, never with a crash, a hang or a file it cannot stand behind.
TEST(PdfReaderBadInputTest, BrokenStructuresGiveClearErrors)
{
    const QByteArray valid = twoPages();
    // Offset of the valid file's xref section, which errors found through the table report.
    const qsizetype xref = valid.indexOf("xref\n");
    const auto withTrailer = [](const QByteArray& extra) {
        return assemble({"<<\n/Type /Catalog\n/Pages 3 0 R\n>>", "<< >>", "<<\n/Type /Pages\n/Kids [4 0 R]\n>>",
                         "<<\n/Type /Page\n/MediaBox [0 0 10 10]\n>>"},
                        extra);
    };
    QByteArray nested = "%PDF-1.4\n1 0 obj\n" + QByteArray(100, '[') + "\nendobj\n";
    const qsizetype nestedXref = nested.size();
    // The 100 open brackets are never closed; the single xref entry points at byte 9, right after
    // the nine-byte header line.
    nested += "xref\n0 2\n0000000000 65535 f \n0000000009 00000 n \ntrailer\n<< /Size 2 /Root 1 0 R >>\nstartxref\n"
        + QByteArray::number(nestedXref) + "\n%%EOF\n";
    // A /Prev pointing at the section's own offset makes the chain loop back to itself.
    const QByteArray loop = QByteArray(valid).replace("/Size 12\n", "/Size 12\n/Prev " + QByteArray::number(xref) + '\n');
    // startxref aims at object 3 instead of an xref keyword, which the reader reports as a
    // cross-reference stream.
    const QByteArray xrefStream = QByteArray(valid).replace("startxref\n" + QByteArray::number(xref),
                                                            "startxref\n" + QByteArray::number(valid.indexOf("3 0 obj")));

    const std::string atXref = "Invalid PDF at byte " + std::to_string(xref) + ": ";
    // Some errors appear only when the reader is used, so those cases supply use; a case without
    // use must fail during construction.
    const struct {
        const char* name;
        QByteArray pdf;
        std::function<void(const PdfReader&)> use;
        std::string message;
    } cases[] = {
        {"empty", QByteArray(), nullptr, "Invalid PDF at byte 0: no \"%PDF-\" header"},
        {"garbage", QByteArray("\x89PNG\r\n\x1A\n garbage"), nullptr, "Invalid PDF at byte 0: no \"%PDF-\" header"},
        {"header only", QByteArray("%PDF-1.4\n"), nullptr, "Invalid PDF at byte 9: no \"startxref\" at the end"},
        {"startxref without offset", QByteArray("%PDF-1.4\nstartxref\n%%EOF"), nullptr,
         "Invalid PDF at byte 24: expected the offset of the xref section"},
        {"offset beyond the end", QByteArray("%PDF-1.4\nstartxref\n999\n%%EOF"), nullptr,
         "Invalid PDF at byte 999: xref offset beyond the end of the file"},
        {"offset to no xref", QByteArray("%PDF-1.4\nstartxref\n0\n%%EOF"), nullptr, "Invalid PDF at byte 9: expected \"xref\""},
        {"xref stream", xrefStream, nullptr, "Invalid PDF at byte 146: cross-reference streams are not supported"},
        {"xref loop", loop, nullptr, atXref + "xref sections refer to each other in a loop"},
        {"no size", withTrailer("/Root 1 0 R\n").replace("/Size 5\n", ""), nullptr, "Invalid PDF at byte 188: trailer without a valid /Size"},
        {"no root", withTrailer("/Info 2 0 R\n"), [](const PdfReader& reader) { reader.catalogNumber(); },
         "Invalid PDF at byte 188: trailer without /Root"},
        {"nested too deep", nested, [](const PdfReader& reader) { reader.object(1); },
         "Invalid PDF at byte 82: objects nested too deep"},
        {"missing object", valid, [](const PdfReader& reader) { reader.object(42); },
         atXref + "object 42 is not in the xref table"},
        {"free object", valid, [](const PdfReader& reader) { reader.object(0); },
         atXref + "object 0 is not in the xref table"},
        {"page tree cycle", QByteArray(valid).replace("/Kids [4 0 R 5 0 R]", "/Kids [4 0 R 3 0 R]"),
         [](const PdfReader& reader) { reader.pageObjectNumbers(); }, atXref + "page tree object 3 appears twice"},
        {"kid of a wrong type", QByteArray(valid).replace("/Kids [4 0 R 5 0 R]", "/Kids [4 0 R 6 0 R]"),
         [](const PdfReader& reader) { reader.pageObjectNumbers(); },
         atXref + "page tree object 6 is neither /Page nor /Pages"},
        {"object number shifted", QByteArray(valid).replace("4 0 obj", "9 0 obj"),
         [](const PdfReader& reader) { reader.object(4); }, "Invalid PDF at byte 209: expected object 4 0"},
    };
    for (const auto& test : cases) {
        try {
            // The reader is built inside the try, so errors from the constructor and from use are
            // both caught.
            const PdfReader reader(test.pdf);
            if (test.use)
                test.use(reader);
            ADD_FAILURE() << test.name << ": no error";
        } catch (const PdfFormatError& error) {
            EXPECT_EQ(error.what(), test.message) << test.name;
        }
    }
}

TEST(PdfReaderBadInputTest, TruncatedAndMutatedFilesNeverCrash)
{
    const QByteArray valid = twoPages();
    PdfNavigation navigation = sampleNavigation();
    // Anything pdfIncrementalUpdate accepts must also read back after appending. Only the two
    // expected exception types are swallowed, so any other exception, a crash or a hang fails the
    // test.
    const auto attempt = [&navigation](const QByteArray& pdf) {
        try {
            const QByteArray update = pdfIncrementalUpdate(pdf, navigation);
            // What is accepted must read back.
            PdfReader reader(pdf + update);
            reader.pageObjectNumbers();
        } catch (const PdfFormatError&) {
        } catch (const std::invalid_argument&) {
            // a mutated page tree may hold fewer pages than the links name
        }
    };
    // Tries every prefix of the valid file, from empty to one byte short.
    for (qsizetype length = 0; length < valid.size(); ++length)
        attempt(valid.left(length));
    // The fixed seed keeps the 3000 rounds of one to four random byte overwrites the same on every
    // run.
    std::mt19937 random(8);
    for (int round = 0; round < 3000; ++round) {
        QByteArray pdf = valid;
        const int changes = 1 + int(random() % 4);
        for (int change = 0; change < changes; ++change)
            pdf[qsizetype(random() % quint32(pdf.size()))] = char(random() % 256);
        attempt(pdf);
    }
}

} // namespace
