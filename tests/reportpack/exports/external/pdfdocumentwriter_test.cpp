/*
 * Writes a small PDF directly through PdfDocumentWriter, then reads it back with the poppler
 * tools. The sample has three pages of different sizes drawn with QPainter, two links and a
 * two-level outline. The tests check page sizes, the information dictionary and XMP metadata,
 * extracted Cyrillic and Latin text, the outline, the link targets and the embedded font subsets.
 * The writer is driven in order: newPage for each page, then addLink, setOutline and finally
 * finish. SetUp writes the sample again for each test after skipping when poppler is absent. A
 * separate test writes 300 pages, each with a link and an outline entry, to check that nothing is
 * lost at that size.
 */
#include "reportpack/exports/pdfdocumentwriter.h"

#include "outsideprogram.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QFont>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QTemporaryDir>

namespace {

// A page size passed to newPage, paired with the size text pdfinfo should print for that page.
struct PageSpec {
    QSizeF millimetres;
    // For example, 100 mm is 100 / 25.4 × 72 ≈ 283.46 pt, which pdfinfo prints as 283, and 150 mm
    // ≈ 425.2 pt prints as 425.
    const char* pdfinfoSize; // as pdfinfo prints it, in points
};

// A4 portrait, A4 landscape and a custom size in one file.
const PageSpec pageSpecs[] = {
    {{210, 297}, "595 x 842 pts"},
    {{297, 210}, "842 x 595 pts"},
    {{100, 150}, "283 x 425 pts"},
};

const QString title = QStringLiteral("Отчёт о продажах");
const QString author = QStringLiteral("Иван Петров");

QString pageLine(int page, int row)
{
    return row % 2 == 0 ? QStringLiteral("Строка %1 страницы %2").arg(row + 1).arg(page + 1)
                        : QStringLiteral("Line %1 of page %2").arg(row + 1).arg(page + 1);
}

// Three pages of text lines in frames, a link out and one within the
// document, and a two-level outline with Cyrillic titles.
void writeSample(const QString& fileName)
{
    PdfMetadata metadata;
    metadata.title = title;
    metadata.author = author;
    metadata.subject = QStringLiteral("Продажи за квартал");
    metadata.keywords = QStringLiteral("отчёт, sales");
    PdfDocumentWriter writer(fileName, metadata);
    for (int page = 0; page < int(std::size(pageSpecs)); ++page) {
        // Each page is drawn through the painter that newPage returns, before the next page is
        // begun.
        QPainter& painter = writer.newPage(pageSpecs[page].millimetres);
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(13);
        painter.setFont(font);
        for (int row = 0; row < 8; ++row) {
            // Rows are 24 units tall starting at y 38, so row 7 spans 206 to 230, above the DejaVu
            // line drawn at 260.
            const QRectF line(38, 38 + row * 24, 300, 24);
            painter.drawRect(line);
            painter.drawText(line.adjusted(4, 0, 0, 0), Qt::AlignVCenter, pageLine(page, row));
        }
        // A second family on each page gives two fonts to embed, which the font test expects to
        // find.
        QFont second(QStringLiteral("DejaVu Sans"));
        second.setPixelSize(11);
        painter.setFont(second);
        painter.drawText(QPointF(38, 260), QStringLiteral("Итого DejaVu"));
    }
    // Links sit on the first two rows of page 0. Row 0 (y 38) leads out to a Cyrillic address, and
    // row 1 (y 62) leads to page index 2 at position 300.
    writer.addLink({0, QRectF(38, 38, 300, 24), QStringLiteral("https://example.org/отчёт?page=1"), {}});
    writer.addLink({0, QRectF(38, 62, 300, 24), QString(), {2, 300}});
    std::vector<PdfOutlineItem> outline(2);
    outline[0] = {QStringLiteral("Глава 1"), {0, 0}, {}};
    outline[0].children.push_back({QStringLiteral("Раздел 1.1"), {1, 100}, {}});
    outline[0].children.push_back({QStringLiteral("Раздел 1.2"), {2, 0}, {}});
    // Page targets here are zero-based, while pdftohtml prints them one-based, so {1, 100} shows
    // up as page="2".
    outline[1] = {QStringLiteral("Chapter 2"), {2, 200}, {}};
    writer.setOutline(std::move(outline));
    // finish comes after every page, link and the outline have been handed over.
    writer.finish();
}

// Skips each test when poppler is missing. Otherwise it writes the sample into a fresh temporary
// folder before each test.
class PdfPopplerTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (const QString missing = popplerMissing(); !missing.isEmpty())
            GTEST_SKIP() << missing.toStdString();
        ASSERT_TRUE(folder.isValid());
        fileName = folder.filePath(QStringLiteral("report.pdf"));
        writeSample(fileName);
    }

    QTemporaryDir folder;
    QString fileName;
};

