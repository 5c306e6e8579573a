#pragma once

#include <QString>
#include <QStringList>

// Appends one replacement at position pos of the output and moves pos past it.
void Encode(QString& output, qsizetype& pos, QStringView replacement);

// Escapes a link target for an XML attribute: blank as "%20", and ", &, <, >
// as character entities. Everything else, single quotes included, stays.
QString HTMLEncode(const QString& text);

// The non-empty pieces of the text between delimiters, in order. An empty
// delimiter gives the whole text as one piece (none for an empty text).
QStringList SplitString(const QString& text, const QString& delimiter);
