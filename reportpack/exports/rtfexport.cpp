/*
 * Writes report pages into one RTF document. StartPage opens a section with the page's paper size,
 * margins and bookmark. FinishPage lays the page's views out as a DocumentTable and writes its
 * rows to the body. Font and colour tables fill up through fontIndex and colorIndex while cells
 * are written, so Finish can write the header only after every page: it writes the header, copies
 * the body after it and commits the file. ResetDocument empties both tables and seeds font 0.
 */
#include "reportpack/exports/rtfexport.h"

#include "reportpack/exports/documenttable.h"
#include "reportpack/exports/viewlink.h"
#include "reportpack/exports/viewpicture.h"

#include "reportfile/memoview.h"
#include "reportfile/report.h"
#include "reportfile/reportpage.h"
#include "reportpack/render/memotext.h"
#include "reportpack/render/pageviews.h"
#include "reportpack/render/reportstyles.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QIODevice>
#include <QImage>

#include <algorithm>
#include <cmath>

namespace {

// Twips (twentieths of a point) per report unit: 1440 per inch, 96 units per inch.
constexpr double twipsPerUnit = 15;
// The widest single line RTF draws, in twips.
constexpr int widestBorder = 75;

// Non-finite input becomes 0, and values are clamped to ±1e6 units, so the result stays within
// ±1.5e7 twips; 2.5 units give 37.5, rounded to "38".
QByteArray twips(double units)
{
    if (!std::isfinite(units))
        units = 0;
    return QByteArray::number(qint64(std::llround(std::clamp(units, -1e6, 1e6) * twipsPerUnit)));
}

QByteArray millimetreTwips(double millimetres)
{
    return twips(millimetres * reportUnitsPerMillimetre);
}

// The byte a reader without Unicode shows for a character: its windows-1251
// byte for the Russian letters and a few signs, else "?".
char fallbackOf(char16_t code)
{
    // Maps the contiguous block by offset: 0x0410 gives 0xC0, and 0x0430 gives 0xC0 + 0x20 = 0xE0.
    if (code >= 0x0410 && code <= 0x044F)
        return char(0xC0 + (code - 0x0410));
    switch (code) {
    case 0x0401: return char(0xA8);
    case 0x0451: return char(0xB8);
    case 0x2116: return char(0xB9);
    case 0x00AB: return char(0xAB);
    case 0x00BB: return char(0xBB);
    case 0x2014: return char(0x97);
    case 0x2013: return char(0x96);
    case 0x00A0: return char(0xA0);
    default: return '?';
    }
}

void appendEscaped(QByteArray& out, QStringView text)
{
    static const char hex[] = "0123456789abcdef";
    for (const QChar character : text) {
        const char16_t code = character.unicode();
        if (code == u'\\' || code == u'{' || code == u'}') {
            out += '\\';
            out += char(code);
        } else if (code == u'\t') {
            // The space ends the control word, so a letter after the tab is not read as part of
            // it.
            out += "\\tab ";
        } else if (code < 0x20 || code == 0x7F) {
            // No control character belongs in a document's text.
        } else if (code < 0x80) {
            out += char(code);
        } else {
            out += "\\u";
            // The qint16 cast makes codes from 0x8000 up negative, so 0xFFFD is written as -3.
            out += QByteArray::number(qint16(code));
            const char fallback = fallbackOf(code);
            if (fallback == '?') {
                out += '?';
            } else {
                out += "\\'";
                out += hex[(uchar(fallback) >> 4) & 0xF];
                out += hex[uchar(fallback) & 0xF];
            }
        }
    }
}

QByteArray borderStyle(const FrameLine& line)
{
    switch (line.style) {
    case FrameLineStyle::fsDash: return "\\brdrdash";
    case FrameLineStyle::fsDot:
    case FrameLineStyle::fsAltDot:
    case FrameLineStyle::fsSquare: return "\\brdrdot";
    case FrameLineStyle::fsDashDot: return "\\brdrdashd";
    case FrameLineStyle::fsDashDotDot: return "\\brdrdashdd";
    case FrameLineStyle::fsDouble: return "\\brdrdb";
    case FrameLineStyle::fsSolid: break;
    }
    // Solid lines, and any value the switch does not list, fall through to a plain single line.
    return "\\brdrs";
}

} // namespace

TfrxRTFExport::TfrxRTFExport() : TfrxDocumentExport(QStringLiteral(".rtf")) {}

TfrxRTFExport::~TfrxRTFExport() = default;

QString TfrxRTFExport::GetDescription() const
{
    return QStringLiteral("Файл RTF");
}

void TfrxRTFExport::ResetDocument()
{
    m_fonts.clear();
    m_fontNames.clear();
    m_colors.clear();
    m_colorOrder.clear();
    // Font 0 is Arial, the font that \deff0 in the header names as the default.
    fontIndex(QStringLiteral("Arial"));
}

