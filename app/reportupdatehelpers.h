#pragma once

#include <QString>

class QIODevice;
class TfrxReport;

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

// Links every view and data band whose stored data-set name names an entry of
// the report's data set list (compared exactly) to that entry's data set; an
// entry without one first gets a placeholder data set of that user name. The
// objects keep their stored names. Names that cannot be user names (blank) are
// left unlinked.
void SetDataSetsToObjects(TfrxReport& Report);

// Gives every entry of the report's data set list that has no data set a
// placeholder named after CorrectUserName of its stored name (entries with a
// blank name stay as they are).
void CreateDataSetsIfEmpty(TfrxReport& Report);
