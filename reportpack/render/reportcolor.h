#pragma once

#include <QStringView>
#include <QtGlobal>

#include <optional>

class QColor;

// A colour as report files carry it: 0x00BBGGRR, negative values for the
// system colours (0xFF000000 plus the system colour index).
using ReportColor = qint32;

constexpr ReportColor reportColorNone = 536870911; // clNone: nothing is painted
constexpr ReportColor reportColorBlack = 0;
constexpr ReportColor reportColorWhite = 16777215;

// The colour to paint with. clNone and clDefault give a transparent colour;
// system colours give the classic Windows defaults (fixed, so that output
// does not depend on the desktop), an unknown system colour black.
QColor reportColorToQColor(ReportColor color);

// The nearest report colour; a fully transparent colour gives clNone.
ReportColor reportColorFromQColor(const QColor& color);

// A colour named in a report text: a Delphi name ("clRed", "clBtnFace",
// case ignored), "#RRGGBB", "#RGB", a decimal report colour or a CSS name
// ("red"). None for anything else.
std::optional<ReportColor> reportColorFromName(QStringView name);