int TfrxRTFExport::fontIndex(const QString& name)
{
    auto found = m_fonts.constFind(name);
    if (found == m_fonts.constEnd()) {
        // Indices are positions in m_fontNames, from 0, and Finish writes the font table in that
        // same order.
        found = m_fonts.insert(name, int(m_fontNames.size()));
        m_fontNames.append(name);
    }
    return *found;
}

int TfrxRTFExport::colorIndex(int reportColor)
{
    auto found = m_colors.constFind(reportColor);
    if (found == m_colors.constEnd()) {
        // Appending before reading the size makes the first colour 1, because entry 0 of the
        // colour table is the empty one that Finish writes.
        m_colorOrder.append(reportColor);
        found = m_colors.insert(reportColor, int(m_colorOrder.size()));
    }
    return *found;
}

void TfrxRTFExport::StartPage(const TfrxReportPage& page, int index)
{
    TfrxDocumentExport::StartPage(page, index);
    QByteArray bytes;
    // Each page after the first closes the previous section before opening its own.
    if (PagesWritten() > 0)
        bytes += "\\par\\sect";
    const QSizeF paper = paperSizeMillimetres(page);
    bytes += "\\sectd\\sbkpage\\pgwsxn" + millimetreTwips(paper.width()) + "\\pghsxn" + millimetreTwips(paper.height())
        + "\\marglsxn" + millimetreTwips(page.LeftMargin) + "\\margrsxn" + millimetreTwips(page.RightMargin)
        + "\\margtsxn" + millimetreTwips(page.TopMargin)
        // The paragraph that must follow a table takes a point: the margin
        // gives it room, so that a table reaching the bottom stays on its page.
        + "\\margbsxn" + QByteArray::number(std::max<qint64>(0, millimetreTwips(page.BottomMargin).toLongLong() - 60));
    // Margins go out in twips after conversion to report units; the bottom margin loses 60 twips
    // and is clamped at 0.
    if (page.Orientation == TfrxReportPage::poLandscape)
        bytes += "\\lndscpsxn";
    // Bookmarks are numbered from 1, in the "pageN" form that cellContent's page links point to.
    bytes += "\n{\\*\\bkmkstart page" + QByteArray::number(index + 1) + "}{\\*\\bkmkend page" + QByteArray::number(index + 1) + "}\n";
    WriteBody(bytes);
}

QByteArray TfrxRTFExport::borderWords(const DocumentTable& table, int row, int column, int rowSpan, int columnSpan)
{
    // Index 0 to 3 of the borders array is read as left, top, right and bottom, in this order.
    static const char* const sides[] = {"\\clbrdrl", "\\clbrdrt", "\\clbrdrr", "\\clbrdrb"};
    QByteArray bytes;
    const DocumentBorders borders = table.borders(row, column, rowSpan, columnSpan);
    for (int side = 0; side < 4; ++side) {
        const std::optional<FrameLine>& line = borders[std::size_t(side)];
        if (!line)
            continue;
        // A width of 0 or less counts as 1 unit; 2 units give 30 twips, and 10 units give 150,
        // clamped to 75.
        const int width = std::clamp(int(std::lround((line->width > 0 ? line->width : 1) * twipsPerUnit)), 1, widestBorder);
        bytes += sides[side] + borderStyle(*line) + "\\brdrw" + QByteArray::number(width) + "\\brdrcf"
            + QByteArray::number(colorIndex(line->color));
    }
    return bytes;
}

