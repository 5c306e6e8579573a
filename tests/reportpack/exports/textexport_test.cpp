/*
 * Exercises the plain-text and dot-matrix exporters on small prepared reports, together with the
 * pieces beneath them. The reference cases export each page list with a fresh filter and compare
 * the bytes with files in data/text/. Further tests check blank lines and page separation in plain
 * text, and that an unknown code page fails before any file appears. Others check how
 * CharacterGrid lays texts and box strokes into character cells, the style switches of the ESC/P
 * and plain printer languages, and IBM866 encoding with its replacement character.
 */
#include "documentreport.h"
#include "referencefile.h"

#include "reportpack/exports/charactergrid.h"
#include "reportpack/exports/exportrun.h"
#include "reportpack/exports/printercodepage.h"
#include "reportpack/exports/printerlanguage.h"
#include "reportpack/exports/simpletextexport.h"
#include "reportpack/exports/txtexport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <memory>

// The plain and dot-matrix text of small reports, compared byte for byte
// with reference files in data/text/ (see referencefile.h).

namespace {

// pages and make are factories, so each case gets its own page objects and filter.
struct TextReferenceCase {
    const char* reference;
    std::function<documentreport::PageList()> pages;
    std::function<std::unique_ptr<TfrxCustomExportFilter>()> make;
};

// The dot-matrix page followed by the second page; both simple02 and dotmatrix01 export this list,
// so the two exporters see the same input.
documentreport::PageList dotMatrixPages()
{
    documentreport::PageList pages;
    pages.push_back(documentreport::dotMatrixPage());
    pages.push_back(documentreport::secondPage());
    return pages;
}

// dotmatrix02 writes UTF-8 with plainLanguage, which emits no style bytes for any change, as
// PrinterLanguageTest shows.
const TextReferenceCase textCases[] = {
    {"simple01.txt", documentreport::invoice, [] { return std::make_unique<TfrxSimpleTextExport>(); }},
    {"simple02.txt", dotMatrixPages, [] { return std::make_unique<TfrxSimpleTextExport>(); }},
    {"dotmatrix01.prn", dotMatrixPages, [] { return std::make_unique<TfrxTXTExport>(); }},
    {"dotmatrix02.prn", documentreport::invoice,
     [] {
         auto filter = std::make_unique<TfrxTXTExport>();
         filter->CodePage = QStringLiteral("UTF-8");
         filter->Language = &plainLanguage();
         return filter;
     }},
};

// Returns an empty array when the file cannot be opened. Callers treat an empty result, or missing
// lines, as a failed export.
QByteArray exported(TfrxCustomExportFilter& filter, const documentreport::PageList& pages, const QString& fileName)
{
    filter.ShowProgress = false;
    filter.FileName = fileName;
    exportPages(filter, int(pages.size()), documentreport::pageGetter(pages));
    QFile written(fileName);
    if (!written.open(QIODevice::ReadOnly))
        return QByteArray();
    return written.readAll();
}

} // namespace

TEST(TextExportTest, EachFormatFeatureMatchesItsReferenceFile)
{
    for (const TextReferenceCase& row : textCases) {
        QTemporaryDir folder;
        const documentreport::PageList pages = row.pages();
        std::unique_ptr<TfrxCustomExportFilter> filter = row.make();
        const QByteArray actual = exported(*filter, pages, folder.filePath(QLatin1String(row.reference)));
        // An empty result means nothing usable was written, so comparing it with the reference
        // would only mislead.
        ASSERT_FALSE(actual.isEmpty()) << row.reference;
        expectMatchesReference(QStringLiteral(LARKSPUR_TEST_DATA "/reportpack/exports/data/text/") + QLatin1String(row.reference), actual);
    }
}

TEST(TextExportTest, EmptyLinesInsideATextStayLines)
{
    QTemporaryDir folder;
    const documentreport::PageList pages = documentreport::invoice();
    TfrxSimpleTextExport filter;
    const QString text = QString::fromUtf8(exported(filter, pages, folder.filePath(QStringLiteral("r.txt"))));
    // Lines end in CR LF. QStringList::value gives an empty string past the end, so the checks
    // that follow also catch a text cut short.
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    const qsizetype first = lines.indexOf(QStringLiteral("Первая строка"));
    ASSERT_GE(first, 0) << text.toStdString();
    EXPECT_EQ(lines.value(first + 1), QString());
    EXPECT_EQ(lines.value(first + 2), QStringLiteral("Третья строка"));
    // Pages are apart by a form feed, and the text is UTF-8.
    EXPECT_EQ(text.count(QLatin1Char('\f')), 1);
    EXPECT_TRUE(text.contains(QStringLiteral("Счёт № 42")));
}

TEST(TextExportTest, AnUnknownCodePageIsRefusedBeforeAnythingIsWritten)
{
    QTemporaryDir folder;
    const documentreport::PageList pages = documentreport::invoice();
    TfrxTXTExport filter;
    filter.CodePage = QStringLiteral("no-such-code-page");
    filter.FileName = folder.filePath(QStringLiteral("r.prn"));
    // The code page is checked before the file is created, so besides the throw the folder must
    // stay empty.
    EXPECT_THROW(exportPages(filter, int(pages.size()), documentreport::pageGetter(pages)), UnknownCodePageError);
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
}

