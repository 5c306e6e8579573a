/*
 * Reads a workbook's styles part and theme into lookup tables of fonts, fills, borders and cell
 * formats, turning each colour element into a plain RGB value. XlsxColors holds the twelve theme
 * colours and the indexed palette; both start from built-in tables and are overwritten by
 * loadTheme and loadPalette. XlsxStyles::load runs loadTheme first and loadPalette before any
 * font, fill or border is read, because those resolve their colours as they are parsed. Each table
 * starts with one default entry and is replaced only by a non-empty parsed list, so out-of-range
 * indices can fall back to the first entry. Number format codes are stored as text and parsed into
 * NumberFormat objects only when an id is first requested.
 */
#include "platform/xlsxstyles_p.h"

#include "platform/workbookpalette.h"
#include "platform/xlsxxml_p.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The Office theme, in the order theme numbers address it: light 1, dark 1,
// light 2, dark 2 (the file lists dark before light), accents 1..6, links.
constexpr std::array<unsigned, 12> kOfficeTheme = {
    0xFFFFFF, 0x000000, 0xE7E6E6, 0x44546A, 0x4472C4, 0xED7D31,
    0xA5A5A5, 0xFFC000, 0x5B9BD5, 0x70AD47, 0x0563C1, 0x954F72};

// A name's position in this list is the XlsxFill::pattern value stored for it, so the order must
// not change; 0 is none and 1 is solid.
const char* const kPatterns[] = {
    "none", "solid", "mediumGray", "darkGray", "lightGray", "darkHorizontal", "darkVertical",
    "darkDown", "darkUp", "darkGrid", "darkTrellis", "lightHorizontal", "lightVertical",
    "lightDown", "lightUp", "lightGrid", "lightTrellis", "gray125", "gray0625"};

// Only the last six characters are read as hex, so an ARGB value such as "FF4472C4" keeps 4472C4
// and drops the alpha. Text that does not parse as hex gives 0 (black).
unsigned parseRgb(const char* text)
{
    const QString value = QString::fromLatin1(text);
    bool ok = false;
    const unsigned argb = value.right(6).toUInt(&ok, 16);
    return ok ? (argb & 0xFFFFFF) : 0;
}

struct LineStyle
{
    const char* name;
    int style;
    int weight;
};

// Maps a border style name to a line style and weight. A name not listed here leaves that edge as
// a default WorkbookBorderEdge.
const LineStyle kLineStyles[] = {
    {"thin", xl::Continuous, xl::Thin},
    {"medium", xl::Continuous, xl::Medium},
    {"thick", xl::Continuous, xl::Thick},
    {"hair", xl::Continuous, xl::Hairline},
    {"dashed", xl::Dash, xl::Thin},
    {"dotted", xl::Dot, xl::Thin},
    {"double", xl::Double, xl::Thick},
    {"dashDot", xl::DashDot, xl::Thin},
    {"dashDotDot", xl::DashDotDot, xl::Thin},
    {"slantDashDot", xl::SlantDashDot, xl::Medium},
    {"mediumDashed", xl::Dash, xl::Medium},
    {"mediumDashDot", xl::DashDot, xl::Medium},
    {"mediumDashDotDot", xl::DashDotDot, xl::Medium},
};

// An unknown name falls back to General.
int horizontalCode(const char* name)
{
    static const struct { const char* name; int code; } kCodes[] = {
        {"general", xl::General}, {"left", xl::Left}, {"center", xl::Center}, {"right", xl::Right},
        {"fill", xl::Fill}, {"justify", xl::Justify}, {"centerContinuous", xl::CenterAcrossSelection},
        {"distributed", xl::Distributed}};
    for (const auto& entry : kCodes) {
        if (std::strcmp(entry.name, name) == 0)
            return entry.code;
    }
    return xl::General;
}