TEST_F(PdfPopplerTest, InfoGivesPagesSizesAndDocumentInformation)
{
    // -f 1 -l 3 makes pdfinfo print a size line for each of the three pages, not only for the
    // first.
    const ProgramResult info = runProgram(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                        QStringLiteral("3"), fileName});
    ASSERT_EQ(info.exitCode, 0);
    // poppler reports every structural problem on standard error.
    EXPECT_EQ(info.errors, QString());
    const QString expected[] = {
        QStringLiteral("Title:           Отчёт о продажах\n"),
        QStringLiteral("Subject:         Продажи за квартал\n"),
        QStringLiteral("Keywords:        отчёт, sales\n"),
        QStringLiteral("Author:          Иван Петров\n"),
        QStringLiteral("Creator:         Larkspur\n"),
        QStringLiteral("Pages:           3\n"),
    };
    for (const QString& line : expected)
        EXPECT_TRUE(info.output.contains(line)) << line.toStdString() << info.output.toStdString();
    for (int page = 0; page < int(std::size(pageSpecs)); ++page) {
        // arg(page + 1, 4) right-aligns the page number in four characters, as pdfinfo does,
        // giving for example "Page    1 size:  595 x 842 pts".
        const QString line = QStringLiteral("Page %1 size:  %2").arg(page + 1, 4).arg(QLatin1StringView(pageSpecs[page].pdfinfoSize));
        EXPECT_TRUE(info.output.contains(line)) << line.toStdString() << info.output.toStdString();
    }
}

