/*
 * Exports one fixed two-page invoice through the RTF, ODT, HTML and PDF filters into a temporary
 * folder, then has outside readers check each result. LibreOffice converts the documents to PDF
 * and plain text, and poppler checks page counts and text order. A Python helper script prints
 * what it parsed from the ODT or HTML as one JSON object. Headless Chromium's screenshot of the
 * HTML is compared pixel by pixel with pdftoppm's rendering of the PDF. SetUp builds the pages and
 * names the report, and exportTo fills in each filter's file, report and progress flag before
 * exportPages runs it. Each test skips when its outside program is absent.
 */
#include "../documentreport.h"

#include "reportfile/report.h"
#include "reportpack/exports/exportrun.h"
#include "reportpack/exports/htmlexport.h"
#include "reportpack/exports/odtexport.h"
#include "reportpack/exports/pdfexport.h"
#include "reportpack/exports/rtfexport.h"

#include "outsideprogram.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdio>

namespace {

// The interpreter is called by this absolute path. The tests that use it first check that the file
// exists or that the needed module imports, and skip otherwise.
const QString python = QStringLiteral("/usr/bin/python3");

// Runs the helper script with the kind and the file path, and parses its standard output as one
// JSON object. A non-zero exit is only recorded as a failure, so the test goes on. Output that
// does not parse gives an empty object, so later lookups yield null values and fail their own
// checks.
QJsonObject readDocument(const QString& kind, const QString& file)
{
    const ProgramResult result = runProgram(python, {QStringLiteral(LARKSPUR_TEST_DATA "/reportpack/exports/external/readdocument.py"), kind, file});
    EXPECT_EQ(result.exitCode, 0) << result.errors.toStdString();
    return QJsonDocument::fromJson(result.output.toUtf8()).object();
}

// Turns a JSON array into strings through toString, so an item that is not a string, such as a
// number, becomes an empty string. A value that is not an array gives an empty list.
QStringList strings(const QJsonValue& value)
{
    QStringList list;
    for (const QJsonValue& item : value.toArray())
        list << item.toString();
    return list;
}

// Decodes the whole file as UTF-8. A file that cannot be opened gives an empty string, so
// expectInOrder then reports each piece as missing instead of crashing.
QString fileText(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Each text in order, each after the one before.
void expectInOrder(const QString& text, const QStringList& pieces, const char* what)
{
    // The search start moves past each match, so a piece that only occurs earlier does not count.
    // For example, with pieces {"12", "Яблоки"} in "Яблоки 12", "12" is found at 7 and from
    // becomes 9, so "Яблоки" is reported as out of order.
    qsizetype from = 0;
    for (const QString& piece : pieces) {
        const qsizetype found = text.indexOf(piece, from);
        EXPECT_GE(found, 0) << what << ": \"" << piece.toStdString() << "\" missing or out of order in:\n" << text.toStdString();
        // A missing piece leaves from unchanged, so one absence does not also fail every piece
        // after it.
        if (found >= 0)
            from = found + piece.size();
    }
}

// The order in which the invoice's texts must appear across both pages. Short pieces such as "12"
// could also match inside longer texts, so this list checks order, not exact position.
const QStringList invoiceTexts = {
    QStringLiteral("Счёт № 42"), QStringLiteral("Товар"), QStringLiteral("Кол-во"), QStringLiteral("Сумма"),
    QStringLiteral("Яблоки"), QStringLiteral("12"), QStringLiteral("1 234,50"), QStringLiteral("Груши"), QStringLiteral("99,00"),
    QStringLiteral("Первая строка"), QStringLiteral("Третья строка"), QStringLiteral("На вторую страницу"),
    QStringLiteral("Вторая страница"),
};

// Holds the invoice pages, a report that carries only its name, and a temporary folder that is
// removed with the fixture unless the keep variable is set.
class DocumentExportTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // To look at the files oneself.
        if (qEnvironmentVariableIsSet("LARKSPUR_KEEP_EXPORTS")) {
            // setAutoRemove(false) keeps the directory after the fixture is destroyed. Its path is
            // printed because QTemporaryDir picks a random name.
            folder.setAutoRemove(false);
            std::printf("exports kept in %s\n", qPrintable(folder.path()));
        }
        pages = documentreport::invoice();
        // The angle brackets make the title test escaping. The HTML test expects the parser to
        // return the title unchanged.
        report.ReportOptions.Name = QStringLiteral("Счёт <42>");
    }

