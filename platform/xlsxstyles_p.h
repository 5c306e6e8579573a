#pragma once

#include "platform/numberformat.h"
#include "platform/workbook.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <array>
#include <vector>

namespace pugi {
class xml_node;
}

// The theme's colours and the colour palette of a workbook, resolving the
// colour elements of its parts to RGB. Not API.
class XlsxColors
{
public:
    XlsxColors();
    // The colour scheme of xl/theme/theme1.xml; the Office theme without it.
    void loadTheme(const QByteArray& themeXml);
    // The <indexedColors> of the styles part, replacing the standard palette.
    void loadPalette(const pugi::xml_node& colors);

    // A colour element (<color rgb=.. | theme=.. tint=.. | indexed=.. | auto=1>);
    // automatic when it names no colour.
    struct Resolved
    {
        bool isAutomatic = true;
        unsigned rgb = 0;
    };
    Resolved resolve(const pugi::xml_node& color) const;

    static unsigned applyTint(unsigned rgb, double tint);

private:
    std::array<unsigned, 12> m_theme;
    std::vector<unsigned> m_palette;
};

struct XlsxFont
{
    QString name = QStringLiteral("Calibri");
    double size = 11;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    unsigned rgb = 0;
};

struct XlsxFill
{
    int pattern = 0; // 0 none, 1 solid, 2.. patterns
    bool isAutomatic = true;
    unsigned rgb = 0xFFFFFF;
    unsigned patternRgb = 0;
};

struct XlsxCellStyle
{
    int font = 0;
    int fill = 0;
    int border = 0;
    int numberFormat = 0;
    int horizontal = xl::General;
    int vertical = xl::Bottom;
    bool wrap = false;
    int orientation = xl::Horizontal;
    int indent = 0;
    bool quotePrefix = false;
};

// The styles part: fonts, fills, borders, number formats and the cell
// formats that combine them. Indices out of range give the first entry.
class XlsxStyles
{
public:
    XlsxStyles();
    void load(const QByteArray& stylesXml, const QByteArray& themeXml, const NumberFormatSymbols& symbols);

    const XlsxCellStyle& cellStyle(int index) const;
    const XlsxFont& font(int index) const;
    const XlsxFill& fill(int index) const;
    const std::array<WorkbookBorderEdge, 4>& border(int index) const;
    // The parsed format of a number format id; General for unknown ids.
    const NumberFormat& numberFormat(int id) const;
    const XlsxFont& defaultFont() const { return font(0); }

private:
    XlsxColors m_colors;
    std::vector<XlsxFont> m_fonts;
    std::vector<XlsxFill> m_fills;
    std::vector<std::array<WorkbookBorderEdge, 4>> m_borders;
    std::vector<XlsxCellStyle> m_cellStyles;
    QHash<int, QString> m_codes;
    // Parsed on first use: a workbook names many formats it never applies.
    mutable QHash<int, std::shared_ptr<NumberFormat>> m_formats;
    NumberFormatSymbols m_symbols;
};