// An unknown name falls back to Bottom, the default vertical alignment.
int verticalCode(const char* name)
{
    static const struct { const char* name; int code; } kCodes[] = {
        {"top", xl::Top}, {"center", xl::Center}, {"bottom", xl::Bottom},
        {"justify", xl::Justify}, {"distributed", xl::Distributed}};
    for (const auto& entry : kCodes) {
        if (std::strcmp(entry.name, name) == 0)
            return entry.code;
    }
    return xl::Bottom;
}

// Standard RGB to HLS conversion with every output in 0..1. Pure red 0xFF0000 gives max 1, min 0,
// l 0.5, s 1/(1+0) = 1 and h 0. A grey has max == min, so h and s are 0.
void rgbToHls(unsigned rgb, double& h, double& l, double& s)
{
    const double r = ((rgb >> 16) & 0xFF) / 255.0;
    const double g = ((rgb >> 8) & 0xFF) / 255.0;
    const double b = (rgb & 0xFF) / 255.0;
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    l = (max + min) / 2;
    if (max == min) {
        h = s = 0;
        return;
    }
    const double delta = max - min;
    s = l > 0.5 ? delta / (2 - max - min) : delta / (max + min);
    if (max == r)
        h = (g - b) / delta + (g < b ? 6 : 0);
    else if (max == g)
        h = (b - r) / delta + 2;
    else
        h = (r - g) / delta + 4;
    h /= 6;
}

// Wraps t into 0..1, then reads one channel from the piecewise hue ramp between p and q.
double hueChannel(double p, double q, double t)
{
    if (t < 0) t += 1;
    if (t > 1) t -= 1;
    if (t < 1.0 / 6) return p + (q - p) * 6 * t;
    if (t < 0.5) return q;
    if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
    return p;
}

// With zero saturation all three channels equal l, giving a grey. Otherwise the red and blue
// channels sample the hue a third of a turn either side of green.
unsigned hlsToRgb(double h, double l, double s)
{
    double r = l, g = l, b = l;
    if (s != 0) {
        const double q = l < 0.5 ? l * (1 + s) : l + s - l * s;
        const double p = 2 * l - q;
        r = hueChannel(p, q, h + 1.0 / 3);
        g = hueChannel(p, q, h);
        b = hueChannel(p, q, h - 1.0 / 3);
    }
    // Rounds to the nearest 0..255 step. The clamp catches results just outside the range.
    auto channel = [](double v) { return unsigned(std::clamp(std::lround(v * 255), 0L, 255L)); };
    return (channel(r) << 16) | (channel(g) << 8) | channel(b);
}

} // namespace

// Starts from the Office theme and the standard palette, so colours still resolve when a workbook
// has no theme or palette of its own.
XlsxColors::XlsxColors() : m_theme(kOfficeTheme), m_palette(std::begin(kWorkbookStandardPalette), std::end(kWorkbookStandardPalette)) {}

void XlsxColors::loadTheme(const QByteArray& themeXml)
{
    if (themeXml.isEmpty())
        return;
    pugi::xml_document document;
    if (!document.load_buffer(themeXml.constData(), size_t(themeXml.size())))
        return;
    pugi::xml_node scheme = xlsxChild(xlsxChild(xlsxChild(document, "theme"), "themeElements"), "clrScheme");
    static const char* const kNames[12] = {"lt1", "dk1", "lt2", "dk2", "accent1", "accent2",
                                           "accent3", "accent4", "accent5", "accent6", "hlink", "folHlink"};
    // An entry with neither srgbClr nor a sysClr carrying lastClr keeps its earlier colour.
    for (int i = 0; i < 12; ++i) {
        const pugi::xml_node entry = xlsxChild(scheme, kNames[i]);
        if (const pugi::xml_node rgb = xlsxChild(entry, "srgbClr"))
            m_theme[size_t(i)] = parseRgb(rgb.attribute("val").value());
        else if (const pugi::xml_node system = xlsxChild(entry, "sysClr"); system.attribute("lastClr"))
            m_theme[size_t(i)] = parseRgb(system.attribute("lastClr").value());
    }
}