    // Points the filter at a file in the folder and at the fixture's report, runs it over all
    // pages, and expects exactly one written file with that name. These checks are non-fatal, so
    // the path is returned even when the export failed.
    QString exportTo(TfrxCustomExportFilter& filter, const QString& name)
    {
        filter.FileName = folder.filePath(name);
        filter.ShowProgress = false;
        filter.Report = &report;
        EXPECT_EQ(exportPages(filter, int(pages.size()), documentreport::pageGetter(pages)), ExportRunResult::Exported);
        EXPECT_EQ(filter.WrittenFiles(), QStringList{filter.FileName});
        return filter.FileName;
    }

    QTemporaryDir folder;
    documentreport::PageList pages;
    TfrxReport report;
};

} // namespace

// Converts the RTF and the ODT together, with one LibreOffice call per target format. poppler then
// checks that each PDF has two pages and the right text order, and the plain-text output is
// checked for the kept blank line.
TEST_F(DocumentExportTest, LibreOfficeReadsRtfAndOdtWithTheirTextsInOrderAndTheirPages)
{
    if (const QString missing = libreOfficeMissing(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    if (const QString missing = popplerMissing(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    TfrxRTFExport rtf;
    TfrxODTExport odt;
    const QStringList documents = {exportTo(rtf, QStringLiteral("invoice-rtf.rtf")), exportTo(odt, QStringLiteral("invoice-odt.odt"))};
    const QString converted = folder.filePath(QStringLiteral("converted"));
    ASSERT_TRUE(QDir().mkpath(converted));
    // LibreOffice names each output after its input, which is why the loop below finds
    // invoice-rtf.pdf and invoice-odt.pdf in the converted folder.
    ASSERT_TRUE(convertWithLibreOffice(documents, QStringLiteral("pdf"), converted));
    ASSERT_TRUE(convertWithLibreOffice(documents, QStringLiteral("txt:Text (encoded):UTF8"), converted));
    for (const char* name : {"invoice-rtf", "invoice-odt"}) {
        const QString pdf = QDir(converted).filePath(QLatin1String(name) + QLatin1String(".pdf"));
        const ProgramResult info = runProgram(QStringLiteral("pdfinfo"), {pdf});
        // pdfinfo prints "Pages:" followed by padding spaces. The trailing \n stops a count such
        // as 20 from matching.
        EXPECT_TRUE(info.output.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n")))) << name << "\n" << info.output.toStdString();
        // pdftotext ends each page with a form feed, so section(..., 1) below takes the text from
        // the second page on.
        const ProgramResult text = runProgram(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        expectInOrder(text.output, invoiceTexts, name);
        // The second page holds only its own text.
        EXPECT_TRUE(text.output.section(QLatin1Char('\f'), 1).contains(QStringLiteral("Вторая страница"))) << name;
        EXPECT_FALSE(text.output.section(QLatin1Char('\f'), 1).contains(QStringLiteral("Яблоки"))) << name;
        // This .txt comes from the second conversion, the UTF-8 text filter, and is named after
        // the input just like the PDF.
        const QString plain = fileText(QDir(converted).filePath(QLatin1String(name) + QLatin1String(".txt")));
        expectInOrder(plain, invoiceTexts, name);
        // The empty line between the first and the third line stays.
        EXPECT_TRUE(plain.contains(QRegularExpression(QStringLiteral("Первая строка\\r?\\n\\r?\\nТретья строка")))) << name;
    }
}

// Reads the exported ODT package with odfpy through the helper script. It checks that the mimetype
// entry comes first and is stored, that there are two tables and one picture, the paragraph
// sequence, the link targets and a single master page.
TEST_F(DocumentExportTest, OdfpyReadsTheOdtPackage)
{
    if (runProgram(python, {QStringLiteral("-c"), QStringLiteral("import odf")}).exitCode != 0)
        GTEST_SKIP() << "odfpy is not installed (Debian package python3-odf)";
    TfrxODTExport odt;
    const QJsonObject document = readDocument(QStringLiteral("odt"), exportTo(odt, QStringLiteral("invoice.odt")));
    EXPECT_TRUE(document[QStringLiteral("mimetypeFirstStored")].toBool());
    EXPECT_EQ(document[QStringLiteral("tables")].toInt(), 2);
    EXPECT_EQ(strings(document[QStringLiteral("images")]), QStringList{QStringLiteral("Pictures/image1.png")});
    const QStringList paragraphs = strings(document[QStringLiteral("paragraphs")]);
    const qsizetype first = paragraphs.indexOf(QStringLiteral("Первая строка"));
    ASSERT_GE(first, 0) << paragraphs.join(QLatin1Char('|')).toStdString();
    // The blank line between the first and third lines must stay as its own empty paragraph,
    // neither dropped nor merged into a neighbour.
    EXPECT_EQ(paragraphs.mid(first, 3), (QStringList{QStringLiteral("Первая строка"), QString(), QStringLiteral("Третья строка")}));
    expectInOrder(paragraphs.join(QLatin1Char('\n')), invoiceTexts, "odt");
    // The internal link stays a #page2 fragment. The web address keeps its blank and query
    // unescaped inside the ODT.
    EXPECT_EQ(strings(document[QStringLiteral("links")]),
              (QStringList{QStringLiteral("#page2"), QStringLiteral("https://example.org/a b?x=1&y=2")}));
    EXPECT_EQ(strings(document[QStringLiteral("masterPages")]), QStringList{QStringLiteral("Page1")});
}

// Parses the exported HTML with the helper script. It checks the title, the page and image counts,
// the texts after unescaping, the outline and the link targets.
TEST_F(DocumentExportTest, AnHtmlParserReadsEveryTextEscapedAndTheLinks)
{
    if (!QFile::exists(python))
        GTEST_SKIP() << "/usr/bin/python3 is not installed";
    TfrxHTMLExport html;
    // A two-level outline whose child title contains &, < and >. The later outline check shows
    // that the export escapes these characters and the parser restores them.
    html.OutlineItems = {{QStringLiteral("Счёт"), 0, 0, {{QStringLiteral("Итоги & <суммы>"), 1, 0, {}}}}};
    const QJsonObject document = readDocument(QStringLiteral("html"), exportTo(html, QStringLiteral("invoice.html")));
    EXPECT_EQ(document[QStringLiteral("title")].toString(), QStringLiteral("Счёт <42>"));
    EXPECT_EQ(document[QStringLiteral("pages")].toInt(), 2);
    EXPECT_EQ(document[QStringLiteral("images")].toInt(), 2); // the picture and the line
    const QStringList texts = strings(document[QStringLiteral("texts")]);
    EXPECT_TRUE(texts.contains(QStringLiteral("Первая строка\n\nТретья строка"))) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Сайт & <ссылка>")));
    expectInOrder(texts.join(QLatin1Char('\n')), invoiceTexts, "html");
    EXPECT_EQ(strings(document[QStringLiteral("outline")]), (QStringList{QStringLiteral("Счёт"), QStringLiteral("Итоги & <суммы>")}));
    // Unlike in the ODT, the blank in the web address comes back percent-encoded here, and the
    // internal targets use #pageN fragments.
    EXPECT_EQ(strings(document[QStringLiteral("links")]),
              (QStringList{QStringLiteral("#page1"), QStringLiteral("#page2"), QStringLiteral("#page2"),
                           QStringLiteral("https://example.org/a%20b?x=1&y=2")}));
}

namespace {

// Returns the path of the first of these three names found on the PATH, trying them in this order.
// Returns an empty string when none is found.
QString chromiumProgram()
{
    for (const char* name : {"chromium", "chromium-browser", "google-chrome"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty())
            return found;
    }
    return QString();
}

// The share of pixels whose colour differs by more than tolerance in any
// channel, between two images of the same size after both are scaled down
// by 4 (which evens out anti-aliasing and hinting).
double differingShare(const QImage& a, const QImage& b, int tolerance)
{
    // Both images are scaled to a quarter of a's size, so b may be any size. For 794x1123, QSize's
    // division rounds to 199x281, giving 55919 compared pixels.
    const QSize size = a.size() / 4;
    const QImage small1 = a.convertToFormat(QImage::Format_RGB32).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage small2 = b.convertToFormat(QImage::Format_RGB32).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    qint64 differing = 0;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const QRgb p = small1.pixel(x, y);
            const QRgb q = small2.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > tolerance || std::abs(qGreen(p) - qGreen(q)) > tolerance
                || std::abs(qBlue(p) - qBlue(q)) > tolerance)
                ++differing;
        }
    }
    // max(1, ...) prevents division by zero when the scaled size has no pixels. In that case the
    // share is 0.
    return double(differing) / double(std::max(1, size.width() * size.height()));
}

} // namespace

// Renders the first page of the HTML in headless Chromium and page 1 of the PDF with pdftoppm,
// both at 96 dots per inch. It downscales both images and requires under 1% of the pixels to
// differ by more than 48 in any channel.
TEST_F(DocumentExportTest, ChromiumShowsTheFirstPageAsOurPdfDoes)
{
    const QString chromium = chromiumProgram();
    if (chromium.isEmpty())
        GTEST_SKIP() << "Chromium is not installed (Debian package chromium)";
    if (const QString missing = popplerMissing(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    TfrxHTMLExport html;
    TfrxPDFExport pdf;
    const QString htmlFile = exportTo(html, QStringLiteral("invoice.html"));
    const QString pdfFile = exportTo(pdf, QStringLiteral("invoice.pdf"));
    // A4 at 96 dots per inch.
    const QSize page(794, 1123);
    // The page size follows from A4: 210 mm / 25.4 × 96 ≈ 794 px wide, and 297 mm gives ≈ 1123 px
    // high.
    const QString screenshot = folder.filePath(QStringLiteral("screenshot.png"));
    // A user-data-dir inside the temporary folder keeps the headless run away from any existing
    // profile. A scale factor of 1 makes one CSS pixel one screenshot pixel.
    const ProgramResult shot = runProgram(chromium, {
        QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
        QStringLiteral("--hide-scrollbars"), QStringLiteral("--force-device-scale-factor=1"),
        QStringLiteral("--user-data-dir=") + folder.filePath(QStringLiteral("chromium-profile")),
        QStringLiteral("--window-size=%1,%2").arg(page.width()).arg(page.height()),
        QStringLiteral("--screenshot=") + screenshot, QUrl::fromLocalFile(htmlFile).toString()});
    const QImage browser(screenshot);
    // A missing screenshot counts as a skip, not a failure, and Chromium's standard error is given
    // as the reason.
    if (browser.isNull())
        GTEST_SKIP() << "Chromium made no screenshot here: " << shot.errors.toStdString();
    // -singlefile drops pdftoppm's page-number suffix, so the output is ours.png next to the given
    // prefix.
    ASSERT_EQ(runProgram(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-f"), QStringLiteral("1"),
                                                      QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                                                      pdfFile, folder.filePath(QStringLiteral("ours"))}).exitCode, 0);
    QImage ours(folder.filePath(QStringLiteral("ours.png")));
    ASSERT_FALSE(ours.isNull());
    // pdftoppm's pixel size can differ from 794x1123 by rounding, so the image is scaled to the
    // page size before comparing.
    ours = ours.scaled(page, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Takes the page-sized area at the top-left of the screenshot, so both images cover the same
    // region.
    const QImage shown = browser.copy(QRect(QPoint(0, 0), page));
    const double share = differingShare(shown, ours, 48);
    EXPECT_LT(share, 0.01) << "the browser's page differs from the PDF's in " << share * 100 << "% of its area; "
                           << "the images are in " << folder.path().toStdString();
    // A failed comparison keeps the folder so both images can be inspected, as the message above
    // points out.
    if (share >= 0.01)
        folder.setAutoRemove(false);
}
