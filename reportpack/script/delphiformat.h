#pragma once

#include "reportpack/script/expressionerror.h"
#include "reportpack/script/formatsettings.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

// Delphi's FormatFloat: sections "pos;neg;zero", 0 # . , E+ E- e+ e-, quoted
// literals. An empty format gives FloatToStr's result.
QString delphiFormatFloat(const QString& format, double value, const FormatSettings& settings);

// Delphi's FloatToStr: general format with 15 significant digits.
QString delphiFloatToStr(double value, const FormatSettings& settings);

// Delphi's Format with the conversions d u e f g n m s x, index ("%1:s"),
// left justification, width and precision ("*" takes an argument). Throws
// ExpressionError for a bad format or a mismatched argument.
QString delphiFormat(const QString& format, const QVariantList& arguments, const FormatSettings& settings);

// Delphi's FormatDateTime (d..dddddd, m..mmmm, yy, yyyy, h, hh, n, nn, s, ss,
// z, zzz, t, tt, c, am/pm, a/p, ampm, / and :, quoted literals).
QString delphiFormatDateTime(const QString& format, const QDateTime& value, const FormatSettings& settings);

// Delphi's StrToFloat and StrToInt, with their error messages.
double delphiStrToFloat(const QString& text, const FormatSettings& settings);
qint64 delphiStrToInt(const QString& text);
// Parses a date (and optional time) written in the short date format's order.
QDateTime delphiStrToDateTime(const QString& text, const FormatSettings& settings);

// TDateTime conversions: days since 30 December 1899, fraction is the time.
double toDelphiDateTime(const QDateTime& value);
QDateTime fromDelphiDateTime(double value);

// Rounds half to even, as Delphi's Round does under the default FPU mode.
// Throws ExpressionError when the result does not fit 64 bits.
qint64 delphiRound(double value);
qint64 delphiTrunc(double value);

// A value as Delphi's variant conversion to a string writes it: floats as
// FloatToStr, date-times as DateTimeToStr (the time left out at midnight),
// Booleans "True"/"False", null as empty.
QString delphiVariantToString(const QVariant& value, const FormatSettings& settings);
// A value as a number, strings converted as Delphi's variants do; throws
// ExpressionError for text that is not a number.
double delphiVariantToDouble(const QVariant& value, const FormatSettings& settings);
// True for integer, floating and Boolean-free numeric variants.
bool isNumericVariant(const QVariant& value);
bool isIntegerVariant(const QVariant& value);
