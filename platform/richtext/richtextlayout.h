#pragma once

#include "platform/richtext/richtextdocument.h"

#include <QFont>
#include <QRectF>

#include <functional>
#include <memory>
#include <vector>

class QPainter;

// One laid-out piece of an item: a line's part of a text run, a tab, a
// marker, a picture or a whole table. Pixels, from the top left corner of
// the body laid out (for a table cell's body: of the cell).
struct RichTextDrawItem
{
    int ItemNo = -1;
    double Left = 0;
    double Top = 0;
    double Width = 0;
    double Height = 0;
};

class RichTextBodyLayout;

// Where a table cell lies inside its table's draw item, with the layout of
// its own items.
struct RichTextCellLayout
{
    double Left = 0;
    double Top = 0;
    double Width = 0;
    double Height = 0;
    std::unique_ptr<RichTextBodyLayout> body;
};

// The laid-out items of one body (the document, or one table cell).
class RichTextBodyLayout
{
public:
    RichTextBodyLayout();
    ~RichTextBodyLayout();
    RichTextBodyLayout(RichTextBodyLayout&&) noexcept;
    RichTextBodyLayout& operator=(RichTextBodyLayout&&) noexcept;

    // In reading order: line by line, and left to right in a line.
    const std::vector<RichTextDrawItem>& drawItems() const { return m_drawItems; }
    // The cell at row and column of the table item itemNo, or none.
    const RichTextCellLayout* cell(int itemNo, int row, int column) const;
    // The draw item of the item itemNo (its first), or none.
    const RichTextDrawItem* drawItemOf(int itemNo) const;
    double height() const { return m_height; }
    // The right edge of the widest line or table.
    double contentWidth() const { return m_contentWidth; }

private:
    friend class RichTextLayout;
    struct Private;
    std::vector<RichTextDrawItem> m_drawItems;
    double m_height = 0;
    double m_contentWidth = 0;
    std::unique_ptr<Private> d;
};

// Lays a document out with Qt's text layout, into lines of draw items that
// the RTF import reads and that the rich text objects draw. Pages are not
// cut here: an item's PageBreakBefore is the reader's to act on.
class RichTextLayout
{
public:
    enum class Wrap { Words, None };
    // The font of a text style; the default asks for the style's own family.
    using FontResolver = std::function<QFont(const RichTextStyle& style)>;
    // Draws a picture item's bytes into a rectangle.
    using PictureDrawer = std::function<void(QPainter& painter, const QRectF& target, const RichTextItem& item)>;

    // document must outlive the layout.
    explicit RichTextLayout(const RichTextDocument& document, FontResolver fonts = {});
    ~RichTextLayout();

    // Lays the document out in width pixels; with Wrap::None lines break
    // only where the document breaks them (the width still aligns them).
    void format(double width, Wrap wrap = Wrap::Words);
    const RichTextBodyLayout& body() const { return m_body; }
    // The height of all content, pixels.
    double height() const { return m_body.height(); }

    // Paints the laid-out document with its top left corner at origin;
    // pictures through drawPicture (none: a picture draws nothing). The
    // painter's state is kept.
    void draw(QPainter& painter, const QPointF& origin, const PictureDrawer& drawPicture = {}) const;

    // The font a style is drawn in (after the resolver), at 96 per inch.
    QFont font(const RichTextStyle& style) const;

private:
    void layoutBody(const RichTextBody& body, double width, RichTextBodyLayout& out, int depth) const;
    void drawBody(QPainter& painter, const RichTextBodyLayout& layout, const QPointF& origin,
        const PictureDrawer& drawPicture) const;

    const RichTextDocument& m_document;
    FontResolver m_fonts;
    Wrap m_wrap = Wrap::Words;
    RichTextBodyLayout m_body;
};
