#pragma once

#include <QString>
#include <QStringList>

// Reports name Windows fonts. Each maps to a free font with the same metrics
// where one is installed (Arial to Liberation Sans, Calibri to Carlito, ...),
// so that texts break and fit as on Windows; measuring and drawing both go
// through this one table. Chinese, Japanese and Korean fonts map to a CJK
// font, and every font falls back to one for the glyphs it lacks.

// The families to ask for, in order, for a font named name: the metric
// substitute (when installed), then name itself, then the CJK fallbacks that
// are installed. Never empty.
QStringList substituteFontFamilies(const QString& name);
