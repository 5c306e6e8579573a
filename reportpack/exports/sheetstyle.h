#pragma once

#include <QHash>
#include <QString>

#include <array>
#include <vector>

class TfrxView;

// A cell border's line, as spreadsheets know them.
enum class SheetBorderStyle { None, Thin, Medium, Thick, Dashed, Dotted, DashDot, DashDotDot, Double };

struct SheetBorder {
    SheetBorderStyle style = SheetBorderStyle::None;
    quint32 color = 0; // 0xRRGGBB
    bool operator==(const SheetBorder& other) const = default;
};

enum class SheetHAlign { General, Left, Center, Right, Justify };
enum class SheetVAlign { Top, Center, Bottom };

// The look of a cell: font, fill, the four borders, alignment and number
// format. The defaults are those of a new text object (Arial 10, black, no
// fill, no borders, top left, wrapped).
struct SheetStyle {
    enum Side { Left, Top, Right, Bottom };

    QString fontName = QStringLiteral("Arial");
    int fontSize = 10; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    quint32 fontColor = 0;  // 0xRRGGBB
    bool filled = false;
    quint32 fillColor = 0xFFFFFF;
    std::array<SheetBorder, 4> borders; // by Side
    SheetHAlign hAlign = SheetHAlign::Left;
    SheetVAlign vAlign = SheetVAlign::Top;
    bool wrap = true;
    int rotation = 0;       // degrees counter-clockwise: 0, 90 or 270
    QString numberFormat;   // spreadsheet format code ("0.00", "dd.mm.yyyy"); empty: General

    bool operator==(const SheetStyle& other) const = default;
};

size_t qHash(const SheetStyle& style, size_t seed = 0);

// The distinct looks of a workbook, each once, by index in order of first use.
class SheetStyles
{
public:
    // The index of style, added when it is new.
    int add(const SheetStyle& style);
    const SheetStyle& at(int index) const { return m_styles[std::size_t(index)]; }
    int count() const { return int(m_styles.size()); }
    void clear();

private:
    std::vector<SheetStyle> m_styles;
    QHash<SheetStyle, int> m_indices;
};

// The look of a view in a cell; numberFormat as sheetValueOf() found it.
SheetStyle sheetStyleOf(const TfrxView& view, const QString& numberFormat);

// 0xRRGGBB of a report colour (0x00BBGGRR or a system colour).
quint32 sheetRgb(int reportColor);
