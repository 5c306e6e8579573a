#pragma once

#include "reportpack/render/reportcolor.h"

#include <QFlags>
#include <QString>

class QFont;

// Bits of a report font's Style.
enum class FontStyle {
    fsBold = 0x1,
    fsItalic = 0x2,
    fsUnderline = 0x4,
    fsStrikeOut = 0x8,
};
Q_DECLARE_FLAGS(FontStyles, FontStyle)
Q_DECLARE_OPERATORS_FOR_FLAGS(FontStyles)

// A report font as files carry it; the defaults are those of a new object
// (Arial, 10 points).
struct FontSpec {
    QString name = QStringLiteral("Arial");
    // Negative: the character height in pixels at 96 per inch; positive: the
    // cell height (character height plus internal leading); 0: the default.
    int height = -13;
    FontStyles style;
    int charset = 1; // DEFAULT_CHARSET; texts are Unicode, so it picks no glyphs
    ReportColor color = reportColorBlack;

    // The font for painting in units of dotsPerInch per inch: its pixel size
    // is the character height scaled from 96 per inch, at least 1 and at most
    // 10000 pixels. Hinting is off so that advances scale with the size and a
    // layout measured at one resolution fits at every other. Family names go
    // through fontconfig, which maps Arial, Times New Roman and Courier New
    // to the metric-compatible Liberation fonts.
    QFont toQFont(qreal dotsPerInch = 96) const;
};