void XlsxColors::loadPalette(const pugi::xml_node& colors)
{
    const pugi::xml_node indexed = xlsxChild(colors, "indexedColors");
    if (!indexed)
        return;
    std::vector<unsigned> palette;
    for (pugi::xml_node entry = indexed.first_child(); entry; entry = entry.next_sibling()) {
        if (xlsxIs(entry, "rgbColor"))
            palette.push_back(parseRgb(entry.attribute("rgb").value()));
    }
    // An empty or unmatched list keeps the palette already loaded.
    if (!palette.empty())
        m_palette = std::move(palette);
}

// A negative tint scales lightness toward 0 and a positive tint moves it toward 1, while hue and
// saturation stay fixed. For l 0.5, tint 0.4 gives 0.5 × 0.6 + 0.4 = 0.7, and tint -0.25 gives
// 0.375.
unsigned XlsxColors::applyTint(unsigned rgb, double tint)
{
    if (tint == 0)
        return rgb;
    double h, l, s;
    rgbToHls(rgb, h, l, s);
    l = tint < 0 ? l * (1 + tint) : l * (1 - tint) + tint;
    return hlsToRgb(h, std::clamp(l, 0.0, 1.0), s);
}

XlsxColors::Resolved XlsxColors::resolve(const pugi::xml_node& color) const
{
    Resolved resolved;
    // A missing element or auto="1" stays automatic with rgb 0.
    if (!color || xlsxFlag(color, "auto", false))
        return resolved;
    unsigned rgb = 0;
    // When several attributes are present, rgb takes precedence over theme, and theme over
    // indexed. An out-of-range index also yields automatic.
    if (const pugi::xml_attribute value = color.attribute("rgb")) {
        rgb = parseRgb(value.value());
    } else if (const pugi::xml_attribute theme = color.attribute("theme")) {
        const int index = theme.as_int(-1);
        if (index < 0 || index >= int(m_theme.size()))
            return resolved;
        rgb = m_theme[size_t(index)];
    } else if (const pugi::xml_attribute indexed = color.attribute("indexed")) {
        const int index = indexed.as_int(-1);
        // 64 and 65 are the system's text and window colours: automatic.
        if (index < 0 || index >= int(m_palette.size()))
            return resolved;
        rgb = m_palette[size_t(index)];
    } else {
        return resolved;
    }
    resolved.isAutomatic = false;
    // The tint is applied to all three kinds of colour alike.
    resolved.rgb = applyTint(rgb, color.attribute("tint").as_double(0));
    return resolved;
}

// Each table holds one default entry, so the front() fallback in the lookups always finds
// something even when load parses nothing.
XlsxStyles::XlsxStyles() : m_fonts(1), m_fills(1), m_borders(1), m_cellStyles(1) {}

