#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

// Text forms of numbers shared by the serializer and the report files.

// The decimal separator of the current locale (QLocale(), so that tests and hosts
// can switch it with QLocale::setDefault).
QChar frxDecimalSeparator();

// General format: the shortest form with at most 15 significant digits; scientific
// with a capital 'E' ("1.5E-7", "1E20") only for magnitudes below 0.00001 or with
// more than 15 integer digits.
QString frxFloatToStr(double value, QChar decimalSeparator);
inline QString frxFloatToStr(double value) { return frxFloatToStr(value, frxDecimalSeparator()); }

// Reads a float written with ',', '.' or '/' as decimal separator; blanks are
// ignored (" 12 345,5" is 12345.5). Throws EConvertError
// ("'x' is not a valid floating point value").
double frxStrToFloat(QStringView text);

// Reads a decimal integer with optional sign (or hexadecimal after '$' or "0x").
// Throws EConvertError ("'x' is not a valid integer value").
qint64 frxStrToInt64(QStringView text);
// As frxStrToInt64, limited to 32 bits.
int frxStrToInt(QStringView text);
// The same without exception; *ok tells whether the text was an integer.
qint64 frxTryStrToInt64(QStringView text, bool* ok);