QByteArray TfrxRTFExport::cellContent(const DocumentTableItem& item)
{
    const auto* memo = dynamic_cast<const TfrxCustomMemoView*>(item.view);
    if (!memo) {
        // Any view that is not a memo goes in as a PNG; without an image the cell gets an empty
        // paragraph with the smallest font.
        const QByteArray png = viewPictureWithMargin(*item.view, item.drawBounds, 0, Pictures, PictureScale);
        if (png.isEmpty())
            return "\\pard\\plain\\intbl\\fs2";
        // The PNG is decoded only to read its pixel size for \picw and \pich; \picwgoal and
        // \pichgoal give the size shown, taken from item.bounds.
        const QImage size = QImage::fromData(png);
        return "\\pard\\plain\\intbl\\fs2{\\pict\\pngblip\\picw" + QByteArray::number(size.width()) + "\\pich"
            + QByteArray::number(size.height()) + "\\picwgoal" + twips(item.bounds.width()) + "\\pichgoal"
            + twips(item.bounds.height()) + "\n" + png.toHex() + "}";
    }
    const MemoStyle style = memoStyleOf(*memo);
    const QFont font = style.font.toQFont(96);
    const QFontMetricsF metrics(font);
    static const char* const alignments[] = {"\\ql", "\\qr", "\\qc", "\\qj"};
    // The line height is exact (negative \sl, \slmult0): ascent plus descent plus line spacing.
    // The alignment array is indexed by the enum's value, so its order must follow the enum.
    QByteArray paragraph = "\\pard\\plain\\intbl" + QByteArray(alignments[int(style.hAlign)]) + "\\sl-"
        + twips(metrics.ascent() + metrics.descent() + style.lineSpacing) + "\\slmult0";
    if (style.paragraphGap != 0)
        paragraph += "\\fi" + twips(style.paragraphGap);
    if (style.rtlReading)
        paragraph += "\\rtlpar";
    // \fs counts half-points, and 96 dpi pixels times 1.5 give half-points: a 16 px font becomes
    // \fs24, 12 pt. A non-positive pixel size still yields 1.
    QByteArray character = "\\f" + QByteArray::number(fontIndex(style.font.name)) + "\\fs"
        + QByteArray::number(std::max(1, int(std::lround(font.pixelSize() * 1.5)))) + "\\cf"
        + QByteArray::number(colorIndex(style.font.color));
    if (style.font.style.testFlag(FontStyle::fsBold))
        character += "\\b";
    if (style.font.style.testFlag(FontStyle::fsItalic))
        character += "\\i";
    if (style.font.style.testFlag(FontStyle::fsUnderline))
        character += "\\ul";
    if (style.font.style.testFlag(FontStyle::fsStrikeOut))
        character += "\\strike";
    if (style.charSpacing != 0)
        character += "\\expndtw" + twips(style.charSpacing);

    QByteArray text;
    const QList<MemoParagraph> paragraphs = splitMemoText(memo->Text(), memo->AllowHTMLTags);
    for (qsizetype index = 0; index < paragraphs.size(); ++index) {
        const MemoParagraph& part = paragraphs[index];
        if (index > 0)
            text += "\\par ";
        for (const TextSpan& span : part.spans) {
            const QStringView piece = QStringView(part.text).mid(span.start, span.length);
            QByteArray words;
            if (span.attributes.testFlag(TextAttribute::Bold))
                words += "\\b";
            if (span.attributes.testFlag(TextAttribute::Italic))
                words += "\\i";
            if (span.attributes.testFlag(TextAttribute::Underline))
                words += "\\ul";
            if (span.attributes.testFlag(TextAttribute::StrikeOut))
                words += "\\strike";
            // Superscript wins when a span has both.
            if (span.attributes.testFlag(TextAttribute::Superscript))
                words += "\\super";
            else if (span.attributes.testFlag(TextAttribute::Subscript))
                words += "\\sub";
            if (span.color)
                words += "\\cf" + QByteArray::number(colorIndex(*span.color));
            // A formatted span gets its own group, so its words end with it and do not reach the
            // next span.
            if (words.isEmpty()) {
                appendEscaped(text, piece);
            } else {
                text += "{" + words + " ";
                appendEscaped(text, piece);
                text += "}";
            }
        }
    }
    text = "{" + character + " " + text + "}";
    const ViewLink link = viewLinkOf(memo->URL);
    if (link.kind == ViewLink::Kind::Page) {
        // In the output this is "\\l", an escaped backslash, so the field reads it as the \l
        // switch that targets a bookmark.
        text = "{\\field{\\*\\fldinst HYPERLINK \\\\l \"page" + QByteArray::number(link.page + 1) + "\"}{\\fldrslt " + text + "}}";
    } else if (link.kind == ViewLink::Kind::Address) {
        QByteArray address;
        // Double quotes are removed because the address sits between quotes in the field
        // instruction.
        appendEscaped(address, QString(link.address).remove(QLatin1Char('"')));
        text = "{\\field{\\*\\fldinst HYPERLINK \"" + address + "\"}{\\fldrslt " + text + "}}";
    }
    return paragraph + text;
}