void XlsxStyles::load(const QByteArray& stylesXml, const QByteArray& themeXml, const NumberFormatSymbols& symbols)
{
    // The theme must be loaded before the styles part, because font, fill and border colours are
    // resolved as they are read.
    m_symbols = symbols;
    m_colors.loadTheme(themeXml);
    if (stylesXml.isEmpty())
        return;
    pugi::xml_document document;
    if (!document.load_buffer(stylesXml.constData(), size_t(stylesXml.size())))
        return;
    const pugi::xml_node root = xlsxChild(document, "styleSheet");
    m_colors.loadPalette(xlsxChild(root, "colors"));

    for (pugi::xml_node format = xlsxChild(root, "numFmts").first_child(); format; format = format.next_sibling()) {
        if (xlsxIs(format, "numFmt"))
            m_codes.insert(format.attribute("numFmtId").as_int(-1), xlsxText(format.attribute("formatCode").value()));
    }

    std::vector<XlsxFont> fonts;
    for (pugi::xml_node node = xlsxChild(root, "fonts").first_child(); node; node = node.next_sibling()) {
        if (!xlsxIs(node, "font"))
            continue;
        XlsxFont font;
        for (pugi::xml_node part = node.first_child(); part; part = part.next_sibling()) {
            if (xlsxIs(part, "name") || xlsxIs(part, "rFont"))
                font.name = xlsxText(part.attribute("val").value());
            else if (xlsxIs(part, "sz"))
                font.size = part.attribute("val").as_double(11);
            else if (xlsxIs(part, "b"))
                font.bold = xlsxFlag(part, "val", true);
            else if (xlsxIs(part, "i"))
                font.italic = xlsxFlag(part, "val", true);
            else if (xlsxIs(part, "u"))
                font.underline = std::strcmp(part.attribute("val").value(), "none") != 0;
            else if (xlsxIs(part, "strike"))
                font.strikeOut = xlsxFlag(part, "val", true);
            else if (xlsxIs(part, "color"))
                font.rgb = m_colors.resolve(part).rgb;
        }
        // The negated test also rejects NaN and replaces any size outside (0, 1000) with 11.
        if (!(font.size > 0 && font.size < 1000))
            font.size = 11;
        fonts.push_back(font);
    }
    if (!fonts.empty())
        m_fonts = std::move(fonts);

    std::vector<XlsxFill> fills;
    for (pugi::xml_node node = xlsxChild(root, "fills").first_child(); node; node = node.next_sibling()) {
        if (!xlsxIs(node, "fill"))
            continue;
        XlsxFill fill;
        if (const pugi::xml_node pattern = xlsxChild(node, "patternFill")) {
            const char* type = pattern.attribute("patternType").value();
            fill.pattern = 0;
            // The loop does not break, but the names are distinct, so at most one matches. An
            // unknown or empty pattern stays 0.
            for (int k = 0; k < int(std::size(kPatterns)); ++k) {
                if (std::strcmp(kPatterns[k], type) == 0)
                    fill.pattern = k;
            }
            const XlsxColors::Resolved foreground = m_colors.resolve(xlsxChild(pattern, "fgColor"));
            const XlsxColors::Resolved background = m_colors.resolve(xlsxChild(pattern, "bgColor"));
            // A solid fill paints the foreground; a pattern draws the
            // foreground over the background, which is the cell's colour.
            const XlsxColors::Resolved& cellColor = fill.pattern == 1 ? foreground : background;
            fill.isAutomatic = cellColor.isAutomatic;
            fill.rgb = cellColor.isAutomatic ? 0xFFFFFF : cellColor.rgb;
            // The pattern colour is the foreground even when it is automatic, in which case it is
            // 0.
            fill.patternRgb = foreground.rgb;
        } else if (const pugi::xml_node gradient = xlsxChild(node, "gradientFill")) {
            // The first stop stands for the gradient.
            const XlsxColors::Resolved first = m_colors.resolve(xlsxChild(xlsxChild(gradient, "stop"), "color"));
            // A gradient is treated as a solid fill of its first stop's colour.
            fill.pattern = 1;
            fill.isAutomatic = first.isAutomatic;
            fill.rgb = first.rgb;
        }
        fills.push_back(fill);
    }
    if (!fills.empty())
        m_fills = std::move(fills);

    std::vector<std::array<WorkbookBorderEdge, 4>> borders;
    for (pugi::xml_node node = xlsxChild(root, "borders").first_child(); node; node = node.next_sibling()) {
        if (!xlsxIs(node, "border"))
            continue;
        std::array<WorkbookBorderEdge, 4> edges;
        // Edges are stored left, top, right, bottom. The second name of each pair is tried only
        // when the first element is absent.
        static const char* const kEdges[4][2] = {{"left", "start"}, {"top", "top"}, {"right", "end"}, {"bottom", "bottom"}};
        for (int e = 0; e < 4; ++e) {
            pugi::xml_node edge = xlsxChild(node, kEdges[e][0]);
            if (!edge)
                edge = xlsxChild(node, kEdges[e][1]);
            const char* style = edge.attribute("style").value();
            for (const LineStyle& line : kLineStyles) {
                if (std::strcmp(line.name, style) == 0) {
                    edges[size_t(e)].lineStyle = line.style;
                    edges[size_t(e)].weight = line.weight;
                    // The colour is resolved only for a recognised style, so an edge without a
                    // style keeps the default colour.
                    edges[size_t(e)].rgb = m_colors.resolve(xlsxChild(edge, "color")).rgb;
                }
            }
        }
        borders.push_back(edges);
    }
    if (!borders.empty())
        m_borders = std::move(borders);

    std::vector<XlsxCellStyle> cellStyles;
    for (pugi::xml_node node = xlsxChild(root, "cellXfs").first_child(); node; node = node.next_sibling()) {
        if (!xlsxIs(node, "xf"))
            continue;
        XlsxCellStyle style;
        style.font = node.attribute("fontId").as_int(0);
        style.fill = node.attribute("fillId").as_int(0);
        style.border = node.attribute("borderId").as_int(0);
        style.numberFormat = node.attribute("numFmtId").as_int(0);
        style.quotePrefix = xlsxFlag(node, "quotePrefix", false);
        if (const pugi::xml_node alignment = xlsxChild(node, "alignment")) {
            style.horizontal = horizontalCode(alignment.attribute("horizontal").value());
            // When alignment is present but vertical is not, Bottom is kept explicitly.
            style.vertical = alignment.attribute("vertical") ? verticalCode(alignment.attribute("vertical").value()) : xl::Bottom;
            style.wrap = xlsxFlag(alignment, "wrapText", false);
            style.indent = std::clamp(alignment.attribute("indent").as_int(0), 0, 250);
            const int rotation = alignment.attribute("textRotation").as_int(0);
            // 1..90 turn up, 91..180 turn down by the amount over 90, 255 stacks.
            if (rotation == 255)
                style.orientation = xl::Vertical;
            else if (rotation > 90 && rotation <= 180)
                style.orientation = 90 - rotation;
            else if (rotation > 0 && rotation <= 90)
                style.orientation = rotation;
        }
        cellStyles.push_back(style);
    }
    if (!cellStyles.empty())
        m_cellStyles = std::move(cellStyles);
}

