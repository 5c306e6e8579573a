/*
 * Checks that Windows font names resolve to installed substitute families and that CJK text set in
 * a Latin font still reaches real glyphs. Each mapping case is skipped when its substitute is not
 * installed, so the test depends on the machine's fonts. Glyph rendering is judged by comparing
 * images of different characters, not by asking which font was used.
 */
#include "reportpack/render/fontspec.h"
#include "reportpack/render/fontsubstitution.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QImage>
#include <QPainter>

namespace {

bool installed(const QString& family)
{
    // Case-insensitive, so a family counts as installed however its name is capitalised.
    return QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

// The picture of one character: two different characters that a font
// lacks come out as the same empty box.
QImage glyphImage(const QFont& font, const QString& text)
{
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, 0, 64, 64), Qt::AlignCenter, text);
    return image;
}

} // namespace

TEST(FontSubstitutionTest, WindowsFontsMapToTheirMetricTwins)
{
    struct Case {
        const char* windowsName;
        const char* substitute;
    };
    // The lower-case "courier new" shows that matching the Windows name ignores case.
    const Case cases[] = {
        {"Arial", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"},
        {"courier new", "Liberation Mono"},
        {"Calibri", "Carlito"},
        {"Cambria", "Caladea"},
        {"SimSun", "WenQuanYi Micro Hei"},
    };
    for (const Case& c : cases) {
        const QString substitute = QString::fromUtf8(c.substitute);
        // A missing substitute is reported and skipped rather than failed.
        if (!installed(substitute)) {
            std::printf("skipped %s: %s is not installed\n", c.windowsName, c.substitute);
            continue;
        }
        const QStringList families = substituteFontFamilies(QString::fromUtf8(c.windowsName));
        ASSERT_FALSE(families.isEmpty());
        EXPECT_EQ(families.first(), substitute) << c.windowsName;
    }
    // An unknown font stays itself, first.
    EXPECT_EQ(substituteFontFamilies(QStringLiteral("Some Font")).first(), QStringLiteral("Some Font"));
}

TEST(FontSubstitutionTest, ChineseTextInALatinFontDrawsRealGlyphs)
{
    if (!installed(QStringLiteral("WenQuanYi Micro Hei")) && !installed(QStringLiteral("Noto Sans CJK SC")))
        GTEST_SKIP() << "no CJK font installed";
    // The height is negative and toQFont takes 96 as its argument. The font asks for Arial, so the
    // CJK glyphs must come from substitution.
    FontSpec arial;
    arial.name = QStringLiteral("Arial");
    arial.height = -32;
    const QFont font = arial.toQFont(96);
    const QImage first = glyphImage(font, QStringLiteral("中"));
    const QImage second = glyphImage(font, QStringLiteral("国"));
    // Two missing characters would draw the same empty box; different images show real glyphs.
    // Comparing with an empty string's image shows that something was drawn at all.
    EXPECT_NE(first, second);
    EXPECT_NE(first, glyphImage(font, QString()));
}