TEST_F(PdfPopplerTest, MetadataStreamCarriesTheSameFacts)
{
    // -meta prints the XMP stream, which must repeat the title, author, keywords and creator tool
    // given in the metadata.
    const ProgramResult meta = runProgram(QStringLiteral("pdfinfo"), {QStringLiteral("-meta"), fileName});
    ASSERT_EQ(meta.exitCode, 0);
    const QString expected[] = {
        QStringLiteral("<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">Отчёт о продажах</rdf:li></rdf:Alt></dc:title>"),
        QStringLiteral("<dc:creator><rdf:Seq><rdf:li>Иван Петров</rdf:li></rdf:Seq></dc:creator>"),
        QStringLiteral("<pdf:Keywords>отчёт, sales</pdf:Keywords>"),
        QStringLiteral("<xmp:CreatorTool>Larkspur</xmp:CreatorTool>"),
    };
    for (const QString& element : expected)
        EXPECT_TRUE(meta.output.contains(element)) << element.toStdString() << meta.output.toStdString();
}

TEST_F(PdfPopplerTest, TextComesBackLatinAndCyrillic)
{
    const ProgramResult text = runProgram(QStringLiteral("pdftotext"), {fileName, QStringLiteral("-")});
    ASSERT_EQ(text.exitCode, 0);
    EXPECT_EQ(text.errors, QString());
    for (int page = 0; page < int(std::size(pageSpecs)); ++page) {
        // The trailing newline requires each line to come back whole, not joined to the next
        // frame's text.
        for (int row = 0; row < 8; ++row)
            EXPECT_TRUE(text.output.contains(pageLine(page, row) + QLatin1Char('\n'))) << pageLine(page, row).toStdString();
    }
    // The total line appears once on each of the three pages.
    EXPECT_EQ(text.output.count(QStringLiteral("Итого DejaVu\n")), 3);
}

TEST_F(PdfPopplerTest, OutlineKeepsTitlesLevelsAndTargetPages)
{
    // -xml -stdout prints poppler's XML view, including the outline and links, and -i leaves
    // images out.
    const ProgramResult xml = runProgram(QStringLiteral("pdftohtml"), {QStringLiteral("-xml"), QStringLiteral("-stdout"), QStringLiteral("-i"), fileName});
    ASSERT_EQ(xml.exitCode, 0);
    const qsizetype start = xml.output.indexOf(QLatin1StringView("<outline>"));
    const qsizetype end = xml.output.lastIndexOf(QLatin1StringView("</outline>"));
    ASSERT_GE(start, 0);
    ASSERT_GT(end, start);
    // end + 10 includes the closing tag, which is 10 characters long. lastIndexOf gets past the
    // nested outline's own closing tag.
    QString outline = xml.output.mid(start, end + 10 - start);
    // Newlines between tags are removed so the comparison does not depend on how pdftohtml breaks
    // lines.
    outline.remove(QLatin1Char('\n'));
    EXPECT_EQ(outline, QStringLiteral("<outline><item page=\"1\">Глава 1</item>"
                                      "<outline><item page=\"2\">Раздел 1.1</item><item page=\"3\">Раздел 1.2</item></outline>"
                                      "<item page=\"3\">Chapter 2</item></outline>"));
}

TEST_F(PdfPopplerTest, LinksLeadOutOfAndWithinTheDocument)
{
    const ProgramResult xml = runProgram(QStringLiteral("pdftohtml"), {QStringLiteral("-xml"), QStringLiteral("-stdout"), QStringLiteral("-i"), fileName});
    ASSERT_EQ(xml.exitCode, 0);
    // The URI's Cyrillic letters go out percent-encoded as UTF-8.
    EXPECT_TRUE(xml.output.contains(QStringLiteral("<a href=\"https://example.org/%D0%BE%D1%82%D1%87%D1%91%D1%82?page=1\">"
                                                   "Строка 1 страницы 1</a>")))
        << xml.output.toStdString();
    // Internal links come out as report.html#N with N one-based, so target page index 2 gives #3.
    EXPECT_TRUE(xml.output.contains(QStringLiteral("<a href=\"report.html#3\">Line 2 of page 1</a>"))) << xml.output.toStdString();
    // The link rectangle ends at y 86, exactly where the third row begins, so only the second row
    // may carry the internal link.
    EXPECT_FALSE(xml.output.contains(QStringLiteral("<a href=\"report.html#3\">Line 3")));
}

TEST_F(PdfPopplerTest, FontsAreEmbeddedTrueTypeSubsetsWithUnicodeMaps)
{
    const ProgramResult fonts = runProgram(QStringLiteral("pdffonts"), {fileName});
    ASSERT_EQ(fonts.exitCode, 0);
    // mid(2) drops pdffonts' column header and its dashed ruler line.
    const QStringList lines = fonts.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    ASSERT_FALSE(lines.isEmpty()) << fonts.output.toStdString();
    // name, type (two words), encoding, emb, sub, uni, object, generation.
    static const QRegularExpression row(QStringLiteral("^[A-Z]{6}\\+(\\S+)\\s+CID TrueType\\s+Identity-H\\s+yes\\s+yes\\s+yes\\s"));
    QStringList families;
    for (const QString& line : lines) {
        const QRegularExpressionMatch match = row.match(line);
        // A line that does not match still appends an empty capture, so the family list comparison
        // below fails as well.
        EXPECT_TRUE(match.hasMatch()) << line.toStdString();
        families << match.captured(1);
    }
    families.sort();
    EXPECT_EQ(families, (QStringList{QStringLiteral("DejaVuSans"), QStringLiteral("LiberationSans")}));
    // Only the glyphs used are embedded: the whole Liberation Sans alone
    // would be far over 100 kB.
    EXPECT_LT(QFileInfo(fileName).size(), 100 * 1024);
}

// Writes 300 A4 pages. Each page carries a link to the next page and its own outline entry, and
// every one must survive.
TEST(PdfManyPagesTest, EveryPageKeepsItsLinkAndOutlineEntry)
{
    if (const QString missing = popplerMissing(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("long.pdf"));
    constexpr int pages = 300;
    {
        PdfDocumentWriter writer(fileName, PdfMetadata());
        std::vector<PdfOutlineItem> outline;
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(13);
        for (int page = 0; page < pages; ++page) {
            QPainter& painter = writer.newPage(QSizeF(210, 297));
            painter.setFont(font);
            painter.drawText(QPointF(40, 60), QStringLiteral("Страница %1").arg(page + 1));
            // Each page links to the next, and the modulo wraps the last one around: page 299
            // links to page 0.
            writer.addLink({page, QRectF(38, 40, 200, 30), QString(), {(page + 1) % pages, 0}});
            outline.push_back({QStringLiteral("Страница %1").arg(page + 1), {page, 0}, {}});
        }
        writer.setOutline(std::move(outline));
        writer.finish();
    }
    const ProgramResult info = runProgram(QStringLiteral("pdfinfo"), {fileName});
    EXPECT_EQ(info.errors, QString());
    EXPECT_TRUE(info.output.contains(QStringLiteral("Pages:           300\n")));
    const ProgramResult xml = runProgram(QStringLiteral("pdftohtml"), {QStringLiteral("-xml"), QStringLiteral("-stdout"), QStringLiteral("-i"), fileName});
    EXPECT_EQ(xml.errors, QString());
    // One outline item and one internal link per page, so each count must equal 300.
    EXPECT_EQ(xml.output.count(QStringLiteral("<item page=")), pages);
    EXPECT_EQ(xml.output.count(QStringLiteral("<a href=\"long.html#")), pages);
    EXPECT_TRUE(xml.output.contains(QStringLiteral("<item page=\"300\">Страница 300</item>")));
    // The wrap-around link on page 300 leads to the first page, shown one-based as #1.
    EXPECT_TRUE(xml.output.contains(QStringLiteral("<a href=\"long.html#1\">Страница 300</a>")));
}

} // namespace