// front() always exists, because the constructor seeds one entry and load replaces the list only
// with a non-empty one. The same holds for the three lookups below.
const XlsxCellStyle& XlsxStyles::cellStyle(int index) const
{
    return index >= 0 && size_t(index) < m_cellStyles.size() ? m_cellStyles[size_t(index)] : m_cellStyles.front();
}

const XlsxFont& XlsxStyles::font(int index) const
{
    return index >= 0 && size_t(index) < m_fonts.size() ? m_fonts[size_t(index)] : m_fonts.front();
}

const XlsxFill& XlsxStyles::fill(int index) const
{
    return index >= 0 && size_t(index) < m_fills.size() ? m_fills[size_t(index)] : m_fills.front();
}

const std::array<WorkbookBorderEdge, 4>& XlsxStyles::border(int index) const
{
    return index >= 0 && size_t(index) < m_borders.size() ? m_borders[size_t(index)] : m_borders.front();
}

// The result lives on the heap behind a shared_ptr, so the returned reference stays valid when the
// hash later grows and moves its entries.
const NumberFormat& XlsxStyles::numberFormat(int id) const
{
    auto found = m_formats.constFind(id);
    if (found != m_formats.constEnd())
        return **found;
    QString code = m_codes.value(id);
    // A custom code that is empty also falls back to the built-in format for that id.
    if (code.isEmpty())
        code = builtInNumberFormat(id, m_symbols);
    auto format = std::make_shared<NumberFormat>(code);
    m_formats.insert(id, format);
    return *format;
}
