#pragma once

#include <QString>

class QVariant;

// Escapes a text for an attribute value: NUL, LF, CR, '"', '&', '<' and '>' become
// decimal character references, the sequence "&quot;" becomes "&#34;", and a NUL
// in a text of 32 characters or more becomes a blank instead. Nothing else changes.
QString frxStrToXML(const QString& s);

// Reverses frxStrToXML: decimal references "&#N;" (N taken modulo 65536) and the
// four entities quot, amp, lt, gt. The last character is never examined, a
// reference without ';' is left as it stands. Throws EConvertError when the
// digits of a reference are not an integer.
QString frxXMLToStr(const QString& s);
QString frxXMLToStr(QStringView s);

// A variant as attribute text: integers in decimal, floats in the general format
// of the current locale, dates in its short date format, strings escaped,
// Booleans as "1"/"0", anything else empty.
QString frxValueToXML(const QVariant& v);