TEST(CharacterGridTest, TextsAndStrokesLandInTheirCells)
{
    struct Case {
        const char* name;
        std::function<void(CharacterGrid&)> fill;
        QStringList rows;
    };
    using Text = CharacterGrid::Text;
    // Builds a text three rows high at the given cell with the default alignment and wrapping;
    // cases change single fields afterwards.
    const auto text = [](int row, int column, int width, const QStringList& lines) {
        Text t;
        t.row = row;
        t.column = column;
        t.width = width;
        t.height = 3;
        t.lines = lines;
        return t;
    };
    // In "right aligned", width 6 from column 2 ends at column 7, so "ab" follows six blanks.
    // Without wordBreak a long word overruns its width rather than being cut. With ShiftRight,
    // "xy" requested at column 3 moves past "12345" to column 6, leaving one blank; Overwrite
    // writes it at columns 3 and 4. Meeting strokes join into corner and tee characters.
    const Case cases[] = {
        {"right aligned", [&](CharacterGrid& g) { Text t = text(0, 2, 6, {"ab"}); t.alignment = CharacterGrid::Alignment::Right; g.placeText(t, CharacterGrid::Collision::Overwrite); },
         {"      ab"}},
        {"wrapped at a blank", [&](CharacterGrid& g) { g.placeText(text(0, 0, 5, {"один два"}), CharacterGrid::Collision::Overwrite); },
         {"один", "два"}},
        {"a long word cut", [&](CharacterGrid& g) { Text t = text(0, 0, 3, {"abcdefg"}); t.wordBreak = true; g.placeText(t, CharacterGrid::Collision::Overwrite); },
         {"abc", "def", "g"}},
        {"a long word kept whole", [&](CharacterGrid& g) { g.placeText(text(0, 0, 3, {"ab abcdefg x"}), CharacterGrid::Collision::Overwrite); },
         {"ab", "abcdefg", "x"}},
        {"a collision moves right", [&](CharacterGrid& g) {
             g.placeText(text(0, 0, 10, {"12345"}), CharacterGrid::Collision::ShiftRight);
             g.placeText(text(0, 3, 10, {"xy"}), CharacterGrid::Collision::ShiftRight);
         },
         {"12345 xy"}},
        {"a collision overwrites", [&](CharacterGrid& g) {
             g.placeText(text(0, 0, 10, {"12345"}), CharacterGrid::Collision::Overwrite);
             g.placeText(text(0, 3, 10, {"xy"}), CharacterGrid::Collision::Overwrite);
         },
         {"123xy"}},
        {"a box", [](CharacterGrid& g) {
             g.addHorizontalLine(0, 0, 3);
             g.addHorizontalLine(2, 0, 3);
             g.addVerticalLine(0, 0, 2);
             g.addVerticalLine(3, 0, 2);
             g.addVerticalLine(1, 0, 2);
         },
         {"┌┬─┐", "││ │", "└┴─┘"}},
        {"control characters are blanks", [&](CharacterGrid& g) { g.placeText(text(0, 0, 10, {QStringLiteral("a\x1b" "b")}), CharacterGrid::Collision::Overwrite); },
         {"a b"}},
    };
    for (const Case& c : cases) {
        CharacterGrid grid;
        c.fill(grid);
        QStringList rows;
        // rowCount covers only the rows that were filled, so the expected lists carry no trailing
        // blank rows.
        for (int row = 0; row < grid.rowCount(); ++row)
            rows.append(grid.rowText(row));
        EXPECT_EQ(rows, c.rows) << c.name;
    }
}

TEST(PrinterLanguageTest, StylesChangeWithEscPCodes)
{
    const PrinterLanguage& escp = escpLanguage();
    // change takes the style flags before and after, and returns only the bytes needed to go from
    // one to the other.
    EXPECT_EQ(escp.change(0, 0x1), QByteArray("\x1B" "E"));
    EXPECT_EQ(escp.change(0x1, 0x4), QByteArray("\x1B" "F" "\x1B-\x01", 5));
    EXPECT_EQ(escp.change(0x20 | 0x40, 0x20), QByteArray("\x1BW\x00", 3));
    // Leaving 15 cpi returns to 10 cpi; 12 cpi that stays is sent again.
    EXPECT_EQ(escp.change(0x80 | 0x1, 0x80), QByteArray("\x1B" "F" "\x1B" "M"));
    // The plain language yields no bytes even when all nine low flags turn on at once.
    EXPECT_EQ(plainLanguage().change(0, 0x1FF), QByteArray());
}

TEST(PrinterCodePageTest, RussianTextAndBoxesGoToIbm866)
{
    const PrinterCodePage codePage(QStringLiteral("IBM866"));
    EXPECT_EQ(codePage.encode(u"Aя Ё№─┼"), QByteArray("A\xEF \xF0\xFC\xC4\xC5"));
    // A character IBM866 cannot hold is written as '?' rather than failing.
    EXPECT_EQ(codePage.encode(u"€"), QByteArray("?"));
    // An unknown code page name throws at construction, which is the same error the TXT export
    // raises before it writes.
    EXPECT_THROW(PrinterCodePage(QStringLiteral("no-such-code-page")), UnknownCodePageError);
}
