#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

// A word-processor document as a list of items, the way the RTF import reads
// it: runs of text in one style, tabs, list markers, pictures and tables, each
// item flagged when it starts a line or a page. Positions and sizes are pixels
// at 96 per inch; colours are 0x00BBGGRR integers, RichTextNoColor for none.
// Qt Core only, so that the report engine may read rich text too.

constexpr quint32 RichTextNoColor = 0x1FFFFFFF;

// How a run of text looks.
struct RichTextStyle
{
    enum Style { Bold = 1, Italic = 2, Underline = 4, StrikeOut = 8 };
    enum class VerticalShift { None, Superscript, Subscript };

    QString fontName = QStringLiteral("Times New Roman");
    double size = 12; // points
    quint32 color = 0;
    quint32 backColor = RichTextNoColor;
    int style = 0; // Style flags
    VerticalShift shift = VerticalShift::None;

    bool operator==(const RichTextStyle&) const = default;
};

// A tab stop of a paragraph.
struct RichTextTab
{
    enum class Kind { Left, Center, Right, Decimal };
    double position = 0; // from the paragraph's left edge
    Kind kind = Kind::Left;
    bool operator==(const RichTextTab&) const = default;
};

// How a paragraph is laid out.
struct RichParagraphStyle
{
    enum class Alignment { Left, Right, Center, Justify };
    enum Side { LeftSide = 1, TopSide = 2, RightSide = 4, BottomSide = 8 };

    Alignment alignment = Alignment::Left;
    double leftIndent = 0;
    double rightIndent = 0;
    double firstIndent = 0; // of the first line, relative to leftIndent
    double spaceBefore = 0;
    double spaceAfter = 0;
    // Line height: 0 automatic; above 0 at least that many pixels; below 0
    // exactly minus that many; lineMultiple over 0 scales the automatic height.
    double lineHeight = 0;
    double lineMultiple = 0;
    quint32 background = RichTextNoColor;
    int borderSides = 0; // Side flags
    double borderWidth = 1;
    quint32 borderColor = 0;
    QList<RichTextTab> tabs;

    bool operator==(const RichParagraphStyle&) const = default;
};

struct RichTextItem;

// The styles that items refer to by number. Reading adds a style only when
// no equal one is there yet.
struct RichTextStyleSheet
{
    std::vector<RichTextStyle> textStyles{RichTextStyle()};
    std::vector<RichParagraphStyle> paragraphStyles{RichParagraphStyle()};

    int addTextStyle(const RichTextStyle& style);
    int addParagraphStyle(const RichParagraphStyle& style);
    // The styles an item refers to; the first ones for a number out of range.
    const RichTextStyle& textStyleOf(const RichTextItem& item) const;
    const RichParagraphStyle& paragraphStyleOf(const RichTextItem& item) const;
};

struct RichTextTable;

// One item of a document.
struct RichTextItem
{
    enum class Kind {
        Text,    // a run of text in one style (empty for an empty paragraph)
        Tab,     // a tab character
        Marker,  // a list marker; text is what it shows, such as "1." or a bullet
        Picture, // picture bytes in picture, shown at width x height
        Table,   // table
        Rule,    // a horizontal rule or another item without text; drawn as nothing
    };
    enum class PictureFormat { None, Png, Jpeg, Emf, Wmf, Bitmap };

    Kind kind = Kind::Text;
    QString text;
    int textStyle = 0;
    int paragraphStyle = 0;
    // Continues the paragraph of the item before (false for the first item
    // of a paragraph).
    bool SameAsPrev = false;
    // Starts a new line inside the paragraph (a line break before it).
    bool BR = false;
    // Starts a new page.
    bool PageBreakBefore = false;

    QByteArray picture;
    PictureFormat pictureFormat = PictureFormat::None;
    double width = 0;
    double height = 0;

    std::shared_ptr<RichTextTable> table;

    // True when the item starts a paragraph.
    bool startsParagraph() const { return !SameAsPrev && !BR; }
};

// The items of a document or of a table cell.
struct RichTextBody
{
    std::vector<RichTextItem> items;

    // Text of the item at index (empty for items without text).
    QString itemText(int index) const;
    // Removes count items from first; the item that then stands at first
    // starts a paragraph when the removed first one did.
    void deleteItems(int first, int count);
};

// A cell of a table; a cell covered by a merged neighbour does not exist.
struct RichTextTableCell
{
    enum class VerticalAlignment { Default, Top, Middle, Bottom };

    RichTextBody body;
    int columnSpan = 1;
    int rowSpan = 1;
    double width = 0; // the cell's own width (the span's, for merged cells)
    VerticalAlignment verticalAlignment = VerticalAlignment::Default;
    int VisibleBorders = 0; // RichParagraphStyle::Side flags
    quint32 Color = RichTextNoColor;
    quint32 BorderColor = 0;
    double borderWidth = 1;
};

struct RichTextTableRow
{
    std::vector<std::unique_ptr<RichTextTableCell>> cells; // null where covered
    double left = 0;      // of the row's first cell, from the paragraph's edge
    double minHeight = 0; // above 0: at least; below 0: exactly minus that
    double cellPadding = 0;
};

struct RichTextTable
{
    std::vector<RichTextTableRow> rows;
    // Edges of the column grid, left to right, from the paragraph's edge;
    // one more than the columns (empty when unknown: equal columns).
    std::vector<double> columnEdges;

    int rowCount() const { return static_cast<int>(rows.size()); }
    int columnCount() const;
    // The cell at row and column, or none when it is covered or missing.
    RichTextTableCell* Cells(int row, int column) const;
    // Removes count rows from first; the cells of earlier rows that spanned
    // into them lose the removed rows.
    void DeleteRows(int first, int count);
};

// Paper and margins of a document, in pixels; 0 where the document says nothing.
struct RichTextPageSetup
{
    double paperWidth = 0;
    double paperHeight = 0;
    double leftMargin = 0;
    double rightMargin = 0;
    double topMargin = 0;
    double bottomMargin = 0;
};

struct RichTextDocument
{
    RichTextStyleSheet styles;
    RichTextBody body;
    RichTextPageSetup page;

    void clear() { *this = RichTextDocument(); }
};
