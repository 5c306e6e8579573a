/*
 * Converts between the integer colours of report files and QColor, and reads colours written as
 * names or numbers. Positive values carry red in the low byte. Negative values index a fixed table
 * of system colours, and clNone and clDefault paint nothing. reportColorFromName tries the named
 * colours first, then a decimal number, then Qt's own colour parser, converting the last through
 * reportColorFromQColor.
 */
#include "reportpack/render/reportcolor.h"

#include <QColor>
#include <QString>

#include <array>
#include <iterator>
#include <limits>

namespace {

constexpr ReportColor systemColorBase = -16777216; // 0xFF000000
constexpr ReportColor reportColorDefault = 0x20000000; // clDefault

// Windows 7 and later defaults of GetSysColor, indexed by COLOR_*, as RGB.
constexpr std::array<QRgb, 31> systemColors = {
    0xC8C8C8, // COLOR_SCROLLBAR
    0x000000, // COLOR_BACKGROUND
    0x99B4D1, // COLOR_ACTIVECAPTION
    0xBFCDDB, // COLOR_INACTIVECAPTION
    0xF0F0F0, // COLOR_MENU
    0xFFFFFF, // COLOR_WINDOW
    0x646464, // COLOR_WINDOWFRAME
    0x000000, // COLOR_MENUTEXT
    0x000000, // COLOR_WINDOWTEXT
    0x000000, // COLOR_CAPTIONTEXT
    0xB4B4B4, // COLOR_ACTIVEBORDER
    0xF4F7FC, // COLOR_INACTIVEBORDER
    0xABABAB, // COLOR_APPWORKSPACE
    0x3399FF, // COLOR_HIGHLIGHT
    0xFFFFFF, // COLOR_HIGHLIGHTTEXT
    0xF0F0F0, // COLOR_BTNFACE
    0xA0A0A0, // COLOR_BTNSHADOW
    0x6D6D6D, // COLOR_GRAYTEXT
    0x000000, // COLOR_BTNTEXT
    0x434E54, // COLOR_INACTIVECAPTIONTEXT
    0xFFFFFF, // COLOR_BTNHIGHLIGHT
    0x696969, // COLOR_3DDKSHADOW
    0xE3E3E3, // COLOR_3DLIGHT
    0x000000, // COLOR_INFOTEXT
    0xFFFFE1, // COLOR_INFOBK
    0xB5D5FF, // index 25 has no name; what Windows answers
    0x0066CC, // COLOR_HOTLIGHT
    0xB9D1EA, // COLOR_GRADIENTACTIVECAPTION
    0xD7E4F2, // COLOR_GRADIENTINACTIVECAPTION
    0x3399FF, // COLOR_MENUHILIGHT
    0xF0F0F0, // COLOR_MENUBAR
};

struct NamedColor {
    const char* name;
    ReportColor color;
};

constexpr NamedColor delphiColors[] = {
    {"clBlack", 0x000000}, {"clMaroon", 0x000080}, {"clGreen", 0x008000}, {"clOlive", 0x008080},
    {"clNavy", 0x800000}, {"clPurple", 0x800080}, {"clTeal", 0x808000}, {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0}, {"clRed", 0x0000FF}, {"clLime", 0x00FF00}, {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000}, {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00}, {"clWhite", 0xFFFFFF},
    {"clLtGray", 0xC0C0C0}, {"clDkGray", 0x808080}, {"clMoneyGreen", 0xC0DCC0},
    {"clSkyBlue", 0xF0CAA6}, {"clCream", 0xF0FBFF}, {"clMedGray", 0xA4A0A0},
    {"clNone", reportColorNone}, {"clDefault", reportColorDefault},
    {"clWindow", systemColorBase + 5}, {"clWindowText", systemColorBase + 8},
    {"clHighlight", systemColorBase + 13}, {"clHighlightText", systemColorBase + 14},
    {"clBtnFace", systemColorBase + 15}, {"clBtnShadow", systemColorBase + 16},
    {"clGrayText", systemColorBase + 17}, {"clBtnText", systemColorBase + 18},
    {"clInfoText", systemColorBase + 23}, {"clInfoBk", systemColorBase + 24},
};

} // namespace

QColor reportColorToQColor(ReportColor color)
{
    if (color == reportColorNone || color == reportColorDefault)
        return QColor(Qt::transparent);
    if (color < 0) {
        // clBtnFace is systemColorBase + 15, so its index is 15 and it paints as 0xF0F0F0. qint64
        // keeps the subtraction from overflowing; an index outside the table gives black.
        const qint64 index = qint64(color) - systemColorBase;
        if (index >= 0 && index < qint64(systemColors.size()))
            return QColor::fromRgb(systemColors[std::size_t(index)]);
        return QColor(Qt::black);
    }
    // The high byte of palette-relative colours (0x01, 0x02) is meaningless
    // for painting; the low three bytes are the colour.
    const quint32 value = quint32(color);
    // For example, 0x0000FF (clRed) gives red 255, green 0, blue 0.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

ReportColor reportColorFromQColor(const QColor& color)
{
    // Alpha is otherwise dropped: a half-transparent colour becomes its opaque RGB, and only a
    // fully transparent or invalid one gives clNone. clDefault therefore comes back as clNone.
    if (!color.isValid() || color.alpha() == 0)
        return reportColorNone;
    const QRgb rgb = color.rgb();
    return ReportColor(qRed(rgb) | (qGreen(rgb) << 8) | (qBlue(rgb) << 16));
}

std::optional<ReportColor> reportColorFromName(QStringView name)
{
    const QStringView trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // Names are matched before numbers and Qt parsing, so clGray is always 0x808080.
    for (const NamedColor& named : delphiColors) {
        if (trimmed.compare(QLatin1StringView(named.name), Qt::CaseInsensitive) == 0)
            return named.color;
    }
    bool isNumber = false;
    const qlonglong number = trimmed.toLongLong(&isNumber);
    // A decimal that fits in 32 bits is taken as it is, and a negative one names a system colour;
    // any other text goes on to Qt's parser.
    if (isNumber && number >= std::numeric_limits<qint32>::min() && number <= std::numeric_limits<qint32>::max())
        return ReportColor(number);
    // This handles #RRGGBB, #RGB and CSS names; any alpha the parsed colour carries matters only
    // when it is zero.
    const QColor parsed = QColor::fromString(trimmed);
    if (!parsed.isValid())
        return std::nullopt;
    return reportColorFromQColor(parsed);
}
