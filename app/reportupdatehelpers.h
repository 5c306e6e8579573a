#pragma once

#include <QString>

class QIODevice;

// A dotted version text as one number: 4.15.4 gives 41504, 3.23.9 gives
// 32309; parts that are not numbers count 0; empty texts and texts of nine
// characters or more give -1.
int VersionStrToInt(const QString& Text);

// The bytes between the first occurrence of Marker in the stream and the
// next double quote, as single-byte text; empty when the marker or the quote
// is missing or nothing lies between them. Reads from the stream's start and
// leaves the position where it was.
QByteArray GetParamValue(QIODevice* Stream, const QByteArray& Marker);

// A component name made from a data set's user name: "$" becomes "_s_", then
// "." becomes "_".
QString CorrectUserName(const QString& Name);
