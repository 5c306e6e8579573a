/*
 * Checks PdfDocumentWriter against a temporary folder. Pages are opened with newPage and painted
 * through the returned QPainter, links and an outline are added, and finish writes the file, which
 * PdfReader then parses. The target is replaced only when finish succeeds; a writer destroyed
 * before finish, or one whose finish throws, leaves the earlier file and no stray temporary file.
 * Errors come as FileWriteError for paths, std::invalid_argument for bad sizes or targets, and
 * std::logic_error for calls in the wrong state.
 */
#include "platform/atomicfile.h"
#include "reportpack/exports/pdfdocumentwriter.h"
#include "reportpack/exports/pdfobjects.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <functional>
#include <limits>

namespace {

QByteArray contents(const QString& fileName)
{
    QFile file(fileName);
    // A missing or unreadable file yields an empty array rather than an error, which no
    // expectation below accepts as content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // ASSERT here only returns from this helper; the calling test goes on after a failure.
    ASSERT_EQ(file.write(bytes), bytes.size());
}

std::vector<double> mediaBox(const PdfReader& reader, int page)
{
    std::vector<double> numbers;
    const PdfIndirectObject object = reader.object(page);
    // A page without a MediaBox gives an empty vector; each array item's number is taken as it is.
    if (const PdfObject* box = object.value.value("MediaBox")) {
        for (const PdfObject& item : box->items)
            numbers.push_back(item.number);
    }
    return numbers;
}

class PdfWriterFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        fileName = folder.filePath(QStringLiteral("report.pdf"));
    }

    QStringList filesInFolder() const
    {
        // Hidden files are listed too, so a leftover temporary file would show up whatever its
        // name.
        return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
    }

    QTemporaryDir folder;
    QString fileName;
};

TEST_F(PdfWriterFileTest, FinishReplacesTheFileWithPagesOfTheirOwnSizes)
{
    writeFile(fileName, "old");
    {
        PdfDocumentWriter writer(fileName, PdfMetadata());
        // 210 x 297 mm becomes 210 / 25.4 * 72 = 595.3 by 297 / 25.4 * 72 = 841.9 points, stored
        // as 595 and 842. The second page swaps them, so each page keeps its own size.
        writer.newPage(QSizeF(210, 297)).drawRect(QRectF(10, 10, 100, 20));
        writer.newPage(QSizeF(297, 210)).drawRect(QRectF(10, 10, 100, 20));
        EXPECT_EQ(writer.pageCount(), 2);
        // The outline entry targets page index 1, the second page, 50 report units down; it must
        // end up as /Outlines in the catalog.
        writer.setOutline({{QStringLiteral("Итоги"), {1, 50}, {}}});
        writer.finish();
    }
    const QByteArray pdf = contents(fileName);
    const PdfReader reader(pdf);
    const std::vector<int> pages = reader.pageObjectNumbers();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(mediaBox(reader, pages[0]), (std::vector<double>{0, 0, 595, 842}));
    EXPECT_EQ(mediaBox(reader, pages[1]), (std::vector<double>{0, 0, 842, 595}));
    EXPECT_TRUE(reader.object(reader.catalogNumber()).value.value("Outlines"));
    EXPECT_EQ(filesInFolder(), QStringList{QStringLiteral("report.pdf")});
}

// A failed or abandoned export leaves the older file as it was and no
// temporary file behind.
TEST_F(PdfWriterFileTest, FailedOrAbandonedWritesKeepTheOldFile)
{
    const struct {
        const char* name;
        std::function<void(PdfDocumentWriter&)> action;
    } cases[] = {
        {"destroyed before finish", [](PdfDocumentWriter& writer) { writer.newPage(QSizeF(210, 297)); }},
        {"no page", [](PdfDocumentWriter& writer) { EXPECT_THROW(writer.finish(), std::logic_error); }},
        {"link to a missing page",
         [](PdfDocumentWriter& writer) {
             writer.newPage(QSizeF(210, 297));
             // Page index 3 does not exist when there is one page, so finish refuses the link.
             writer.addLink({3, QRectF(0, 0, 10, 10), QStringLiteral("https://example.org"), {}});
             EXPECT_THROW(writer.finish(), std::invalid_argument);
         }},
        {"outline to a missing page",
         [](PdfDocumentWriter& writer) {
             writer.newPage(QSizeF(210, 297));
             // Index 1 is past the only page.
             writer.setOutline({{QStringLiteral("x"), {1, 0}, {}}});
             EXPECT_THROW(writer.finish(), std::invalid_argument);
         }},
    };
    for (const auto& test : cases) {
        writeFile(fileName, "old");
        {
            PdfDocumentWriter writer(fileName, PdfMetadata());
            // The writer goes out of scope right after the action, so each case also checks what
            // destruction does without a successful finish.
            test.action(writer);
        }
        EXPECT_EQ(contents(fileName), "old") << test.name;
        EXPECT_EQ(filesInFolder(), QStringList{QStringLiteral("report.pdf")}) << test.name;
    }
}