QByteArray TfrxRTFExport::tableRows(const DocumentTable& table)
{
    QByteArray bytes;
    std::vector<qint64> rights;
    double right = 0;
    // Right edges come from the running sum in units, so rounding does not pile up: widths 1.02
    // and 1.02 give 15 and 31 twips, where adding rounded widths would give 30.
    for (const double width : table.columnWidths()) {
        right += width;
        rights.push_back(twips(right).toLongLong());
    }
    for (int row = 0; row < table.rowCount(); ++row) {
        QByteArray definition = "\\trowd\\trgaph0\\trleft0\\trrh-" + twips(table.rowHeights()[std::size_t(row)])
            + "\\trpaddl0\\trpaddr0\\trpaddt0\\trpaddb0\\trpaddfl3\\trpaddfr3\\trpaddft3\\trpaddfb3\n";
        QByteArray contents;
        for (int column = 0; column < table.columnCount();) {
            const DocumentTableCell& cell = table.cell(row, column);
            const bool owner = cell.item >= 0 && !cell.covered;
            // Cells merged across a row are one wide cell; a merge down the
            // rows continues in each row under its first.
            const bool continued = cell.item >= 0 && cell.covered;
            // This skips cells covered by a wider cell already written in this row, and cells in
            // later rows that are not at the merge's first column; a covered cell at that column
            // goes on as \clvmrg with the owner's span.
            if (continued && (cell.ownerRow == row || cell.ownerColumn != column)) {
                ++column;
                continue;
            }
            const int span = cell.item >= 0 ? cell.columnSpan : 1;
            // Clamping keeps a span that runs past the table within the last column.
            const int last = std::min(table.columnCount(), column + span) - 1;
            if (owner && cell.rowSpan > 1)
                definition += "\\clvmgf";
            else if (continued)
                definition += "\\clvmrg";
            const DocumentTableItem* item = cell.item >= 0 ? &table.items()[std::size_t(cell.item)] : nullptr;
            if (item && item->isText) {
                // Only text items get this branch, and the cast relies on an item marked isText
                // holding a memo view.
                const MemoStyle style = memoStyleOf(*static_cast<const TfrxCustomMemoView*>(item->view));
                static const char* const verticals[] = {"\\clvertalt", "\\clvertalb", "\\clvertalc"};
                definition += verticals[int(style.vAlign)];
                // Word reads \clpadl as the top padding and \clpadt as the
                // left one, and LibreOffice does as Word does.
                definition += "\\clpadl" + twips(style.gapY) + "\\clpadfl3\\clpadt" + twips(style.gapX) + "\\clpadft3\\clpadr"
                    + twips(style.gapX) + "\\clpadfr3\\clpadb" + twips(style.gapY) + "\\clpadfb3";
                // With no colour, or with a clear brush, no shading is written, and the cell stays
                // transparent.
                if (style.fill.color != reportColorNone && !(style.fill.kind == FillStyle::Kind::Brush && style.fill.style == BrushStyle::bsClear))
                    definition += "\\clcbpat" + QByteArray::number(colorIndex(style.fill.color));
            } else {
                definition += "\\clvertalt\\clpadl0\\clpadfl3\\clpadt0\\clpadft3\\clpadr0\\clpadfr3\\clpadb0\\clpadfb3";
            }
            // Borders are taken for this row's segment only, one row high, even in a vertical
            // merge.
            definition += borderWords(table, row, column, 1, last - column + 1);
            definition += "\\cellx" + QByteArray::number(rights[std::size_t(last)]) + "\n";
            if (owner)
                contents += cellContent(*item);
            else
                contents += "\\pard\\plain\\intbl\\fs2";
            contents += "\\cell\n";
            // Moves past every column the cell spans.
            column = last + 1;
        }
        bytes += definition + contents + "\\row\n";
    }
    return bytes;
}

void TfrxRTFExport::FinishPage(const TfrxReportPage&, int)
{
    const DocumentTable table(PageViews(), PageOrigin());
    // The paragraph after the table, as small as a paragraph gets.
    WriteBody(tableRows(table) + "\\pard\\plain\\fs2\\sl-20\\slmult0\n");
    // This is called after the body is written, so the next StartPage sees this page counted and
    // adds the section break.
    PageWritten();
}

void TfrxRTFExport::Finish()
{
    std::unique_ptr<AtomicFile> file = TakeTarget();
    // Without a target nothing is written.
    if (!file)
        return;
    QByteArray head = "{\\rtf1\\ansi\\ansicpg1251\\deff0\\deflang1049\\uc1\n{\\fonttbl";
    for (qsizetype index = 0; index < m_fontNames.size(); ++index) {
        head += "{\\f" + QByteArray::number(index) + "\\fnil\\fcharset204 ";
        // Semicolons are removed because one ends a font entry in \fonttbl.
        appendEscaped(head, QString(m_fontNames[index]).remove(QLatin1Char(';')));
        head += ";}";
    }
    // The ";" right after \colortbl is entry 0, the reason colorIndex counts from 1.
    head += "}\n{\\colortbl;";
    for (const int reportColor : std::as_const(m_colorOrder)) {
        const QColor color = reportColorToQColor(reportColor);
        head += "\\red" + QByteArray::number(color.red()) + "\\green" + QByteArray::number(color.green()) + "\\blue"
            + QByteArray::number(color.blue()) + ";";
    }
    head += "}\n{\\info{\\title ";
    if (Report)
        appendEscaped(head, Report->ReportOptions.Name);
    head += "}}\n\\viewkind1\n";
    QIODevice& out = file->device();
    out.write(head);
    // The body sits between the header and the closing brace; the file is committed only after
    // both are written.
    CopyBody(out);
    out.write("}\n");
    AddWrittenFile(file->commit());
}
