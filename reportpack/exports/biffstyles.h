#pragma once

#include <QHash>
#include <QString>

#include <vector>

class BiffStream;
class SheetStyles;

// The looks of a workbook as BIFF8 keeps them: a palette of 56 colours,
// fonts, number formats and cell formats (XF). Cell format of the book's
// style i is xfIndex(i). Colours beyond the palette's 56 take the nearest
// one of it.
class BiffStyles
{
public:
    explicit BiffStyles(const SheetStyles& styles);

    int xfIndex(int style) const { return firstCellXf + style; }
    // PALETTE, FONT, FORMAT, XF and STYLE records, in the order the
    // workbook globals want them.
    void write(BiffStream& stream) const;

    // The cell format with no look of its own (empty cells, columns, rows).
    static constexpr int defaultXf = 15;
    static constexpr int firstCellXf = 16;

private:
    int colorIndex(quint32 rgb);

    const SheetStyles& m_styles;
    std::vector<quint32> m_palette;           // index 8 + i
    std::vector<QByteArray> m_fonts;          // FONT bodies of the styles' fonts
    std::vector<int> m_fontOfStyle;           // font record index, 4 skipped
    std::vector<QString> m_formatCodes;       // index 164 + i, in order of first use
    std::vector<int> m_formatOfStyle;
    std::vector<QByteArray> m_xfs;            // XF bodies of the styles
};