TEST_F(PdfWriterFileTest, MissingFolderIsNamedInTheError)
{
    const QString missing = folder.filePath(QStringLiteral("missing/report.pdf"));
    try {
        // The constructor itself fails for a missing folder, before any page, and the message
        // names the path and the system's reason.
        PdfDocumentWriter writer(missing, PdfMetadata());
        ADD_FAILURE() << "no error";
    } catch (const FileWriteError& error) {
        EXPECT_EQ(QString::fromStdString(error.what()),
                  QStringLiteral("Cannot write file \"%1\": No such file or directory").arg(missing));
    }
}

TEST_F(PdfWriterFileTest, MisuseAfterFinishIsRefused)
{
    PdfDocumentWriter writer(fileName, PdfMetadata());
    writer.newPage(QSizeF(100, 100));
    writer.finish();
    // A second finish and any new page after finish are refused.
    EXPECT_THROW(writer.finish(), std::logic_error);
    EXPECT_THROW(writer.newPage(QSizeF(100, 100)), std::logic_error);
}

TEST_F(PdfWriterFileTest, PageSizesPdfCannotHoldAreRefused)
{
    // Zero, negative and NaN sizes are refused, and so is 6000 mm. The message prints both sides
    // in millimetres as given.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        QSizeF millimetres;
        const char* message;
    } cases[] = {
        {{0, 297}, "Invalid PDF page size 0 x 297 mm"},
        {{-10, 100}, "Invalid PDF page size -10 x 100 mm"},
        {{100, nan}, "Invalid PDF page size 100 x nan mm"},
        {{6000, 100}, "Invalid PDF page size 6000 x 100 mm"},
    };
    PdfDocumentWriter writer(fileName, PdfMetadata());
    for (const auto& test : cases) {
        try {
            writer.newPage(test.millimetres);
            ADD_FAILURE() << "no error for " << test.message;
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ(error.what(), test.message);
        }
    }
    // Refused sizes add no page.
    EXPECT_EQ(writer.pageCount(), 0);
}

// Callers paint in report units, 96 per inch, and every page starts from
// the same painter state whatever the page before left.
TEST_F(PdfWriterFileTest, PainterWorksInReportUnitsOnEveryPage)
{
    PdfDocumentWriter writer(fileName, PdfMetadata());
    QPainter& first = writer.newPage(QSizeF(210, 297));
    // The painter scales report units, 96 per inch, to a device of 1200 per inch: 1200 / 96 =
    // 12.5.
    EXPECT_DOUBLE_EQ(first.transform().m11(), 1200.0 / 96);
    // Device width divided by the scale is the page width in report units: 210 / 25.4 * 96 =
    // 793.7, within 1.5 for rounding.
    EXPECT_NEAR(first.device()->width() / first.transform().m11(), 210 / 25.4 * 96, 1.5);
    first.setPen(Qt::red);
    first.translate(100, 100);
    // newPage hands back the same painter, reset: the red pen and the translation set on the first
    // page are gone.
    QPainter& second = writer.newPage(QSizeF(100, 50));
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(second.pen().color(), QColor(Qt::black));
    EXPECT_DOUBLE_EQ(second.transform().dx(), 0);
    // 50 mm is 50 / 25.4 * 96 = 189 report units high.
    EXPECT_NEAR(second.device()->height() / second.transform().m22(), 50 / 25.4 * 96, 1.5);
    writer.finish();
}

} // namespace
