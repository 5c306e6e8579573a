#include "reportpack/render/fontspec.h"

#include "reportpack/render/fontsubstitution.h"

#include <QFont>
#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace {

constexpr int maximumPixelSize = 10000;

QFont baseFont(const FontSpec& fontSpec)
{
    QFont font;
    font.setFamilies(substituteFontFamilies(fontSpec.name.isEmpty() ? QStringLiteral("Arial") : fontSpec.name));
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setBold(fontSpec.style.testFlag(FontStyle::fsBold));
    font.setItalic(fontSpec.style.testFlag(FontStyle::fsItalic));
    font.setUnderline(fontSpec.style.testFlag(FontStyle::fsUnderline));
    font.setStrikeOut(fontSpec.style.testFlag(FontStyle::fsStrikeOut));
    return font;
}

// The character height at 96 per inch for the cell height of a positive
// Height: the cell is ascent plus descent, which for a given font is a fixed
// multiple of its character height.
qreal characterHeightOfCell(const QFont& font, int cellHeight)
{
    QFont probe = font;
    probe.setPixelSize(100);
    const QFontMetricsF metrics(probe);
    const qreal cell = metrics.ascent() + metrics.descent();
    return cell > 0 ? cellHeight * 100.0 / cell : qreal(cellHeight);
}

} // namespace

QFont FontSpec::toQFont(qreal dotsPerInch) const
{
    QFont font = baseFont(*this);
    qreal characterHeight = 13;
    if (height < 0)
        characterHeight = -qreal(height);
    else if (height > 0)
        characterHeight = characterHeightOfCell(font, std::min(height, maximumPixelSize));
    const qreal scale = std::isfinite(dotsPerInch) && dotsPerInch > 0 ? dotsPerInch / 96 : 1;
    const qreal pixels = std::clamp(characterHeight * scale, 1.0, qreal(maximumPixelSize));
    font.setPixelSize(int(std::lround(pixels)));
    return font;
}
