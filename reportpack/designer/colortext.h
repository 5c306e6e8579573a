#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

#include <optional>

// Colours in the property grid as the report pack's users know them: a
// Delphi name where the colour has one ("clRed", "clNone", "clBtnFace"),
// else "$00BBGGRR" in hexadecimal, the byte order the files keep.

// The colour's text: its name, or $ and eight hexadecimal digits.
QString reportColorText(qint64 color);
// A colour typed or chosen: a name, "$..." hexadecimal, a decimal number,
// "#RRGGBB" or a CSS name; none for anything else.
std::optional<qint64> parseReportColorText(const QString& text);
// The names the grid offers in its list, in the order users know from the
// pack's colour box: the sixteen basic colours, the extra ones, clNone and
// clDefault, then the system colours.
const QStringList& namedReportColors();
// Whether a published property holds a colour: an integer whose name ends
// in "Color" (Color, BackColor, Font.Color, Frame.ShadowColor, ...).
bool isColorPropertyName(const QString& name);
// A small square of the colour with a grey border (white for clNone), for
// the grid's rows and lists.
QIcon reportColorSwatch(qint64 color);
