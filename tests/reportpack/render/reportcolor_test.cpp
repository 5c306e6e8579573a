/*
 * Table-driven checks of conversion between stored report colour integers and QColor in both
 * directions, and of parsing colour names, hex codes and numeric strings into report colours, with
 * the none value mapping to full transparency.
 */
#include "reportpack/render/reportcolor.h"

#include <gtest/gtest.h>

#include <QColor>

namespace {

struct ColorCase {
    ReportColor report;
    QRgb rgb;
};

// Stored values keep red in the low byte, so 0x123456 has red 0x56, green 0x34 and blue 0x12 and
// must give 0x563412; unknown negative codes fall back to opaque black.
const ColorCase colors[] = {
    {0, 0x000000},
    {16777215, 0xFFFFFF},
    {0x0000FF, 0xFF0000},  // clRed: 0x00BBGGRR
    {0xFF0000, 0x0000FF},  // clBlue
    {0x123456, 0x563412},
    {0x02123456, 0x563412}, // palette-relative: the low bytes
    {-16777201, 0xF0F0F0},  // clBtnFace
    {-16777211, 0xFFFFFF},  // clWindow
    {-16777208, 0x000000},  // clWindowText
    {-16777203, 0x3399FF},  // clHighlight
    {-16777000, 0x000000},  // no such system colour
    {-5, 0x000000},
};

struct NameCase {
    const char* name;
    std::optional<ReportColor> report;
};

const NameCase names[] = {
    {"clRed", 0x0000FF},
    {"CLRED", 0x0000FF},
    {"clBtnFace", -16777201},
    {"clNone", reportColorNone},
    {"#FF0000", 0x0000FF},
    {"#00f", 0xFF0000},
    {"red", 0x0000FF},
    {" navy ", 0x800000},
    {"255", 255},
    {"-16777201", -16777201},
    {"", std::nullopt},
    {"#GG0000", std::nullopt},
    {"notacolour", std::nullopt},
};

} // namespace

TEST(ReportColorTest, ConvertsToRgb)
{
    for (const ColorCase& row : colors) {
        const QColor color = reportColorToQColor(row.report);
        EXPECT_EQ(color.alpha(), 255) << row.report;
        // Alpha is checked on its own just above, so the mask compares only the colour channels.
        EXPECT_EQ(color.rgb() & 0xFFFFFF, row.rgb) << row.report;
    }
}

TEST(ReportColorTest, NoColourIsTransparentBothWays)
{
    EXPECT_EQ(reportColorToQColor(reportColorNone).alpha(), 0);
    EXPECT_EQ(reportColorToQColor(0x20000000).alpha(), 0); // clDefault
    EXPECT_EQ(reportColorFromQColor(QColor(Qt::transparent)), reportColorNone);
    EXPECT_EQ(reportColorFromQColor(QColor()), reportColorNone);
}

TEST(ReportColorTest, RoundTripsPlainColours)
{
    // Only plain 24-bit values round-trip: 0x02123456 gives the same RGB as 0x123456 in the colour
    // table, so it cannot come back as itself.
    for (const ReportColor report : {0, 0x0000FF, 0x00FF00, 0xFF0000, 0x123456, 16777215})
        EXPECT_EQ(reportColorFromQColor(reportColorToQColor(report)), report);
}

TEST(ReportColorTest, ReadsNames)
{
    for (const NameCase& row : names)
        EXPECT_EQ(reportColorFromName(QString::fromUtf8(row.name)), row.report) << row.name;
}
